#pragma once
/// The hidden offscreen window that drawing tests render into, and the camera most of them draw with.

#include "engine/core/handle.h"

namespace eng {
class Camera;
}

namespace support {

/// The hidden test window at this size: made on first use, given the new size after.
/// False where this machine has no GLES 3.0 context (then every later call is false too).
bool OpenTestWindow(int width, int height, const char *title = "test");

/// An orthographic camera five units in front of the origin that clears to black.
eng::Handle<eng::Camera> ClearingCamera();

}  // namespace support
