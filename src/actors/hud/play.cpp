/*
 * Runs one emoticon row on a child image. Awake looks up the image and the table, Start then asks
 * for an endless play, and PlayEmoticon::PlayFrames builds the frame sequence and leaves it in
 * seq.
 */
#include "actors/hud/play.h"

#include "actors/hud/play_emoticon.h"
#include "core/tables/data.h"
#include "core/tables/data_list.h"
#include "core/tables/data_list_manager.h"
#include "engine/animation/tween.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"

void Play::Awake() {
    if (auto child = transform()->Find("Dialog_Image/Image_Emoticon"))
        emoticon = child->object()->GetComponent<eng::UIImage>();
    emoData = DataProperty::DataListManager::Inst().GetDataList("DynamicEmoticon");
    // Fully transparent until a play begins; a finite play fades in from here during its first
    // step.
    if (emoticon) {
        eng::Color c = emoticon->color();
        c.a = 0;
        emoticon->color(c);
    }
}

float Play::PlayEnoricon(bool infiniteLoop) {
    if (infiniteLoop && emoticon) {
        eng::Color c = emoticon->color();
        c.a = 1;
        emoticon->color(c);
    }
    if (seq) seq->Kill();
    auto row = emoData ? emoData->Get("1_glasses") : nullptr;
    if (!row) return 0;
    float perStep = row->GetFloat("Per_Time");
    int n = PlayEmoticon::PlayFrames(seq, emoticon, *row, "emoticon", "emoticon_1_glasses_", perStep,
                                     infiniteLoop);
    // With Per_Time 0.1, five frames and Loop 2 this gives 0.1 * 5 * 2 + 0.2 = 1.2 seconds.
    return perStep * float(n) * float(row->GetInt("Loop")) + 0.2f;
}
