#include "shell/main_entry.h"

#include "engine/core/error.h"

namespace shell {

int RunClient(int, char **) {
    eng::NotBuilt("shell::RunClient");
    return 0;
}

}  // namespace shell
