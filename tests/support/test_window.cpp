#include "support/test_window.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace support {

namespace {
/// The offscreen driver keeps the drawing surface the window was made with and cannot grow
/// it later, so the window is made at least this large and then given each test's size.
constexpr int kSurfaceSize = 1024;
}  // namespace

bool OpenTestWindow(int width, int height, const char *title) {
    static bool failed = false, opened = false;
    if (failed) return false;
    if (!opened) {
        const int surfaceWidth = std::max(width, kSurfaceSize),
                  surfaceHeight = std::max(height, kSurfaceSize);
        if (!eng::Display::Open({surfaceWidth, surfaceHeight, false, true, 0, false, title})) failed = true;
        opened = !failed;
    }
    if (opened) eng::Display::SetResolution(width, height);
    return opened;
}

eng::Handle<eng::Camera> ClearingCamera() {
    auto object = eng::Object::Create("Camera");
    object->transform()->position({0, 0, -5});
    auto camera = object->AddComponent<eng::Camera>();
    camera->orthographic = true;
    camera->backgroundColor = eng::Color::black();
    return camera;
}

}  // namespace support
