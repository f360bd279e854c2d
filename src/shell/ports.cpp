#include "shell/ports.h"

namespace ShellPorts {

Ports &Installed() {
    static Ports ports;
    return ports;
}

namespace {
template <class T>
T &OrIdle(const std::shared_ptr<T> &installed) {
    static T idle;
    return installed ? *installed : idle;
}
}  // namespace

UiPort &Ui() { return OrIdle(Installed().ui); }
NetPort &Net() { return OrIdle(Installed().net); }
GamePort &Game() { return OrIdle(Installed().game); }

}  // namespace ShellPorts
