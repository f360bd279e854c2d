#pragma once
/// Hands the frame's window input to the UI: the frame loop's Input phase runs it after
/// `Input` has taken in the queued events, so real and injected input reach the event
/// system the same way.

namespace eng {

/// Touches by finger id; the left mouse button as the mouse pointer (or, while mouse
/// presses are reported as touches, only as finger 0); the wheel; the keys the widgets
/// read; typed text.
void FeedScreenInput();

}  // namespace eng
