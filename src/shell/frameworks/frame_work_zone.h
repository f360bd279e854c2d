#pragma once
/// The frameworks of the 3D scenes: the zone (the world with its camps, guild scenes and
/// hunting grounds), the dungeon battle and the replay of a recorded battle. They bind the
/// loaded map, tick the character registry and the camera animation, route taps on
/// characters to events and, where the player walks, send the paced movement reports.

#include <string>
#include <vector>

#include "shell/frameworks/frame_work.h"

class REFLECTED FrameWork_Zone : public IFrameWork {
public:
    /// The argument list reused for head-up display requests.
    std::vector<std::string> tempMsg;

    std::string ID() const override { return "Zone"; }
    /// Routes the tap that the touch input stored in the local player's state.
    void ProcessInput();

protected:
    void Process(float deltaTime) override;
    void OnPrimeUpdate() override {}
    void BeginScene() override;
    void LoadedScene() override;
    void EndScene() override;
};

class REFLECTED FrameWork_Battle : public IFrameWork {
public:
    std::string ID() const override { return "Battle"; }
    /// A tap on an NPC, goods or a monster: the NPC and goods raise their events, a
    /// monster becomes the local character's target.
    void ProcessInput();

protected:
    void Process(float deltaTime) override;
    void OnPrimeUpdate() override {}
    void BeginScene() override;
    void LoadedScene() override;
    void EndScene() override;
};

/// A battle framework without input routing that leaves the joystick and the client walk
/// alone and sends the movement reports.
class REFLECTED FrameWork_BattleVideo : public IFrameWork {
public:
    std::string ID() const override { return "BattleVideo"; }

protected:
    void Process(float deltaTime) override;
    void OnPrimeUpdate() override {}
    void BeginScene() override;
    void LoadedScene() override;
    void EndScene() override;
};
