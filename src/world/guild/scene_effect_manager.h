#pragma once
/// Places configured scene effects (table `SceneEffect`) at world positions, for their
/// configured life, under one node kept across scene loads.

#include <string>

#include "core/singleton/singleton.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"

namespace eng {
class Object;
}

class REFLECTED SceneEffectManager : public core::Singleton<SceneEffectManager> {
public:
    /// "CustomSceneEffectNode", the parent of every scene effect.
    eng::Handle<eng::Object> sceneEffectNode;

    void InitAwake() override;
    /// The effect of that row at the point, or none (with a log).
    eng::Handle<eng::Object> AddEffect(const std::string &effectName, eng::Vec3 pos);
};
