#include "support/test_window.h"

#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace support {

bool OpenTestWindow(int width, int height, const char *title) {
    static bool failed = false;
    if (failed) return false;
    if (!eng::Display::Open({width, height, false, true, 0, false, title})) failed = true;
    return !failed;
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
