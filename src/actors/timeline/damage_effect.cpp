/*
 * Shows the floating tips of one character, some at once and some paced by a clock. Direct damage
 * without a delay is shown inside the add call, and with a delay it waits in `damageList` for its
 * start time. Damage over time, heals and buff tips go into three first-in, first-out queues.
 * `Process` advances the clock, shows the damages that are due and takes at most one entry from
 * each queue per period. Each path ends in a Start method, which gets a tip object from
 * `DamageTipsFactory` and fills the widget found on it; a kind without a template shows nothing.
 */
#include "actors/timeline/damage_effect.h"

#include "actors/actor.h"
#include "actors/hud/damage_buff_tips.h"
#include "actors/hud/damage_nature_tips.h"
#include "actors/hud/damage_tips_new.h"
#include "core/pools/game_object_pool.h"
#include "core/texts/text.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "ui/ugui_root.h"

namespace Engine {

namespace {

using Type = DamageEffectType;

// Alternates the side and stores it in the caller's field. From NONE the sequence is Left, Right,
// Left, so the first number of a stream goes left.
DamageAnimType Flip(DamageAnimType &last) {
    last = last != DamageAnimType::Left ? DamageAnimType::Left : DamageAnimType::Right;
    return last;
}

// These kinds skip the delay list and alternate their sides apart from direct hits.
bool IsOverTime(Type type) {
    return type == Type::BLEED_DAMAGE || type == Type::POISON_DAMAGE || type == Type::BURN_DAMAGE;
}

// These kinds get NONE as their side and don't advance the alternation: a hit, a miss and a hit
// land Left, NONE, Right.
bool HasNoSide(Type type) {
    return type == Type::MISS || type == Type::IMMUNE_DAMAGE || type == Type::IMMUNE_DEAD ||
           type == Type::BLOCK || type == Type::BLOCK_CRITICAL;
}

using Common::GameObjectPool::RecycleObjectComponent;

/// The tip object's widget of type W, initialised for the entry; none without one.
template <class W>
eng::Handle<W> Widget(eng::Handle<eng::Object> tip, eng::Handle<Actor> target, Type type,
                      DamageAnimType side) {
    // The widget also receives the tip's `RecycleObjectComponent`, the component by which the pool
    // hands the tip out.
    eng::Handle<W> widget = tip->GetComponent<W>();
    if (widget) widget->Init(target, type, tip->GetComponent<RecycleObjectComponent>(), side);
    return widget;
}

// V is either text or a 64-bit number, and its type selects the `SetValue` that receives it.
template <class V>
void ShowNumber(eng::Handle<Actor> target, Type type, eng::Handle<eng::Object> tip, DamageAnimType side,
                const V &value) {
    if (auto widget = Widget<DamageTipsNew>(tip, target, type, side)) widget->SetValue(value);
}

}  // namespace

// Several kinds share one template and differ only in the text that `StartDamage` writes: the
// three damages over time all use `Damage_Num_2`. CRI_DAMAGE gives
// "UI/Widget/Battle/DamageTips/Damage_Num_1".
std::string DamageEffect::TemplatePath(DamageEffectType type) {
    const char *name = nullptr;
    switch (type) {
        case Type::UPDATE_NATURE:
            name = "DamageTips/Damage_Update_Nature";
            break;
        case Type::BUFF:
            name = "DamageTips/Buff_Add";
            break;
        case Type::IMMUNE_BUFF:
            name = "DamageTips/Damage_ImmuneBuff";
            break;
        case Type::NORMAL_DAMAGE:
            name = "DamageTips/Damage_Num_4";
            break;
        case Type::MISS:
            name = "DamageTips/Damage_Miss";
            break;
        case Type::CURE:
            name = "DamageTips/Damage_Num_3";
            break;
        case Type::CRI_DAMAGE:
            name = "DamageTips/Damage_Num_1";
            break;
        case Type::BLEED_DAMAGE:
        case Type::POISON_DAMAGE:
        case Type::BURN_DAMAGE:
            name = "DamageTips/Damage_Num_2";
            break;
        case Type::IMMUNE_DAMAGE:
        case Type::IMMUNE_DEAD:
            name = "DamageTips/Damage_Immune";
            break;
        case Type::BUFF_CLEAN:
            name = "DamageTips/Damage_BuffClean";
            break;
        case Type::BLOCK:
        case Type::BLOCK_CRITICAL:
            name = "DamageTips/Damage_Block";
            break;
        default:
            // The empty path is the signal on which `DamageTipsFactory` returns no tip, so such an
            // entry is dropped without touching the pool.
            return "";
    }
    return std::string("UI/Widget/Battle/") + name;
}

std::shared_ptr<DamageEffectInfo> DamageEffect::MakeEntry(eng::Handle<Actor> target, std::int64_t value,
                                                          DamageEffectType type, float delay) const {
    // The side stays NONE here and the caller sets it. With the clock at 12.0 and a delay of 0.5
    // the start time is 12.5.
    auto info = std::make_shared<DamageEffectInfo>();
    info->target = target;
    info->value = value;
    info->damageEffectType = type;
    info->StartTime = mTimeline + delay;
    return info;
}

void DamageEffect::AddDamageEffect(eng::Handle<Actor> target, std::int64_t damage, DamageEffectType type,
                                   float delay) {
    auto info = MakeEntry(target, damage, type, delay);
    if (HasNoSide(type)) {
        info->animType = DamageAnimType::NONE;
    } else if (IsOverTime(type)) {
        // The side is fixed when the entry is queued, so the order of adding decides it. The queue
        // is paced by `kOtherPeriod` and doesn't look at the entry's start time, which is why the
        // method returns before the delay test.
        info->animType = Flip(otherDamageType);
        otherDamageQueue.push_back(info);
        return;
    } else {
        info->animType = Flip(skillDamageType);
    }
    // Without a delay the tip appears inside this call and does not wait for the next `Process`. A
    // negative delay counts as none.
    if (delay <= 0)
        StartDamage(*info);
    else
        damageList.push_back(info);
}

void DamageEffect::AddHpEffect(eng::Handle<Actor> target, std::int64_t damage, DamageEffectType type,
                               float delay) {
    auto info = std::make_shared<DamageEffectInfo>();
    info->target = target;
    info->value = damage;
    info->damageEffectType = type;
    info->StartTime = mTimeline + delay;
    // Heals are shown in the order they were added, one per period; `StartNatureQueue` does not
    // read the start time.
    natureQueue.push_back(info);
}

void DamageEffect::AddNatureEffect(eng::Handle<Actor>, std::int64_t, DamageEffectType, std::int32_t) {}

void DamageEffect::AddBuffTips(eng::Handle<Actor> target, std::int32_t buffId, DamageEffectType type) {
    auto info = std::make_shared<BuffEffectInfo>();
    info->target = target;
    info->buffId = buffId;
    info->damageEffectType = type;
    buffQueue.push_back(info);
    // The first tip after `ResetBuff` is shown at once, and later ones wait for the period in
    // `Process`. The entry must be queued before this call, because `StartBuffQueue` takes the
    // front of the queue. Three tips added together therefore give one now and the other two on
    // the next two beats.
    if (buffCount <= 0) StartBuffQueue();
    buffCount += 1;
}

void DamageEffect::Process(float delta) {
    mTimeline += delta;
    // Showing may reach code that adds entries: take the due ones out first.
    std::vector<std::shared_ptr<DamageEffectInfo>> due;
    // The predicate also collects: the copy in `due` keeps an entry alive after the list drops it.
    // An entry whose start time equals the clock is due. Entries due in the same step are shown in
    // list order, not sorted by start time.
    std::erase_if(damageList, [&](const std::shared_ptr<DamageEffectInfo> &info) {
        if (info->StartTime > mTimeline) return false;
        due.push_back(info);
        return true;
    });
    for (auto &info : due) StartDamage(*info);

    playOtherTime += delta;
    if (playOtherTime >= kOtherPeriod) {
        // The timer restarts from zero and drops any overshoot, so a long frame does not catch up:
        // a delta of 1.0 shows one heal and one damage over time, not three of each. The timer
        // also runs while the queues are empty, so a new entry may wait for less than a full
        // period.
        playOtherTime = 0;
        StartNatureQueue();
        StartOtherDamageQueue();
    }
    playBuffTime += delta;
    if (playBuffTime >= kBuffPeriod) {
        playBuffTime = 0;
        StartBuffQueue();
    }
}

void DamageEffect::StartDamage(const DamageEffectInfo &info) {
    eng::Handle<eng::Object> tip = DamageTipsFactory(info.damageEffectType);
    if (!tip) return;
    // The marks are part of the string given to the widget, and their place matters as much as the
    // character. For 250, a critical hit gives "250@", bleeding "#250", poison "$250" and burning
    // "@250". The immune kinds replace the number with a label.
    std::string number = std::to_string(info.value), text;
    switch (info.damageEffectType) {
        case Type::CRI_DAMAGE:
            text = number + "@";
            break;
        case Type::BLEED_DAMAGE:
            text = "#" + number;
            break;
        case Type::POISON_DAMAGE:
            text = "$" + number;
            break;
        case Type::BURN_DAMAGE:
            text = "@" + number;
            break;
        case Type::IMMUNE_DAMAGE:
            text = TEXT::LABEL("Battle_Immune_Damage");
            break;
        case Type::IMMUNE_DEAD:
            text = TEXT::LABEL("Battle_Immune_Dead");
            break;
        default:
            text = number;
            break;
    }
    ShowNumber(info.target, info.damageEffectType, tip, info.animType, text);
}

void DamageEffect::StartAddHp(const DamageEffectInfo &info) {
    eng::Handle<eng::Object> tip = DamageTipsFactory(info.damageEffectType);
    if (!tip) return;
    // The value goes in as a number, not as text, and the side is NONE, so heals never take part
    // in the left and right alternation.
    ShowNumber(info.target, info.damageEffectType, tip, DamageAnimType::NONE, info.value);
}

void DamageEffect::StartNature(eng::Handle<Actor> target, std::int32_t natureType, std::int64_t nature,
                               DamageEffectType type) {
    eng::Handle<eng::Object> tip = DamageTipsFactory(type);
    if (!tip) return;
    if (auto widget = Widget<DamageNatureTips>(tip, target, type, DamageAnimType::NONE))
        widget->SetNature(natureType, nature);
}

void DamageEffect::StartBuff(eng::Handle<Actor> target, DamageEffectType type, std::int32_t buffId) {
    // Kinds other than BUFF and IMMUNE_BUFF show nothing here, though `StartBuffQueue` has already
    // taken their entry out.
    if (type == Type::BUFF) {
        eng::Handle<eng::Object> tip = DamageTipsFactory(type);
        if (!tip) return;
        if (auto widget = Widget<DamageBuffTips>(tip, target, type, DamageAnimType::NONE))
            widget->SetBuff(buffId);
        // The character's own buff effect is added together with the tip, so it follows the pacing
        // of the queue. It is skipped when no tip object could be had, but not when the tip merely
        // lacks the widget.
        if (target) target->AddBuffEffect(buffId);
    } else if (type == Type::IMMUNE_BUFF) {
        eng::Handle<eng::Object> tip = DamageTipsFactory(type);
        if (!tip) return;
        ShowNumber(target, type, tip, DamageAnimType::NONE, TEXT::LABEL("Battle_Immune_Buff"));
    }
}

void DamageEffect::StartNatureQueue() {
    if (natureQueue.empty()) return;
    // The shared pointer keeps the entry alive past the pop, and popping before showing leaves the
    // queue consistent if showing adds more entries.
    std::shared_ptr<DamageEffectInfoBase> head = natureQueue.front();
    natureQueue.pop_front();
    // The queue holds base pointers, so the real type picks the display. The casts rely on the
    // virtual destructor of `DamageEffectInfoBase`.
    if (auto heal = std::dynamic_pointer_cast<DamageEffectInfo>(head))
        StartAddHp(*heal);
    else if (auto nature = std::dynamic_pointer_cast<NatureEffectInfo>(head))
        StartNature(nature->target, nature->natureType, nature->nature, nature->damageEffectType);
}

void DamageEffect::StartOtherDamageQueue() {
    if (otherDamageQueue.empty()) return;
    std::shared_ptr<DamageEffectInfo> head = otherDamageQueue.front();
    otherDamageQueue.pop_front();
    StartDamage(*head);
}

void DamageEffect::StartBuffQueue() {
    if (buffQueue.empty()) return;
    std::shared_ptr<BuffEffectInfo> head = buffQueue.front();
    buffQueue.pop_front();
    StartBuff(head->target, head->damageEffectType, head->buffId);
}

// Compares pointers, not contents, and reaches only damages still waiting for their delay. Entries
// in the three queues are untouched.
void DamageEffect::RemoveDamageEffect(const std::shared_ptr<DamageEffectInfo> &info) {
    std::erase(damageList, info);
}

eng::Handle<eng::Object> DamageEffect::DamageTipsFactory(DamageEffectType type) {
    std::string path = TemplatePath(type);
    if (path.empty()) return {};
    auto pools = Common::GameObjectPool::GameObjectPoolManager::Inst();
    auto pool = pools ? pools->DamageTipsPool : nullptr;
    // A missing manager, a missing pool and an object the pool can't supply all end the same way,
    // with an empty handle that each caller tests.
    auto tip = pool ? pool->GetObject(path) : eng::Handle<Common::GameObjectPool::RecycleObjectComponent>();
    if (!tip) return {};
    eng::Handle<eng::Object> obj = tip->object();
    auto root = UGUIRoot::Inst();
    if (root && root->DamageTipsNode) {
        // Passing false keeps the local transform instead of preserving the world position.
        // Without a root or its node the tip stays under its current parent.
        obj->transform()->SetParent(root->DamageTipsNode->transform(), false);
        obj->layer(root->DamageTipsNode->object()->layer());
    }
    // A pooled object may still carry the placement of its last use, so the local transform is
    // reset after the new parent is set. Activation comes last, once the tip is in place.
    obj->transform()->localPosition({0, 0, 0});
    obj->transform()->localRotation(eng::Quat::identity());
    obj->transform()->localScale({1, 1, 1});
    obj->SetActive(true);
    return obj;
}

bool DamageEffect::GetIsLeftByType(DamageEffectType type) {
    // The map creates a missing flag as false, so a new kind needs no setup. The results for one
    // kind run false, true, false.
    bool &flag = locationDic[type];
    bool result = flag;
    flag = !flag;
    return result;
}

}  // namespace Engine
