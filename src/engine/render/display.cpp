#include "engine/render/display.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/stop_request.h"
#include "engine/input/input.h"
#include "engine/render/draw_state.h"
#include "engine/render/gl.h"
#include "engine/render/render_stats.h"
#include "engine/render/screen.h"

namespace eng {
namespace {

constexpr int kMaxQuality = 5;

struct DisplayState {
    SDL_Window *window = nullptr;
    SDL_GLContext context = nullptr;
    int width = 0;
    int height = 0;
    int quality = kMaxQuality;
    int msaa = 0;
    bool vsync = false;
    bool redraw = true;
};

DisplayState &D() {
    static DisplayState *state = new DisplayState;
    return *state;
}

KeyCode ToKeyCode(SDL_Keycode key) {
    if ((key >= 'a' && key <= 'z') || (key >= '0' && key <= '9')) return KeyCode(key);
    switch (key) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        default:
            break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) return KeyCode(int(KeyCode::F1) + (key - SDLK_F1));
    return KeyCode::None;
}

/// SDL counts y down from the top; the engine counts it up from the bottom.
Vec2 ScreenPoint(int x, int y) { return {float(x), float(D().height - y)}; }

/// SDL's offscreen driver: no desktop, and a drawing surface fixed at the window's first size.
bool IsOffscreen() {
    const char *driver = SDL_GetCurrentVideoDriver();
    return driver && std::string_view(driver) == "offscreen";
}

/// The room a window's drawing may take on the desktop it stands on, its frame left out;
/// nullopt where there is no desktop to keep within.
std::optional<SDL_Rect> UsableDesktop(SDL_Window *window) {
    if (IsOffscreen()) return std::nullopt;
    const int index = window ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(index, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return std::nullopt;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (window && SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0) {
        usable.x += left;
        usable.y += top;
        usable.w = std::max(1, usable.w - left - right);
        usable.h = std::max(1, usable.h - top - bottom);
    }
    return usable;
}

/// The window's size for a drawing size: the size itself where it fits the desktop, else
/// the largest of its shape that does, or the whole desktop where that has another shape.
PixelSize WindowSizeFor(SDL_Window *window, PixelSize wanted) {
    if (auto room = UsableDesktop(window)) return Display::FitWithin(wanted, {room->w, room->h});
    return wanted;
}

/// Moves a window that has grown past the desktop's edge back onto it.
void KeepOnDesktop(SDL_Window *window, PixelSize size) {
    auto room = UsableDesktop(window);
    if (!room) return;
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    const int kept_x = std::clamp(x, room->x, std::max(room->x, room->x + room->w - size.width));
    const int kept_y = std::clamp(y, room->y, std::max(room->y, room->y + room->h - size.height));
    if (kept_x != x || kept_y != y) SDL_SetWindowPosition(window, kept_x, kept_y);
}

/// The offscreen driver cannot resize its surface, so the window is made again at the new
/// size and the GL context, with everything it holds, moves over to it.
bool RemakeOffscreenWindow(PixelSize size) {
    DisplayState &d = D();
    const Uint32 flags = SDL_GetWindowFlags(d.window) &
                         (SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_SHOWN);
    SDL_Window *remade = SDL_CreateWindow(SDL_GetWindowTitle(d.window), SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, size.width, size.height, flags);
    if (!remade || SDL_GL_MakeCurrent(remade, d.context) != 0) {
        LogError(std::string("Display: cannot resize the offscreen surface: ") + SDL_GetError());
        if (remade) SDL_DestroyWindow(remade);
        SDL_GL_MakeCurrent(d.window, d.context);
        return false;
    }
    SDL_DestroyWindow(d.window);
    d.window = remade;
    return true;
}

}  // namespace

PixelSize Display::FitWithin(PixelSize wanted, PixelSize room) {
    wanted.width = std::max(1, wanted.width);
    wanted.height = std::max(1, wanted.height);
    if (wanted.width <= room.width && wanted.height <= room.height) return wanted;
    // A desktop of another shape (a 4:3 screen under a 16:9 level, say) is filled rather than
    // barred above and below; the drawing then takes the desktop's shape and the UI lays out
    // on it. Shapes within a hundredth of each other count as one.
    const double wanted_aspect = double(wanted.width) / wanted.height;
    const double room_aspect = double(std::max(1, room.width)) / std::max(1, room.height);
    if (std::abs(room_aspect - wanted_aspect) > 0.01)
        return {std::max(1, room.width), std::max(1, room.height)};
    // The tighter side takes the room's length; the other follows in proportion, rounded
    // down so that it fits too. In integers, so that an exact scale stays exact.
    const std::int64_t w = wanted.width, h = wanted.height;
    if (std::int64_t(room.width) * h <= std::int64_t(room.height) * w)
        return {room.width, int(std::max<std::int64_t>(1, h * room.width / w))};
    return {int(std::max<std::int64_t>(1, w * room.height / h)), room.height};
}

// Whether the window was closed while the main loop could not read its events: the events
// are fetched and the quit is only looked at, so the next frame still reads it.
static bool WindowClosed() {
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
}

bool Display::Open(const DisplayOptions &options) {
    DisplayState &d = D();
    d.width = std::max(1, options.width);
    d.height = std::max(1, options.height);
    if (options.headless) return false;
    if (d.window) {
        // Opened again: the window takes the size asked for, as the drawing does.
        SetResolution(d.width, d.height);
        return true;
    }
    // Without a display server SDL's offscreen driver still gives a real GL context.
    if (options.offscreen)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    else if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // The program's own stop signals end it; SDL would turn them into a quit event that
    // nothing reads while a script runs.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LogError(std::string("Display: no video: ") + SDL_GetError());
        return false;
    }
    // The screen's sleep setting, asked for before there was a screen.
    Screen::sleepTimeout(Screen::sleepTimeout());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    d.msaa = options.msaa == 2 || options.msaa == 4 ? options.msaa : 0;
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, d.msaa ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, d.msaa);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    const PixelSize size = WindowSizeFor(nullptr, {d.width, d.height});
    // Centred on the desktop, where a smaller screen leaves it room on every side.
    d.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                size.width, size.height, flags);
    if (!d.window && d.msaa) {
        // Some drivers have no multisampled back buffer; go on without one.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        d.msaa = 0;
        d.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    size.width, size.height, flags);
    }
    if (!d.window) {
        LogError(std::string("Display: no window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    d.context = SDL_GL_CreateContext(d.window);
    if (!d.context) {
        LogError(std::string("Display: no GLES 3.0 context: ") + SDL_GetError());
        SDL_DestroyWindow(d.window);
        d.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_GL_MakeCurrent(d.window, d.context);
    // A new context binds nothing yet.
    ForgetDrawState();
    d.redraw = true;
    vSync(options.vsync);
    // Now that the window has its frame, it is kept within the desktop with the frame too.
    if (PixelSize framed = WindowSizeFor(d.window, size);
        framed.width != size.width || framed.height != size.height)
        SDL_SetWindowSize(d.window, framed.width, framed.height);
    SDL_GL_GetDrawableSize(d.window, &d.width, &d.height);
    stop_request::SetProbe(WindowClosed);
    return true;
}

void Display::Close() {
    DisplayState &d = D();
    stop_request::SetProbe(nullptr);
    if (d.context) SDL_GL_DeleteContext(d.context);
    if (d.window) SDL_DestroyWindow(d.window);
    if (d.window) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    d.context = nullptr;
    d.window = nullptr;
}

bool Display::hasContext() { return D().context != nullptr; }
int Display::width() { return D().width; }
int Display::height() { return D().height; }

void Display::SetResolution(int width, int height) {
    DisplayState &d = D();
    d.width = std::max(1, width);
    d.height = std::max(1, height);
    if (!d.window) return;
    const PixelSize size = WindowSizeFor(d.window, {d.width, d.height});
    if (IsOffscreen()) {
        int now_width = 0, now_height = 0;
        SDL_GetWindowSize(d.window, &now_width, &now_height);
        if (now_width != size.width || now_height != size.height) RemakeOffscreenWindow(size);
    } else {
        SDL_SetWindowSize(d.window, size.width, size.height);
        KeepOnDesktop(d.window, size);
    }
    SDL_GL_GetDrawableSize(d.window, &d.width, &d.height);
    d.redraw = true;
}

int Display::qualityLevel() { return D().quality; }
void Display::qualityLevel(int level) { D().quality = std::clamp(level, 0, kMaxQuality); }
int Display::antiAliasing() { return D().msaa; }
void Display::antiAliasing(int samples) { D().msaa = samples == 2 || samples == 4 ? samples : 0; }
bool Display::vSync() { return D().vsync; }

void Display::vSync(bool on) {
    D().vsync = on;
    if (D().context) SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Display::PollEvents() {
    DisplayState &d = D();
    if (!d.window) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                Application::Quit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) Application::Pause(true);
                if (e.window.event == SDL_WINDOWEVENT_RESTORED && Application::isPaused())
                    Application::Pause(false);
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    SDL_GL_GetDrawableSize(d.window, &d.width, &d.height);
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED)
                    d.redraw = true;
                break;
            case SDL_MOUSEMOTION:
                Input::InjectMouseMove(ScreenPoint(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                             : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                                   : 2;
                Input::InjectMouseMove(ScreenPoint(e.button.x, e.button.y));
                Input::InjectMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
                break;
            }
            case SDL_MOUSEWHEEL:
                Input::InjectWheel({float(e.wheel.x), float(e.wheel.y)});
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (e.key.repeat) break;
                if (KeyCode key = ToKeyCode(e.key.keysym.sym); key != KeyCode::None)
                    Input::InjectKey(key, e.type == SDL_KEYDOWN);
                break;
            case SDL_TEXTINPUT:
                Input::InjectText(e.text.text);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                   : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                            : TouchPhase::Moved;
                Input::InjectTouch(int(e.tfinger.fingerId), phase,
                                   {e.tfinger.x * float(d.width), (1 - e.tfinger.y) * float(d.height)});
                break;
            }
            default:
                break;
        }
    }
}

bool Display::TakeRedraw() {
    const bool redraw = D().redraw;
    D().redraw = false;
    return redraw;
}

void Display::Present() {
    if (!D().window || !D().context) return;
    SDL_GL_SwapWindow(D().window);
    // A shown frame's buffers may come back with anything in them.
    ForgetWindowDepth();
    // The offscreen driver's surface swaps nothing and so sends nothing to the rasteriser:
    // without a flush the driver keeps every frame's commands and their memory.
    glFlush();
    ++RenderCounters().frames;
}

}  // namespace eng
