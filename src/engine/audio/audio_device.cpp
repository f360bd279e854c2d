/*
 * Owns the process's one sound device and context and moves between untried, speakers, loopback
 * and silent. Ensure opens the default device once and remembers a failure, while OpenLoopback
 * first closes whatever is open. Each context that becomes current raises the generation, which
 * clips and sources compare with their own to tell whether their handles still belong to the open
 * device. Close leads back to untried but leaves the generation as it is, so availability has to
 * be checked as well.
 */
#include "engine/audio/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <fcntl.h>
#include <unistd.h>

#include "engine/app/application.h"
#include "engine/core/log.h"

namespace eng {
namespace {

// Silent means that opening failed, and Ensure does not try again until Close resets it.
enum class Mode { Untried, Speakers, Loopback, Silent };

struct DeviceState {
    Mode mode = Mode::Untried;
    ALCdevice *device = nullptr;
    ALCcontext *context = nullptr;
    int generation = 0;
    bool silence_told = false;
};

DeviceState &State() {
    static DeviceState state;
    return state;
}

/// Sound libraries write their own complaints to standard error while they look for a
/// device; the engine says in one line what came of it instead.
class QuietStderr {
public:
    QuietStderr() {
        saved_ = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY);
        // Redirects only when the old descriptor was saved, because otherwise it could not be put
        // back.
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        // The duplicate made above keeps the null device open, so this descriptor is no longer
        // needed.
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr &) = delete;
    QuietStderr &operator=(const QuietStderr &) = delete;

private:
    int saved_ = -1;
};

// Needs an open device in the state. On failure it closes that device too and clears both
// pointers, so the caller has nothing left to release.
bool MakeContext(DeviceState &state, const ALCint *attributes) {
    state.context = alcCreateContext(state.device, attributes);
    if (!state.context || !alcMakeContextCurrent(state.context)) {
        if (state.context) alcDestroyContext(state.context);
        state.context = nullptr;
        alcCloseDevice(state.device);
        state.device = nullptr;
        return false;
    }
    // The first context gets generation 1, so handles that start out with generation 0 never match
    // it.
    ++state.generation;
    return true;
}

}  // namespace

bool AudioDevice::available() {
    auto mode = State().mode;
    return mode == Mode::Speakers || mode == Mode::Loopback;
}

bool AudioDevice::Ensure() {
    DeviceState &state = State();
    // Later calls return the first outcome, so a machine without sound does not search for a
    // device at each Play.
    if (state.mode != Mode::Untried) return available();
    {
        QuietStderr quiet;
        state.device = alcOpenDevice(nullptr);
        if (state.device && !MakeContext(state, nullptr)) state.device = nullptr;
    }
    if (!state.device) {
        state.mode = Mode::Silent;
        if (!state.silence_told) LogWarning("Audio: no sound device; running silent");
        // Close does not reset this flag, so the warning appears at most once in a run.
        state.silence_told = true;
        return false;
    }
    state.mode = Mode::Speakers;
    // The device closes before the objects go, so that none of their sounds outlives it.
    static const bool closes_at_quit =
        (Application::AddQuitting(Callback<void()>([] { AudioDevice::Close(); })), true);
    (void)closes_at_quit;
    LogInfo(std::string("Audio: playing on ") + alcGetString(state.device, ALC_DEVICE_SPECIFIER));
    return true;
}

bool AudioDevice::OpenLoopback(int frequency) {
    // Leaves the mode untried, so if a step below fails, the next Ensure goes for the default
    // device.
    Close();
    DeviceState &state = State();
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (!open) return false;
    state.device = open(nullptr);
    if (!state.device) return false;
    // Name and value pairs ended by a zero. HRTF is turned off explicitly, since the library may
    // otherwise apply it to a stereo mix.
    const ALCint attributes[] = {ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,      ALC_FREQUENCY,  frequency,
                                 ALC_HRTF_SOFT,        ALC_FALSE,      0};
    if (!MakeContext(state, attributes)) return false;
    state.mode = Mode::Loopback;
    return true;
}

std::vector<float> AudioDevice::Render(int frames) {
    DeviceState &state = State();
    // Two floats per frame, so 480 frames give 960 values. They start as zeros, so the caller gets
    // silence of the right length when no loopback device is open; zero or negative counts give an
    // empty result.
    std::vector<float> out(std::size_t(frames > 0 ? frames : 0) * 2, 0.0f);
    if (state.mode != Mode::Loopback || frames <= 0) return out;
    auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(state.device, "alcRenderSamplesSOFT"));
    if (render) render(state.device, out.data(), frames);
    return out;
}

void AudioDevice::Close() {
    DeviceState &state = State();
    if (state.context) {
        // The order matters: the context must stop being current before it is destroyed, and it
        // must be gone before its device can close. With nothing open, only the mode is reset.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(state.context);
    }
    if (state.device) alcCloseDevice(state.device);
    state.context = nullptr;
    state.device = nullptr;
    state.mode = Mode::Untried;
}

int AudioDevice::generation() { return State().generation; }

}  // namespace eng
