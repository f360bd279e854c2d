#pragma once
/// The request to end the program: a stop signal or a closed window. A signal handler
/// raises it, so it is one lock-free flag. The main loop quits when it sees it, and a
/// script call that keeps the main loop from its next frame is stopped by it.

namespace eng::stop_request {

/// Async-signal-safe.
void Raise() noexcept;
/// Async-signal-safe.
bool Raised() noexcept;
/// Forgets an earlier request; a new run of the main loop starts with it.
void Clear() noexcept;

/// Asks outside the main loop whether the program was told to end: long work on the main
/// thread calls it, since the frame that would read the window's events cannot run. The
/// window installs one while it is open; none installed answers false.
using Probe = bool (*)();
void SetProbe(Probe probe) noexcept;
/// Runs the probe; a true answer raises the request. True when the request is raised.
bool Poll();

}  // namespace eng::stop_request
