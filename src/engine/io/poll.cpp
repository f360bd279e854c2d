#include "engine/io/poll.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/core/log.h"

namespace eng {
namespace {

struct Pollers {
    std::vector<std::pair<int, std::function<void()>>> list;
    std::vector<std::function<void()>> deferred;
    int next_id = 1;
    long count = 0;
};

/// Never destroyed: sockets and transfers held by statics remove their pollers while the
/// process exits, after function-local statics like this one would be gone.
Pollers &State() {
    static Pollers *state = new Pollers();
    return *state;
}

/// The frame loop runs PollIo in its first phase once anything needs polling.
void HookIntoFrames() {
    static int step = FrameLoop::AddStep(FramePhase::PollIO, "input and output", [] { PollIo(); });
    (void)step;
}

void Guarded(const std::function<void()> &work) {
    try {
        work();
    } catch (const std::exception &error) {
        LogError(std::string("poll: ") + error.what());
    }
}

}  // namespace

void PollIo() {
    Pollers &state = State();
    ++state.count;
    // Work deferred from here on, by pollers too, waits for the next poll.
    auto deferred = std::move(state.deferred);
    state.deferred.clear();
    // Pollers and deferred work may add or remove pollers and defer more work.
    auto pollers = state.list;
    for (auto &[id, poll] : pollers) Guarded(poll);
    for (auto &work : deferred) Guarded(work);
}

int AddPoller(std::function<void()> poll) {
    HookIntoFrames();
    Pollers &state = State();
    state.list.emplace_back(state.next_id, std::move(poll));
    return state.next_id++;
}

void RemovePoller(int id) {
    std::erase_if(State().list, [id](const auto &entry) { return entry.first == id; });
}

void RunNextPoll(std::function<void()> work) {
    HookIntoFrames();
    State().deferred.push_back(std::move(work));
}

long PollCount() { return State().count; }

}  // namespace eng
