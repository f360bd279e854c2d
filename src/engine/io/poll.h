#pragma once
/// The once-a-frame step of all input and output: sockets, HTTP transfers and deferred
/// asset work register here, and the frame loop calls PollIo at the start of each frame
/// (also while a scene loads). Nothing in it blocks; completions run inside PollIo, on
/// the main thread.

#include <functional>

namespace eng {

/// Runs every poller once, in the order they were added, then the work deferred to
/// this frame. The frame loop calls it in its first phase; tests may call it directly. An eng::Error or other
/// std::exception thrown by one is logged and the next runs.
void PollIo();

/// Adds a function run by every PollIo; returns an id for RemovePoller.
int AddPoller(std::function<void()> poll);
void RemovePoller(int id);

/// Runs the function in the next PollIo (not in the current one when called from it).
void RunNextPoll(std::function<void()> work);

/// How many times PollIo has run; deferred work is stamped with it.
long PollCount();

}  // namespace eng
