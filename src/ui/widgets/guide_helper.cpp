/*
 * Collects the marked rectangles below an object once, keyed by a part of their names, and answers
 * lookups from that map.
 */
#include "ui/widgets/guide_helper.h"

bool GuideTargetObj::TargetName(const std::string &objectName, std::string &name) {
    const auto first = objectName.find('_');
    if (first == std::string::npos) return false;
    const auto second = objectName.find('_', first + 1);
    // In "Btn_Bag_1" the separators stand at 3 and 7, so 3 characters from index 4 are taken;
    // "Btn_" yields an empty name and still returns true.
    name = objectName.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    return true;
}

eng::OrderedMap<std::string, eng::Handle<eng::RectTransform>> GuideTargetObj::CollectTargets(
    eng::Handle<eng::Object> root) {
    eng::OrderedMap<std::string, eng::Handle<eng::RectTransform>> targets;
    if (!root) return targets;
    for (auto &mark : root->GetComponentsInChildren<GuideTargetObj>(true)) {
        std::string name;
        if (!TargetName(mark->name(), name)) continue;
        targets[name] = mark->object()->GetComponent<eng::RectTransform>();
    }
    return targets;
}

eng::Handle<eng::RectTransform> GuideHelper::GetGuideTarget(const std::string &name) {
    // The flag, not an empty map, records the search, so a root without targets isn't searched
    // again.
    if (!gathered_) {
        targets_ = GuideTargetObj::CollectTargets(object());
        gathered_ = true;
    }
    auto found = targets_.find(name);
    return found != targets_.end() ? found->second : eng::Handle<eng::RectTransform>();
}
