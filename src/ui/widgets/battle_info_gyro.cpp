/*
 * Steps a phase each frame, reverses it at either bound and writes the yaw.
 */
#include "ui/widgets/battle_info_gyro.h"

#include "engine/scene/transform.h"

void BattleInfoGyroController::Update() {
    phase_ += speed * direction_;
    if (phase_ >= 1) direction_ = -1;
    if (phase_ <= -1) direction_ = 1;
    transform()->localEulerAngles({0, phase_ * maxRotation, 0});
}
