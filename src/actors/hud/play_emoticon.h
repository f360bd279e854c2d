#pragma once
/// A frame-by-frame emoticon from the table "DynamicEmoticon": the image steps through the
/// row's frames, looping endlessly or a set number of passes.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

namespace eng {
class Sequence;
class UIImage;
}  // namespace eng
namespace DataProperty {
class Data;
class DataList;
}  // namespace DataProperty

class REFLECTED PlayEmoticon : public eng::Behaviour {
public:
    HIDDEN std::shared_ptr<DataProperty::DataList> emoData;
    HIDDEN eng::Handle<eng::UIImage> emoticon;
    HIDDEN std::shared_ptr<eng::Sequence> seq;

    /// Starts the emoticon; seconds one finite play lasts, plus 0.2. An id the table does
    /// not know plays nothing and lasts 0.
    float Play(std::int32_t emojiId, bool infiniteLoop);

    /// The frame sequence of a row: its "Queue" frames, else 1 to "Total", on image with
    /// sprites atlas/prefix+frame, each step perStep seconds; returns the frame count.
    HIDDEN static int PlayFrames(std::shared_ptr<eng::Sequence> &sequence,
                                 const eng::Handle<eng::UIImage> &image, const DataProperty::Data &row,
                                 const std::string &atlas, const std::string &prefix, float perStep,
                                 bool infiniteLoop);

protected:
    void Awake() override;
};
