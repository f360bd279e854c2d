#include "online/shell_port.h"

namespace OnlinePorts {

std::shared_ptr<ShellPort> &InstalledShell() {
    static std::shared_ptr<ShellPort> installed;
    return installed;
}

ShellPort &Shell() {
    static ShellPort idle;
    return InstalledShell() ? *InstalledShell() : idle;
}

}  // namespace OnlinePorts
