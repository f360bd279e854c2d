#pragma once
/// One row of the `Animation` table as the animation timeline plays it: the clip name, its
/// length, the effects started with it and the camera shakes it schedules.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

enum class CameraShakeType : std::int32_t { NONE = 0, FIXED = 1, RANDOM = 2 };

/// One camera-shake entry of a table animation; its text form is "type:shakeId:delay".
struct SkillShakeCameraData {
    CameraShakeType type = CameraShakeType::NONE;
    std::int32_t shakeId = -1;
    float delay = -1;  ///< Seconds after the animation starts.

    /// A text without exactly three fields gives NONE, -1, -1; a field that is not a
    /// number is logged and gives the same.
    static SkillShakeCameraData Parse(const std::string &text);
};

class AnimInfo {
public:
    std::int32_t ID = 0;
    std::string Name;  ///< Column "anim": the clip played on the animator.
    float During = 0;  ///< Column "len", seconds; never below 0.
    std::string ModelName;
    /// ModelName + "_" + Name, or Name alone without a model name.
    std::string Key;
    /// `BattleEffect` row ids started with the animation; absent for an empty cell.
    std::optional<std::vector<std::int32_t>> Effect;
    CameraShakeType ShakeType = CameraShakeType::NONE;  ///< Declared; never set.
    /// Sorted by delay, smallest first.
    std::vector<SkillShakeCameraData> Shakes;
};

}  // namespace Engine
