/*
 * Holds the installed ports and picks, at each call, the installed object or an idle one.
 */
#include "shell/ports.h"

#include "shell/idle_ports.h"

namespace ShellPorts {

Ports &Installed() {
    static Ports ports;
    return ports;
}

namespace {

template <class Idle, class T>
T &OrIdle(const std::shared_ptr<T> &installed) {
    // One per port type, made at first use.
    static Idle idle;
    return installed ? *installed : idle;
}

}  // namespace

UiPort &Ui() { return OrIdle<IdleUi>(Installed().ui); }
NetPort &Net() { return OrIdle<IdleNet>(Installed().net); }
GamePort &Game() { return OrIdle<IdleGame>(Installed().game); }

}  // namespace ShellPorts
