#pragma once
/// The running program as the game sees it: pause, resume, quit and low-memory
/// notifications, and the quit request that ends the main loop in order.

#include <functional>
#include <string>

#include "engine/core/callback.h"
#include "engine/core/reflect_marks.h"

namespace eng {

class REFLECTED Application {
public:
    /// True between the start of the main loop and the end of shut-down.
    static bool isPlaying();
    /// True once shut-down has begun.
    static bool isQuitting();
    /// True while in the background.
    static bool isPaused();
    /// Asks the main loop to stop after the current frame.
    static void Quit();
    static bool quitRequested();

    /// Sends OnApplicationPause(paused) to active components and the pause listeners.
    static void Pause(bool paused);
    /// Tells the low-memory listeners.
    static void LowMemory();

    static void AddLowMemory(Callback<void()> listener);
    static void RemoveLowMemory(const Callback<void()> &listener);
    /// Called when shut-down begins, before any component hears of it.
    static void AddQuitting(Callback<void()> listener);
    static void RemoveQuitting(const Callback<void()> &listener);

    struct RunOptions {
        int frames = -1;                      ///< Stop after this many frames; -1 runs until Quit.
        bool paceFrames = true;               ///< Sleep to keep to the target frame rate.
        std::function<bool()> stopRequested;  ///< Polled each frame (signals, say).
    };
    /// Runs frames until Quit, the frame limit, a stop request of the options or the
    /// program's stop request (a signal or a closed window), then shuts down.
    HIDDEN static void Run(const RunOptions &options);
    /// Leaves the end of an earlier run behind: not quitting, no quit asked. A run starts
    /// with it; a start that steps its own frames after a shutdown calls it first.
    HIDDEN static void Begin();
    /// Quit in order: quit listeners, OnApplicationQuit, then every object destroyed
    /// (OnDisable and OnDestroy), and memory freed.
    HIDDEN static void Shutdown();
};

}  // namespace eng
