#include "online/shell_port.h"

namespace OnlinePorts {

std::shared_ptr<ShellPort> &InstalledShell() {
    static std::shared_ptr<ShellPort> installed;
    return installed;
}

namespace {

// What answers while no port is installed: nothing loads, is pinged or returns to the login.
class IdleShell final : public ShellPort {
public:
    void StartLoading(const Message::ResEnterScene &) override {}
    void SetLoadingAfterLoginState() override {}
    bool IsLoadingAfterLogin() override { return false; }
    void StartPingServer() override {}
    void LoginErrorBackToLogin() override {}
    void AddPreloadActorEffect(eng::Handle<Actor>) override {}
};

}  // namespace

ShellPort &Shell() {
    static IdleShell idle;
    return InstalledShell() ? *InstalledShell() : idle;
}

}  // namespace OnlinePorts
