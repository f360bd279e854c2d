#include "support/test_window.h"

#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace support {

bool OpenTestWindow(int width, int height, const char *title) {
    static bool failed = false, opened = false;
    if (failed) return false;
    if (!opened) {
        // Offscreen even under a display server, so that no desktop's size bounds a test's
        // window and every machine draws the same picture.
        eng::DisplayOptions options{.width = width, .height = height, .hidden = true, .title = title};
        options.offscreen = true;
        if (!eng::Display::Open(options)) failed = true;
        opened = !failed;
        return opened;
    }
    eng::Display::SetResolution(width, height);
    return true;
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
