#pragma once
/// Development checks that effect authors run in a test scene: every effect template of
/// "Effect/Eff_Prefab/" is played once and the nodes of each instance that never became
/// active in its first three seconds are deleted and named in the log; a key press logs
/// the material of every mesh renderer; and a marker component for UI editing.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"
#include "engine/time/routine.h"

namespace eng {
class Asset;
class Object;
class ObjectTree;
}  // namespace eng

class REFLECTED CheckEffIsStart : public eng::Behaviour {
public:
    HIDDEN std::shared_ptr<eng::ObjectTree> obj;  ///< The template this instance came from.
    int mChildCount = 0;
    HIDDEN std::vector<eng::Handle<eng::Object>> mObjList;  ///< Depth first, each node after its subtree.
    HIDDEN std::vector<std::pair<std::string, bool>>
        mDicChildName;  ///< Name -> seen active, in insertion order.
    HIDDEN std::vector<float> mDurationList;
    float mActiveTime = 0;
    bool IsAllStart = false;

    static constexpr float kWatchSeconds = 3;
    static constexpr float kStep = 0.02f;

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    void Collect(eng::Handle<eng::Object> node);
    void Report();
    bool reported_ = false;
};

class REFLECTED CheckAllEffStart : public eng::Behaviour {
public:
    std::string path = "Effect/Eff_Prefab/";
    float waitTime = 3;
    HIDDEN std::vector<std::shared_ptr<eng::Asset>> mObjs;

    static constexpr float kWatchWait = 6;

protected:
    void Start() override;

private:
    eng::Routine CheckAll();
    eng::Routine CheckOne(std::shared_ptr<eng::ObjectTree> tree);
};

class REFLECTED CheckMaterial : public eng::Behaviour {
protected:
    void Start() override;
    void Update() override;
};

namespace UGUIEditor {
/// A marker for UI editing; it has no fields and does nothing.
class REFLECTED Decorate : public eng::Behaviour {};
}  // namespace UGUIEditor
