#pragma once
/// A floating number on the small animator: presets for hits, critical hits, heals,
/// misses, immunities, damage over time and buff, nature and energy changes, each ending by
/// handing the widget back to its pool after a fixed time.

#include <cstdint>
#include <string>

#include "actors/hud/damage_effect_type.h"
#include "actors/hud/screen_pin.h"
#include "core/random/rand.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class Actor;
class DamageTipsAnimation;
namespace Common::GameObjectPool {
class RecycleObjectComponent;
}

enum class REFLECTED DamageTipsMode : std::int32_t { Label = 0, Image = 1, LabelAndImage = 2 };

class REFLECTED DamageTips : public eng::Behaviour {
public:
    static inline eng::Color playerHurtColor{233 / 255.0f, 39 / 255.0f, 57 / 255.0f, 1};
    static inline eng::Color actorCureColor{0, 248 / 255.0f, 132 / 255.0f, 1};

    DamageTipsMode damageTipsMode = DamageTipsMode::Label;
    HIDDEN eng::Handle<eng::Text> damageText;
    HIDDEN eng::Handle<eng::UIImage> damageImage;
    HIDDEN eng::Handle<eng::Object> regionBuff;
    eng::Handle<eng::UIImage> image1, image2;
    eng::Handle<eng::TextMeshLabel> label1, label2;
    eng::Handle<DamageTipsAnimation> tipsAnim;
    HIDDEN eng::Handle<Actor> target;
    HIDDEN eng::Handle<Common::GameObjectPool::RecycleObjectComponent> poolObj;
    eng::Vec3 worldPosition;
    HIDDEN hud::ProjectionCache projection;
    eng::Vec3 tempPos;
    eng::Vec2 newPos;
    float m_offset_x = 0, m_offset_y = 0;
    float rect_Offset_x = 0, rect_Offset_y = 0;
    bool isLeft = false;
    HIDDEN CommonUtility::RandomGenerator ran;
    eng::Vec3 targetPos;

    DamageTips();
    HIDDEN void Init(eng::Handle<Actor> actor, float offsetX, float offsetY,
                     eng::Handle<Common::GameObjectPool::RecycleObjectComponent> obj);
    HIDDEN void SetTarget(eng::Handle<Actor> actor);
    void SetPosition(eng::Vec3 pos);
    void SetLocalPosition(eng::Vec3 pos);
    HIDDEN void DoAnimation(Engine::DamageEffectType damageEffectType, bool left);
    void SetDamage(std::int64_t damage);
    void SetBuffHurt(std::int32_t type, std::int64_t damage);
    void SetNature(std::int64_t nature, std::int32_t natureId);
    bool SetEnergy(std::int64_t energy);
    bool SetBuff(std::int32_t buffId) {
        (void)buffId;
        return false;
    }
    /// "+#;-#;0": a sign before the digits, "0" for zero.
    static std::string SignedText(std::int64_t value);

    void EnemyHurt();
    void EnemyCri();
    void EnemyAddHp();
    void EnemyMiss();
    void EnemyImmune();
    void EnemyContinueHurt();
    void PlayerHurt();
    void PlayerCri();
    void PlayerImmune();
    void PlayerMiss();
    void PlayerAddHp();
    void PlayerContinueHurt();
    void AddNatureTips();
    void AddEnergyTips();
    void AddBuffTips();

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void InitStartPos();
    void RandomStartPos();
    void ReturnAfter(float seconds);
    eng::Handle<eng::Transform> Element() const;
    float Side() const { return isLeft ? -50.0f : 50.0f; }
    void ScaleTwice(float first, float firstTime, float second, float secondTime);
    void AddTips(float moveY, float moveTime, float growTime, float shrinkTime, float poolSeconds);
    void ContinueHurt(float startY, float moveTo);
    /// The enemy hit presets' start: the text, nudged, moved by the side offset and 15 down;
    /// none without the text or the animator.
    eng::Handle<eng::Transform> PlaceEnemyHitText();
    /// The heal presets: the text in the cure colour rises by 100 in 0.7 s and fades to alpha.
    void CureRise(float alpha, float fadeTime, float fadeDelay);
    /// The miss presets: the image, moved by offset, in opaque white fades out over seconds.
    void MissFade(eng::Vec3 offset, float seconds);
    /// The immune presets: the image, moved by offset, at full alpha rises by `rise` and
    /// fades out over seconds; false without the image or the animator.
    bool ImmuneRise(eng::Vec3 offset, float rise, float seconds);
};
