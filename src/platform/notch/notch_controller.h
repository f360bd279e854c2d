#pragma once
/// The notch simulator: switched on through the preference store, it shows a fake notch
/// of a chosen device model on the left or right edge and makes UIAdapterUtil compute the
/// insets for that model, so layouts can be tried without such a phone. The fake notch
/// and the inset strip are described here as sizes, anchors and an enabled flag, which
/// the UI root's images take on.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"

namespace DataProperty {
class Data;
}

class REFLECTED NotchController {
public:
    enum class REFLECTED State { Show = 1, Hide = 2 };
    enum class REFLECTED Dir { Left = 1, Right = 2 };

    bool flag = false;
    ::NotchController::State state = State::Show;
    std::optional<std::string> notchMode;
    ::NotchController::Dir dir = Dir::Right;
    float height = 550;
    bool isShowOther = false;
    HIDDEN eng::OrderedMap<std::string, std::shared_ptr<DataProperty::Data>> bangSizeDic;

    // What the two images show.
    bool objectActive = false;       ///< The simulator's scene object.
    bool bangEnabled = true;         ///< The fake notch image.
    bool bangOffsetEnabled = false;  ///< The inset strip image.
    eng::Vec2 bangSize, bangOffsetSize;
    eng::Vec2 anchor{1, 0.5f};  ///< Anchors and pivot of both images.

    /// The simulator of the UI root, when one was created.
    static NotchController *Current();

    NotchController();
    ~NotchController();
    NotchController(const NotchController &) = delete;
    NotchController &operator=(const NotchController &) = delete;

    /// The creation steps: the model table, then the stored state.
    void Awake();
    /// Activates the simulator's object exactly when "THE_NOTCH_ACTIVE" is above 0.
    void IsOpenObj();
    void InitDic();
    void OnLoadSave();
    void SetTestState();
    void SetNotchSize();
    void SetBangDir();
    void SetBangState();
    void SaveNotchSetting(bool isActive);
    void SetIsShowOther() { bangOffsetEnabled = isShowOther; }
    std::vector<std::string> GetNotchConfig() const;
    /// Disabling saves the simulator as off for the next start.
    void OnDisable() { SaveNotchSetting(false); }

private:
    std::optional<std::string> FirstModel() const;
};
