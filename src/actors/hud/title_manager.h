#pragma once
/// A character's head-up title holder: its name plate, titles and emoji, following the
/// character's world position.

#include <cstdint>

#include "engine/core/handle.h"
#include "engine/math/vector.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/transform.h"

class Actor;

enum class TitleType : std::int32_t {
    Title_PC = 1,
    Title_NPC = 2,
    Title_WorldEmoji = 3,
    Title_PCTitle = 4,
    Title_DrawCard_NPC = 5,
    Title_Goods = 6,
};

class TitleManager : public eng::Behaviour {
public:
    /// Parent of every title holder and life bar.
    static inline eng::Handle<eng::Transform> ActorTitleNode;

    eng::Vec3 worldPosition;

    void Init(eng::Handle<Actor> actor, float offsetX, float offsetY) {
        (void)actor, (void)offsetX, (void)offsetY;
    }
    void BindPosition(eng::Vec3 position) { worldPosition = position; }
    void CreateTitle(::TitleType titleType) { (void)titleType; }
    void DestroyTitle() {}
    void ShowEmoji(std::int32_t id, bool isVanish) { (void)id, (void)isVanish; }
    void HideEmoji() {}
    void RefreshName(float delayTime) { (void)delayTime; }
    void RefreshMilitaryRank(float delayTime) { (void)delayTime; }
    void IsShowMySelfSign(bool isShow) { (void)isShow; }
};
