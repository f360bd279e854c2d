#pragma once
/// Named groups of a map's effect objects, on the map root's child "MapEffectController":
/// one group is shown at a time, and the group set in the scene is the default.

#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

namespace eng {
class Object;
}

/// One group of effect objects under its key.
struct REFLECTED MapEffectData {
    std::string key;
    std::vector<eng::Handle<eng::Object>> effectObjs;
};

class REFLECTED MapEffectController : public eng::Behaviour {
public:
    /// The group shown last; set in the scene, the group shown at start.
    std::string curKey;
    std::string defaultEffectKey;
    std::vector<MapEffectData> effectList;

    /// Shows the group of the key (the last of that key), hiding the others when asked.
    void Show(const std::string &key, bool isHideCurEffect);
    void ShowDefaultEffect() { Show(defaultEffectKey, true); }
    /// Hides the first group of the key; the current key stays.
    void Hide(const std::string &key);

protected:
    void Awake() override;
};
