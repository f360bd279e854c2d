#pragma once
/// The notch simulator on the UI root's child "UINotchMask": switched on through the
/// preference store, it shows a fake notch image ("Bang") of a chosen device model on the
/// left or right edge, optionally the strip of the whole inset ("Image_BangOffset"), and
/// makes UIAdapterUtil compute the insets for that model, so layouts can be tried without
/// such a phone.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"
#include "engine/render/sprite.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace DataProperty {
class Data;
}

class REFLECTED NotchController : public eng::Behaviour {
public:
    enum class REFLECTED State { Show = 1, Hide = 2 };
    enum class REFLECTED Dir { Left = 1, Right = 2 };

    bool flag = false;
    ::NotchController::State state = State::Show;
    std::optional<std::string> notchMode;
    ::NotchController::Dir dir = Dir::Right;
    /// Height of the fake notch, in UI units.
    float height = 550;
    bool isShowOther = false;
    /// The fake notch's picture.
    std::shared_ptr<eng::Sprite> sprite;
    HIDDEN eng::OrderedMap<std::string, std::shared_ptr<DataProperty::Data>> bangSizeDic;
    eng::Handle<eng::UIImage> bang, bangOffset;
    eng::Handle<eng::RectTransform> bangRect, bangOffsetRect;

    /// The simulator that was created last, while it lives.
    static eng::Handle<NotchController> Current();

    /// Activates the simulator's object exactly when "THE_NOTCH_ACTIVE" is above 0.
    void IsOpenObj();
    void InitDic();
    void OnLoadSave();
    void SetTestState();
    void SetNotchSize();
    void SetBangDir();
    void SetBangState();
    void SaveNotchSetting(bool isActive);
    void SetIsShowOther();
    void SetBangSprite();
    std::vector<std::string> GetNotchConfig() const;

protected:
    /// The two images, the model table, then the stored state.
    void Awake() override;
    /// Saves the simulator as off for the next start.
    void OnDisable() override { SaveNotchSetting(false); }

private:
    std::optional<std::string> FirstModel() const;
    /// The reference height of the canvas scaler above, else the UI root's.
    float ReferenceHeight() const;
};
