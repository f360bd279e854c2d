/*
 * Shows an emoticon over its target in one of two ways: a looping one appears at once and stays, a
 * passing one runs through a tween sequence timed by the value that Play returns. The Add methods
 * kill the running sequence before they start another, so two never drive the same scale and
 * alpha. Clean either destroys the object on the spot or leaves that to the end of the sequence.
 */
#include "actors/hud/title_world_emoji.h"

#include "actors/actor.h"
#include "actors/hud/plate_tools.h"
#include "actors/hud/play_emoticon.h"
#include "actors/records/actor_info.h"
#include "core/tables/data_list_manager.h"
#include "engine/animation/tween.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "ui/ugui_root.h"

// The group starts transparent, so nothing is seen until one of the Show methods runs.
void Title_WorldEmoji::OnAwake() {
    group = object()->GetComponent<eng::CanvasGroup>();
    if (group) group->alpha(0);
    if (auto node = transform()->Find("DynamicEmoji")) {
        dynamicNodeRec = node->object()->GetComponent<eng::RectTransform>();
        m_playEmoticon = node->object()->GetComponent<PlayEmoticon>();
    }
}

void Title_WorldEmoji::KillShow() {
    if (seq) seq->Kill();
    seq.reset();
}

// Raises the emoticon above what already stands over the name: 50 for a title and 50 for a guild
// name in scene type 5, so a titled guild member there gets 100. The height is worked out from
// zero on each call and does not add up.
void Title_WorldEmoji::AddEmoji(std::int32_t id, bool isVanish) {
    KillShow();
    float y = 0;
    if (target && target->mInfo && target->mInfo->titleId != 0) y += 50;
    if (target && hud::SceneType() == 5)
        if (auto player = std::dynamic_pointer_cast<PlayerInfo>(target->mInfo);
            player && !player->guildName.empty())
            y += 50;
    if (dynamicNodeRec) dynamicNodeRec->anchoredPosition({0, y});
    ShowEmoji(id, isVanish);
}

// A vanishing emoticon uses the value from Play as its pause, while a looping one has no sequence
// at all, which Clean relies on.
void Title_WorldEmoji::ShowEmoji(std::int32_t id, bool isVanish) {
    if (!m_playEmoticon) return;
    if (isVanish) {
        Show(m_playEmoticon->Play(id, false));
    } else {
        m_playEmoticon->Play(id, true);
        Show();
    }
}

void Title_WorldEmoji::Show() {
    if (group) group->alpha(1);
    transform()->localScale({1, 1, 1});
}

// Grows for 0.3 s, waits, swells for 0.1 s and shrinks for 0.3 s: a time of 2 ends after 2.7 s.
// The fade-out starts with the swell and lasts 0.2 s, so the emoticon is already transparent 0.1 s
// into the shrink.
void Title_WorldEmoji::Show(float time) {
    if (group) group->alpha(0);
    transform()->localScale({0, 0, 0});
    auto self = eng::Handle<Title_WorldEmoji>(this);
    auto grow = eng::Tweens::Scale(transform(), {1, 1, 1}, 0.3f);
    grow->SetEase(eng::Ease::OutBack);
    grow->OnStart([self] {
        if (self && self->group) eng::Tweens::Fade(self->group, 1, 0.4f);
    });
    auto swell = eng::Tweens::Scale(transform(), {1.1f, 1.1f, 1.1f}, 0.1f);
    swell->SetEase(eng::Ease::OutQuad);
    swell->OnStart([self] {
        if (self && self->group) eng::Tweens::Fade(self->group, 0, 0.2f);
    });
    auto shrink = eng::Tweens::Scale(transform(), {0, 0, 0}, 0.3f);
    shrink->SetEase(eng::Ease::OutQuad);
    seq = eng::Tweens::NewSequence();
    seq->Append(grow);
    // The pause is a step of its own: a tween nested in a sequence begins, and runs its
    // start callback, where its delay begins, which would start the fade-out right after
    // the growth instead of after the play time.
    seq->AppendInterval(time);
    seq->Append(swell);
    seq->Append(shrink);
    // The object outlives its pop-up and can be used again, unless Clean has set canDestroy in the
    // meantime.
    seq->OnComplete([self] {
        if (self && self->canDestroy) eng::Object::Destroy(self->object());
    });
}

void Title_WorldEmoji::HideEmoji() {
    if (group) group->alpha(0);
    transform()->localScale({0, 0, 0});
}

void Title_WorldEmoji::AddStoryPlotEmoji(std::int32_t id) {
    KillShow();
    ShowStoryPlotEmoji(id);
}

void Title_WorldEmoji::ShowStoryPlotEmoji(std::int32_t id) {
    mData = DataProperty::DataListManager::Inst().GetData("DynamicEmoticon", id);
    if (m_playEmoticon) Show(m_playEmoticon->Play(id, false));
}

// A looping or finished emoticon has no playing sequence, so no completion callback would come to
// destroy it; it is destroyed here.
void Title_WorldEmoji::Clean() {
    if (!seq || !seq->IsPlaying()) {
        eng::Object::Destroy(object());
        return;
    }
    canDestroy = true;
    auto root = eng::Object::FindComponent<UGUIRoot>();
    if (root && root->RootContainer) transform()->SetParent(root->RootContainer->transform(), true);
}
