#pragma once
/// SIGINT and SIGTERM raise the stop request (engine/core/stop_request.h), which the main
/// loop and a running script call obey. The handler then gives way to the default action,
/// so a second signal ends a program that did not end on the first at once.

namespace eng {

/// Installs the handler for both signals; again after each signal it has taken.
void InstallStopSignals();

}  // namespace eng
