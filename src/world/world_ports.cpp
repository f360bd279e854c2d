#include "world/world_ports.h"

namespace WorldPorts {

Ports &Installed() {
    static Ports ports;
    return ports;
}

namespace {

// What answers while a port is not installed: no texture size, no backdrop scene, no battle.

class IdleShell final : public ShellPort {
public:
    int MapTextureWidth() override { return 0; }
    int MapTextureHeight() override { return 0; }
    void LoadUISceneAsync(const std::string &, std::function<void(eng::Handle<UISceneController>)>) override {
    }
};

class IdleBattle final : public BattlePort {
public:
    bool IsFixedCamera() override { return false; }
    float BattleSpeed() override { return 1; }
    bool HasCurrentAction() override { return false; }
    bool IsHitMiss(int) override { return false; }
};

}  // namespace

ShellPort &Shell() {
    static IdleShell idle;
    return Installed().shell ? *Installed().shell : idle;
}

BattlePort &Battle() {
    static IdleBattle idle;
    return Installed().battle ? *Installed().battle : idle;
}

}  // namespace WorldPorts
