#pragma once
/// The on-screen keyboard that a phone shows for text entry. A script opens one with the
/// text to edit, reads the text back and closes it; the keyboard's status says how it
/// ended. The desktop has no on-screen keyboard (`isSupported` is false): there an opened
/// keyboard only holds its text until it is closed, and typing goes to the focused field.

#include <memory>
#include <string>

#include "engine/core/reflect_marks.h"

namespace eng {

class REFLECTED ScreenKeyboard : public std::enable_shared_from_this<ScreenKeyboard> {
public:
    enum class REFLECTED Status { Visible, Done, Canceled, LostFocus };

    /// The text being edited.
    std::string text;

    /// Opens a keyboard over the text; it becomes the visible one.
    static std::shared_ptr<ScreenKeyboard> Open(std::string text);
    /// Whether this device shows an on-screen keyboard.
    static bool isSupported();
    /// An opened keyboard is still active.
    static bool visible();

    Status status() const { return status_; }
    /// Open until it is done or closed.
    bool active() const { return status_ == Status::Visible; }
    /// Closing an open keyboard cancels it; opening a closed one shows it again.
    void active(bool on);
    /// Ends the entry with the text as it stands, as the keyboard's own done key does.
    void Done();

private:
    /// Makes this the visible keyboard; the one shown before loses the focus.
    void Show();

    Status status_ = Status::Visible;
};

}  // namespace eng
