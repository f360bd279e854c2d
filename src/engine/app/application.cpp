/*
 * Holds the program's run flags and listener lists in one static state and drives the main loop
 * from them. Run clears old flags through Begin, steps frames until a limit or a stop request,
 * then calls Shutdown. Quit only raises a flag, which Run reads between frames.
 */
#include "engine/app/application.h"

#include <chrono>
#include <thread>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/core/stop_request.h"
#include "engine/scene/scene_world.h"
#include "engine/time/guard.h"
#include "engine/time/time.h"

namespace eng {
namespace {

struct AppState {
    bool playing = false;
    bool quitting = false;
    bool paused = false;
    bool quit_requested = false;
    std::vector<Callback<void()>> low_memory;
    std::vector<Callback<void()>> quitting_listeners;
};

AppState &A() {
    static AppState state;
    return state;
}

void Tell(const std::vector<Callback<void()>> &listeners, const char *what) {
    // Walks a copy, so a listener may add or remove listeners without breaking the loop; one
    // removed midway is still called this time.
    auto snapshot = listeners;
    for (auto &listener : snapshot) RunGuarded([what] { return std::string(what); }, listener);
}

}  // namespace

bool Application::isPlaying() { return A().playing; }
bool Application::isQuitting() { return A().quitting; }
bool Application::isPaused() { return A().paused; }
void Application::Quit() { A().quit_requested = true; }
bool Application::quitRequested() { return A().quit_requested; }

void Application::Pause(bool paused) {
    if (A().paused == paused) return;
    A().paused = paused;
    SceneWorld::SendPause(paused);
}

void Application::LowMemory() { Tell(A().low_memory, "low-memory listener"); }

void Application::AddLowMemory(Callback<void()> listener) { A().low_memory.push_back(std::move(listener)); }
void Application::RemoveLowMemory(const Callback<void()> &listener) { std::erase(A().low_memory, listener); }
void Application::AddQuitting(Callback<void()> listener) {
    A().quitting_listeners.push_back(std::move(listener));
}
void Application::RemoveQuitting(const Callback<void()> &listener) {
    std::erase(A().quitting_listeners, listener);
}

void Application::Begin() {
    AppState &app = A();
    app.quitting = false;
    app.quit_requested = false;
}

void Application::Run(const RunOptions &options) {
    AppState &app = A();
    Begin();
    app.playing = true;
    using Steady = std::chrono::steady_clock;
    for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        // A stop signal or a closed window ends the run through the application's own quit.
        if (stop_request::Raised()) Quit();
        // Tested before each frame: a Quit during frame 3 lets frame 3 finish, and frame 4 never
        // starts.
        if (app.quit_requested || (options.stopRequested && options.stopRequested())) break;
        auto start = Steady::now();
        FrameLoop::RunFrame();
        int fps = Time::targetFrameRate();
        // The wait counts from the frame's start: at 60 fps the slot is 16666 microseconds, so a
        // 10 ms frame sleeps about 6.7 ms and an overlong one not at all.
        if (options.paceFrames && fps > 0)
            std::this_thread::sleep_until(start + std::chrono::microseconds(1000000 / fps));
    }
    Shutdown();
    // The request was obeyed; a later run in the same process starts without it.
    stop_request::Clear();
}

void Application::Shutdown() {
    AppState &app = A();
    // The flag goes up before any listener runs, so a repeated or nested call returns here.
    if (app.quitting) return;
    app.quitting = true;
    Tell(app.quitting_listeners, "quit listener");
    SceneWorld::SendQuit();
    SceneWorld::DestroyEverything();
    // Lowered last, so isPlaying still holds while objects are being destroyed.
    app.playing = false;
}

}  // namespace eng
