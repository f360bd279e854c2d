/*
 * Showing a keyboard marks the one shown before it as having lost the focus, if that one is still
 * active, and records the new one without owning it.
 */
#include "engine/input/screen_keyboard.h"

namespace eng {
namespace {

// Weak, so a keyboard whose last owner lets go stops counting as visible without being closed.
std::weak_ptr<ScreenKeyboard> g_shown;

}  // namespace

std::shared_ptr<ScreenKeyboard> ScreenKeyboard::Open(std::string text) {
    auto keyboard = std::make_shared<ScreenKeyboard>();
    keyboard->text = std::move(text);
    keyboard->Show();
    return keyboard;
}

bool ScreenKeyboard::isSupported() { return false; }

bool ScreenKeyboard::visible() {
    auto shown = g_shown.lock();
    return shown && shown->active();
}

void ScreenKeyboard::active(bool on) {
    if (on == active()) return;
    if (!on) {
        status_ = Status::Canceled;
        return;
    }
    Show();
}

void ScreenKeyboard::Done() {
    if (active()) status_ = Status::Done;
}

void ScreenKeyboard::Show() {
    if (auto earlier = g_shown.lock(); earlier && earlier.get() != this && earlier->active())
        earlier->status_ = Status::LostFocus;
    status_ = Status::Visible;
    g_shown = weak_from_this();
}

}  // namespace eng
