/*
 * Rebuilds the object's rotation from the main camera on each update, in a fixed order: face the
 * camera, turn the chosen local axis to the front, optionally clear the x angle, then add the
 * roll. Enabling resets the spin and draws a new random angle.
 */
#include "presentation/effects/br_billboard.h"

#include <cmath>

#include "engine/math/quat.h"
#include "engine/math/random.h"
#include "engine/render/camera.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"

namespace {

// Z shares the final return, which also covers values outside the enum.
eng::Vec3 LocalAxis(BRBillboard::AXIS axis) {
    switch (axis) {
        case BRBillboard::AXIS::X:
            return eng::Vec3::right();
        case BRBillboard::AXIS::Y:
            return eng::Vec3::up();
        case BRBillboard::AXIS::Z:
            break;
    }
    return eng::Vec3::forward();
}

}  // namespace

void BRBillboard::OnEnable() {
    spin_ = 0;
    UpdateBillboard();
}

void BRBillboard::Update() {
    // fmod keeps the angle small without a visible jump: 350 plus 0.1 s at 180 degrees per second
    // is 368, stored as 8. A negative speed keeps its sign.
    if (ratationMode == ROTATION::ROTATE)
        spin_ = std::fmod(spin_ + eng::Time::deltaTime() * rotationValue, 360.0f);
    Face();
}

void BRBillboard::UpdateBillboard() {
    rndValue = eng::Random::Range(0.0f, 360.0f);
    if (enabled()) Face();
}

void BRBillboard::Face() {
    auto camera = eng::Camera::main();
    if (!camera) return;
    auto self = transform();
    eng::Quat cameraRotation = camera->transform()->rotation();
    // Read before the rotation is overwritten below, so a fixed up comes from the object's current
    // pose.
    eng::Vec3 up = fixedObjectUp ? self->up() : cameraRotation * eng::Vec3::up();
    eng::Vec3 forward = cameraLookAt ? camera->transform()->position() - self->position()
                                     : cameraRotation * eng::Vec3(0, 0, -1);
    self->rotation(eng::Quat::LookRotation(forward, up));

    // Taken after the facing and before the turn. Multiplying on the left turns about these
    // world-space axes; 270 degrees about up, for example, brings local +x to where +z pointed.
    eng::Vec3 objectUp = self->up(), objectRight = self->right();
    auto turn = [&self](float degrees, eng::Vec3 axis) {
        self->rotation(eng::Quat::AngleAxis(degrees, axis) * self->rotation());
    };
    switch (frontAxis) {
        case AXIS_TYPE::AXIS_BACK:
            turn(180, objectUp);
            break;
        case AXIS_TYPE::AXIS_RIGHT:
            turn(270, objectUp);
            break;
        case AXIS_TYPE::AXIS_LEFT:
            turn(90, objectUp);
            break;
        case AXIS_TYPE::AXIS_UP:
            turn(90, objectRight);
            break;
        case AXIS_TYPE::AXIS_DOWN:
            turn(270, objectRight);
            break;
        case AXIS_TYPE::AXIS_FORWARD:
            break;
    }
    // Must precede the roll, or it would erase the roll's share of the x angle.
    if (fixedStand) {
        eng::Vec3 euler = self->eulerAngles();
        self->eulerAngles({0, euler.y, euler.z});
    }
    // The facing above starts from scratch every frame, so the roll is applied whole: the
    // random angle as drawn, the spin as far as it has turned since the enable.
    if (ratationMode == ROTATION::RND)
        self->localRotation(self->localRotation() * eng::Quat::AngleAxis(rndValue, LocalAxis(ratationAxis)));
    else if (ratationMode == ROTATION::ROTATE)
        self->localRotation(self->localRotation() * eng::Quat::AngleAxis(spin_, LocalAxis(ratationAxis)));
}
