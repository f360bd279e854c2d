#pragma once
/// The role selection scene's component: the scripts raise "ON_BARRACK_SELECT_ROLE" with
/// the picked role ({uid, heroId, sex}, each in its text form) and the scene shows that
/// role's character, built by the character registry under one fixed id, at the place the
/// "CreateRoleCfg" row of GameClientConfig gives. The picked role becomes the local player.

#include <cstdint>

#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"
#include "engine/scene/behaviour.h"

class REFLECTED BarrackManager : public eng::Behaviour {
public:
    /// The registry id of the shown role character; one exists at a time.
    std::int32_t roleInstanceId = 1;

    void OnBarrackSelectRole(const eng::Value &param);
    /// Replaces the shown role character with the role's.
    void ShowSelfActor(std::int64_t uid, std::int32_t heroId, std::int32_t sex);

protected:
    void Awake() override;
    void OnDestroy() override;
};
