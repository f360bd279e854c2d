#pragma once
/// Start-up wiring: sets the engine's folders, the phone's side and the scene source from
/// the client's options, and installs every port of the lower layers whose implementation
/// the client holds. One file shows every upward call.

#include <string>

#include "shell/main_entry.h"

namespace shell {

/// Sets up the engine services for a run; the one-line problem, or "" when all is set.
std::string WireServices(const ClientOptions &options);

/// Drops the bundles the services keep for the whole run (the shader bundle, the bundle
/// cache), after the engine has shut down and before the process's statics go.
void ReleaseServices();

}  // namespace shell
