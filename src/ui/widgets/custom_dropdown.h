#pragma once
/// The game's drop-down list, built from a stored template: a button area, a list panel of
/// prepared option items, and an invisible full-screen mask made at run time that closes
/// the list when the player taps outside it. The open list sorts above the rest of its
/// panel; opening and closing may scale and fade; interface sounds play. The scripts open,
/// close and choose, and hear the chosen index.

#include <memory>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/handle.h"
#include "engine/math/vector.h"
#include "engine/scene/object.h"
#include "engine/ui/ui_behaviour.h"

namespace eng {
class GraphicRaycaster;
class RectTransform;
class Tween;
class UIImage;
}  // namespace eng

class CustomDropdownItem;
class UIDepth;

class REFLECTED CustomDropdown : public eng::UIBehaviour {
public:
    static constexpr const char *kMaskName = "_DropDownMask";
    static constexpr float kMaskSize = 10000;

    /// Close the list after an option is tapped.
    bool isSelectAndHide = true;
    /// The list panel; its option items are found under it.
    eng::Handle<eng::Object> dropdownPanel;
    eng::Callback<void(int)> onValueChanged;
    eng::Callback<void()> onHide;
    /// Animate opening and closing.
    bool IsUIAnimation = false;
    /// Sorting order while closed (the template's depth replaces it) and while open.
    int mOrder = 1;
    int maxOrder = 29;

    /// Opens a closed list and closes an open one, as a tap does.
    void ChangeVisible();
    /// Collects the active option items under the list panel, in hierarchy order.
    void UpdateDropdownOption();
    /// Unselects the current option and goes back to index 0.
    void ResetCurSelect();
    /// Chooses an option without a tap; kept for creation time when no options exist yet.
    void SetCurSelected(int index);

    HIDDEN void SetVisible(bool visible, bool byClick);
    HIDDEN void OnClickMask(eng::Handle<eng::Object> sender);
    HIDDEN void OnOptionSelected(int index, bool byClick);
    HIDDEN void SetItemActive(bool active);
    HIDDEN void OnSetDepth(int order);
    /// These start the opening and the closing animation.
    HIDDEN void OnShowAnimDone();
    HIDDEN void OnHideAnimDone();

    HIDDEN int currentIndex() const { return curSelectedIndex; }
    HIDDEN const std::vector<eng::Handle<CustomDropdownItem>> &optionItems() const { return options; }
    HIDDEN eng::Handle<eng::RectTransform> mask() const { return maskRect; }

protected:
    void Awake() override;

private:
    void OnFadeInComplete();
    void OnFadeOutComplete();
    void KillFade();

    eng::Handle<eng::RectTransform> maskRect;
    std::vector<eng::Handle<CustomDropdownItem>> options;
    int curSelectedIndex = 0;
    int delaySetIndex = -1;
    eng::Handle<eng::GraphicRaycaster> mGraphic;
    eng::Handle<UIDepth> mDepth;
    eng::Handle<eng::UIImage> tempImage;
    std::shared_ptr<eng::Tween> tween;
    eng::Vec3 tempScale{1, 0, 1};
};

class REFLECTED CustomDropdownItem : public eng::UIBehaviour {
public:
    /// Position in the dropdown's options, -1 until collected.
    int index = -1;
    /// The object whose click chooses the option.
    eng::Handle<eng::Object> raycastObject;
    /// The option takes part in the list; selecting and unselecting write it too.
    bool isActiveItem = false;
    eng::Callback<void(int, bool)> onOptionSelected;

    /// Script functions called on selection and unselection; a new one replaces the old.
    void SetSelectedCallback(eng::Callback<void()> func) { onSelectedLuaFunc = std::move(func); }
    void SetUnselectedCallback(eng::Callback<void()> func) { onUnselectedLuaFunc = std::move(func); }
    void OnSelect();
    void OnUnselect();
    /// Releases both script functions; also runs when the item is destroyed.
    void OnDestroy() override;

    HIDDEN bool selected() const { return isSelected; }

protected:
    void Awake() override;

private:
    void OnClickRaycast(eng::Handle<eng::Object> sender);
    void ShowSelected(bool on);

    eng::Callback<void()> onSelectedLuaFunc, onUnselectedLuaFunc;
    eng::Handle<eng::Object> selectedNode, unselectedNode;
    bool isSelected = false;
};
