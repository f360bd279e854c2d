#pragma once
/// The title holder of a character shown in a zone: a UI widget on the shared actor-title
/// node that keeps the character's head-up titles (name plate, nickname title, world
/// emoji, NPC, goods and draw-card plates), follows the character on the screen, hides the
/// titles when the character is off screen or behind the camera, and shrinks with the
/// camera distance. The character creates and destroys it.

#include <cstdint>
#include <string>

#include "actors/hud/base_title.h"
#include "engine/scene/object.h"

namespace eng {
class Transform;
}
class Title_PC;
class Title_NPC;
class Title_NickName;
class Title_DrawCard_NPC;
class Title_Goods;
class Title_WorldEmoji;
class UIDepth;

enum class REFLECTED TitleType : std::int32_t {
    Title_PC = 1,
    Title_NPC = 2,
    Title_WorldEmoji = 3,
    Title_PCTitle = 4,
    Title_DrawCard_NPC = 5,
    Title_Goods = 6,
};

class REFLECTED TitleManager : public BaseTitle {
public:
    /// Parent of every title holder and life bar: "Title/ActorTitle" under the UI root.
    HIDDEN static inline eng::Handle<eng::Transform> ActorTitleNode;
    HIDDEN static inline eng::Handle<eng::Transform> ActorEmojiNode;
    /// Parent of the own player's holder.
    HIDDEN static inline eng::Handle<eng::Transform> PlayerTitleNode;
    HIDDEN static inline eng::Handle<eng::Transform> TitlePosRect;
    static inline const std::string kTemplateFolder = "UI/Widget/PlayerHud/";
    static constexpr std::int32_t uiDepthOrder = 3;

    HIDDEN eng::Handle<Title_PC> titlePc;
    HIDDEN eng::Handle<Title_NPC> titleNpc;
    HIDDEN eng::Handle<Title_NickName> titleNickName;
    HIDDEN eng::Handle<Title_DrawCard_NPC> titleDrawCardNpc;
    HIDDEN eng::Handle<Title_Goods> titleGoods;
    HIDDEN eng::Handle<Title_WorldEmoji> titleEmoji;
    HIDDEN eng::Handle<eng::Transform> mPcTitleNode, mNpcTitleNode, mNickNameNode, mEmojiNode;
    HIDDEN eng::Handle<UIDepth> uiDepth;

    HIDDEN static void InitRootNode(eng::Handle<eng::Transform> root);
    void CreateTitle(::TitleType titleType);
    /// The template "UI/Widget/PlayerHud/<name>" under node, transform reset; its T.
    template <class T>
    HIDDEN eng::Handle<T> CreateTitleObj(const std::string &name, eng::Handle<eng::Transform> node);
    void AddUIDepth();
    void DestroyTitle();

    void SetNPCTitleVisible(bool isShow);
    void SetNPCTitleTaskTipsState();
    void ShowEmoji(std::int32_t id, bool isVanish);
    void HideEmoji();
    void RefreshName(float delayTime);
    void RefreshGuildName(float delayTime);
    void RefreshMilitaryRank(float delayTime);
    void IsShowMySelfSign(bool isShow);
    void SetNameColor(std::int32_t quality);
    void OnShowEffect(const std::string &effectName);
    void UpdateJobImage(const std::string &atlas, const std::string &imageName);

    void OnAwake() override;
    void BindPosition(eng::Vec3 position) override;
    void OnLateUpdate() override;

private:
    void SetTitleNodeVisible();
    void SetTitleScaleByTargetDis();
    eng::Handle<eng::Object> CreateTitleObject(const std::string &name, eng::Handle<eng::Transform> node);
};

template <class T>
eng::Handle<T> TitleManager::CreateTitleObj(const std::string &name, eng::Handle<eng::Transform> node) {
    auto created = CreateTitleObject(name, node);
    return created ? created->GetComponent<T>() : eng::Handle<T>();
}
