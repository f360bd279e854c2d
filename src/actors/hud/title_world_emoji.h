#pragma once
/// The world emoji over a character: a pop-up of an emoticon that either loops until it
/// is replaced or hidden, or plays its passes and vanishes. It moves with its title holder,
/// and when the holder goes while it pops, it finishes under the UI root first.

#include <cstdint>
#include <memory>

#include "actors/hud/base_title.h"

namespace eng {
class CanvasGroup;
class RectTransform;
class Sequence;
}  // namespace eng
namespace DataProperty {
class Data;
}
class PlayEmoticon;

class REFLECTED Title_WorldEmoji : public BaseTitle {
public:
    HIDDEN eng::Handle<eng::CanvasGroup> group;
    HIDDEN eng::Handle<eng::RectTransform> dynamicNodeRec;
    HIDDEN eng::Handle<PlayEmoticon> m_playEmoticon;
    HIDDEN std::shared_ptr<eng::Sequence> seq;
    bool canDestroy = false;
    HIDDEN std::shared_ptr<DataProperty::Data> mData;

    void OnAwake() override;
    void OnLateUpdate() override {}
    void AddEmoji(std::int32_t id, bool isVanish);
    void ShowEmoji(std::int32_t id, bool isVanish);
    void Show();
    void Show(float time);
    void HideEmoji();
    void AddStoryPlotEmoji(std::int32_t id);
    void ShowStoryPlotEmoji(std::int32_t id);
    void Clean();

private:
    void KillShow();
};
