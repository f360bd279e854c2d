#pragma once
/// A button that shows the chosen option's text and image and opens a list of options from
/// its template. Choosing an option sets the value; the value event fires on every change,
/// from a tap or from code.

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/selectable.h"

namespace eng {

class UIImage;
class Sprite;
class Text;

struct REFLECTED DropdownOptionData {
    std::string text;
    HIDDEN std::shared_ptr<Sprite> image;
};

class REFLECTED Dropdown : public Selectable,
                           public IPointerClickHandler,
                           public ISubmitHandler,
                           public ICancelHandler {
public:
    /// The list shown while open; hidden while closed.
    Handle<RectTransform> templateRect;
    Handle<Text> captionText;
    Handle<UIImage> captionImage;
    std::vector<DropdownOptionData> options;
    Event<int> onValueChanged;

    int value() const { return value_; }
    void value(int index) { Set(index, true); }
    void SetValueWithoutNotify(int index) { Set(index, false); }
    void AddOptions(const std::vector<std::string> &texts);
    void ClearOptions();
    void RefreshShownValue();
    void Show();
    void Hide();
    bool isExpanded() const { return expanded_; }

    HIDDEN void OnPointerClick(PointerEventData &eventData) override;
    HIDDEN void OnSubmit(BaseEventData &eventData) override;
    HIDDEN void OnCancel(BaseEventData &eventData) override;

protected:
    void OnEnable() override;
    void OnDisable() override { Hide(); }

private:
    void Set(int index, bool notify);
    int value_ = 0;
    bool expanded_ = false;
};

}  // namespace eng
