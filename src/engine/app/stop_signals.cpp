/*
 * Turns two termination signals into a raised stop flag.
 */
#include "engine/app/stop_signals.h"

#include <csignal>

#include "engine/core/stop_request.h"

namespace eng {
namespace {

extern "C" void OnStopSignal(int) { stop_request::Raise(); }

}  // namespace

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    // SA_RESTART lets a system call that the signal interrupted resume where it can.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace eng
