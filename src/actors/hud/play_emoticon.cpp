#include "actors/hud/play_emoticon.h"

#include <vector>

#include "core/tables/data.h"
#include "core/tables/data_list.h"
#include "core/tables/data_list_manager.h"
#include "engine/animation/tween.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "ui/ui.h"

namespace {

std::vector<std::string> Frames(const DataProperty::Data &row) {
    std::vector<std::string> frames;
    std::string queue = row.GetString("Queue");
    if (!queue.empty()) {
        std::size_t start = 0;
        for (std::size_t at; (at = queue.find(',', start)) != std::string::npos; start = at + 1)
            frames.push_back(queue.substr(start, at - start));
        frames.push_back(queue.substr(start));
        return frames;
    }
    for (int i = 1; i <= row.GetInt("Total"); ++i) frames.push_back(std::to_string(i));
    return frames;
}

void SetAlpha(const eng::Handle<eng::UIImage> &image, float alpha) {
    if (!image) return;
    eng::Color c = image->color();
    c.a = alpha;
    image->color(c);
}

}  // namespace

void PlayEmoticon::Awake() {
    if (auto child = transform()->Find("Image_Emoticon"))
        emoticon = child->object()->GetComponent<eng::UIImage>();
    emoData = DataProperty::DataListManager::Inst().GetDataList("DynamicEmoticon");
}

int PlayEmoticon::PlayFrames(std::shared_ptr<eng::Sequence> &sequence, const eng::Handle<eng::UIImage> &image,
                             const DataProperty::Data &row, const std::string &atlas,
                             const std::string &prefix, float perStep, bool infiniteLoop) {
    if (sequence && (sequence->IsActive() || sequence->IsPlaying())) sequence->Kill();
    sequence = eng::Tweens::NewSequence();
    auto frames = Frames(row);
    if (image && !frames.empty()) UI::UpdateSpriteImage(image, atlas, prefix + frames.front());
    for (const auto &frame : frames) {
        std::string sprite = prefix + frame;
        sequence->Append(eng::Tweens::Fade(image, 1, perStep));
        // The frame change is a step of the sequence rather than the fade's completion: a
        // nested tween completes once, so a looping play would stop changing frames after
        // its first pass, while the sequence's own steps run again on every pass.
        sequence->AppendCallback([image, atlas, sprite] {
            if (image) UI::UpdateSpriteImage(image, atlas, sprite);
        });
    }
    sequence->SetLoops(infiniteLoop ? -1 : row.GetInt("Loop"));
    return int(frames.size());
}

float PlayEmoticon::Play(std::int32_t emojiId, bool infiniteLoop) {
    if (infiniteLoop) SetAlpha(emoticon, 1);
    auto row = emoData ? emoData->Get(emojiId) : nullptr;
    // Ids come from the server: one the table does not know plays nothing.
    if (!row) return 0;
    float perStep = row->GetFloat("Pre_Time");
    int n = PlayFrames(seq, emoticon, *row, "emoji", "emoji_emoticon_" + row->GetString("Img_Name") + "_",
                       perStep, infiniteLoop);
    return perStep * float(n) * float(row->GetInt("Loop")) + 0.2f;
}
