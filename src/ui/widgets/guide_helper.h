#pragma once
/// Tutorial targets: GuideTargetObj marks a rectangle under the name that follows the first
/// "_" of its object's name ("Btn_Bag_1" is "Bag"); GuideHelper finds them by that name
/// under its own object.

#include <string>

#include "engine/core/ordered_map.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/object.h"
#include "engine/ui/rect_transform.h"

class REFLECTED GuideTargetObj : public eng::Behaviour {
public:
    /// Every mark under the root, inactive ones included, by target name; a later one of
    /// a name wins, and a name without a second part marks nothing.
    HIDDEN static eng::OrderedMap<std::string, eng::Handle<eng::RectTransform>> CollectTargets(
        eng::Handle<eng::Object> root);
    /// The second "_"-separated part of an object name, or none.
    HIDDEN static bool TargetName(const std::string &objectName, std::string &name);
};

class REFLECTED GuideHelper : public eng::Behaviour {
public:
    /// The target's rectangle, or none. The targets are gathered on the first call and
    /// kept, so targets added later are not found.
    eng::Handle<eng::RectTransform> GetGuideTarget(const std::string &name);

private:
    bool gathered_ = false;
    eng::OrderedMap<std::string, eng::Handle<eng::RectTransform>> targets_;
};
