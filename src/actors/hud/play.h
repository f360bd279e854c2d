#pragma once
/// Plays the emoticon row "1_glasses" in an endless loop from the moment it starts.

#include <memory>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

namespace eng {
class Sequence;
class UIImage;
}  // namespace eng
namespace DataProperty {
class DataList;
}

class REFLECTED Play : public eng::Behaviour {
public:
    HIDDEN std::shared_ptr<DataProperty::DataList> emoData;
    HIDDEN eng::Handle<eng::UIImage> emoticon;
    HIDDEN std::shared_ptr<eng::Sequence> seq, seq1;

    /// Seconds one finite play lasts, plus 0.2; 0 without the row.
    float PlayEnoricon(bool infiniteLoop);

protected:
    void Awake() override;
    void Start() override { PlayEnoricon(true); }
};
