#pragma once
/// The login screen's framework: it rebuilds the server list, opens the login panel,
/// connects to the login server and, in bundle mode and at most every 2 minutes, checks the
/// published resource list and server list again, so that a player who waited on the login
/// screen learns of a new version.

#include <cstdint>
#include <string>

#include "engine/core/value.h"
#include "shell/frameworks/frame_work.h"

class REFLECTED FrameWork_Login : public IFrameWork {
public:
    /// Unix milliseconds of the earliest next re-check; first use of the class + 2 minutes.
    static std::int64_t nextCheckRemoteTime();
    static void nextCheckRemoteTime(std::int64_t unixMilliseconds);
    /// Forgets the re-check time, as a fresh process has none (tests).
    HIDDEN static void ResetForTest();
    static constexpr std::int64_t kRecheckMilliseconds = 2 * 60 * 1000;

    std::string ID() const override { return "Login"; }

    void CheckRes();
    void CheckServerList();
    /// Raises "LOGIN_CHECK_RES" when the fresh list differs from the stored one in a way
    /// that matters now; only while the login framework is current.
    static void GetResCfgSuccess(const std::string &content);
    void RefreshServerList(const eng::Value &param);
    static void GetServerListSuccess(const std::string &content);

protected:
    void Process(float deltaTime) override { (void)deltaTime; }
    void BeginScene() override;
    void LoadedScene() override;
    void EndScene() override;
};

/// The role-selection framework: it closes the enter-zone panel when it begins and clears
/// the scene's UI when it ends.
class REFLECTED FrameWork_SelectCharacter : public IFrameWork {
public:
    std::string ID() const override { return "SelectCharacter"; }

protected:
    void Process(float deltaTime) override { (void)deltaTime; }
    void BeginScene() override;
    void EndScene() override;
};
