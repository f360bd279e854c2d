#pragma once
/// The effects of a map by key, on the map root's child "MapEffectController".

#include <string>

#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

class REFLECTED MapEffectController : public eng::Behaviour {
public:
    void ShowMapEffect(const std::string &key, bool isHideCurEffect);
    void ShowMapDefaultEffect();
    void HideMapEffect(const std::string &key);
};
