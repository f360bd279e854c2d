#pragma once
/// One slot of the formation panel: its index, the hero standing on it and its effects
/// (default, select, hero change, line-up and load), shown and hidden as heroes are
/// dragged and placed. The effects come from row 1 of "FormationConfig_Client".

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

namespace eng {
class Object;
class Transform;
}  // namespace eng
namespace DataProperty {
class Data;
}
class LineUpHero;

class REFLECTED FormationGrid : public eng::Behaviour {
public:
    eng::Handle<eng::Object> gridObj;
    eng::Handle<eng::Object> defaultEff;
    eng::Handle<eng::Object> actorChangeEff;
    eng::Handle<eng::Object> selectEff;
    eng::Handle<eng::Object> defaultLoadEff;
    eng::Handle<eng::Object> lineUpEff;
    float lineUpEffectLife = 0;
    float defaultLoadEffLife = 0;
    eng::Handle<eng::Transform> effNode;
    HIDDEN std::shared_ptr<DataProperty::Data> configData;
    std::int32_t PosIndex = 0;
    eng::Handle<LineUpHero> CurHero;
    /// Whether the change effect counts as shown; true at first so the first hide acts.
    bool isSwap = true;

    void SetPosIndex(std::int32_t index) { PosIndex = index; }
    void SetHero(eng::Handle<LineUpHero> hero) { CurHero = hero; }
    void RemoveHero() { CurHero = {}; }
    bool IsEmpty() const;
    void ShowActorChangeEff(bool isShow);
    void OpenSelectEffect();
    void CancleSelect();
    void OpenLineUpEffect();
    void CancleLienUpEffect();
    void OpenLoadEffect();
    void CancleLoadEffect();

protected:
    void Awake() override;
    void OnDisable() override { CancelInvoke(); }

private:
    /// The effect template of the config column, made under effNode; none without one.
    eng::Handle<eng::Object> CreateEffect(const char *column) const;
};
