#pragma once
/// Touch feedback of controls: a button that shrinks while pressed (its hit area kept as
/// large as the unpressed button) and may add a click effect on release; a tab toggle whose
/// chosen part slides into place with a glow beside it; and the invisible graphic that
/// serves as a hit area where a control has no image.

#include "engine/core/handle.h"
#include "engine/math/vector.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/routine.h"
#include "engine/ui/graphic.h"

namespace eng {
class RectTransform;
}  // namespace eng

/// Draws nothing (its mesh is always empty) and only receives pointer hits.
class REFLECTED NoDrawingRayCast : public eng::Graphic {
public:
    NoDrawingRayCast() = default;

protected:
    void OnPopulateMesh(eng::VertexHelper &vh) override { vh.Clear(); }
};

class REFLECTED UIButtonClickAnim : public eng::UIBehaviour {
public:
    enum class REFLECTED ButtonClickAnimType { NORMAL = 1, NORMAL_EFFECT = 2 };
    enum class REFLECTED ButtonEffectSize {
        BIG_BLUE = 1,
        SMALL_BLUE = 2,
        SMALL_ORANGE = 3,
        Big_ORANGE = 4,
        Rhombus_Blue = 5,
        Rhombus_Red = 6,
    };

    float clickScale = 0.9f;
    ButtonEffectSize btnEffSize = ButtonEffectSize::BIG_BLUE;

    /// Takes the current scale as the rest scale.
    void RefreshDefaultValue();
    void SetButtonAnimType(ButtonClickAnimType type) { animType = type; }
    /// A grey button ignores presses and releases.
    void SetButtonIsGray(bool gray) { isGray = gray; }
    void OnDown(eng::Handle<eng::Object> sender);
    void OnUp(eng::Handle<eng::Object> sender);

    /// The UI effect a size adds on release; empty for none.
    static const char *EffectName(ButtonEffectSize size);

    HIDDEN bool pressed() const { return isDown; }

protected:
    void Awake() override;
    /// Hiding the button ends the frame's wait early: it comes back at rest.
    void OnDisable() override;

private:
    void ResetLocalScale();
    void ShowBtnClickEffect();
    eng::Routine ResetAtEndOfFrame();

    eng::Handle<eng::RectTransform> rectTransform_;
    eng::Handle<eng::Graphic> graphic;
    eng::Vec3 originLocalScale{1, 1, 1};
    eng::Vec4 originalRaycastPadding;
    eng::Wait waitEndFrame = eng::EndOfFrame();
    int touchDownFrameCount = -1;
    ButtonClickAnimType animType = ButtonClickAnimType::NORMAL;
    bool isGray = false;
    bool isDown = false;
    /// A one-frame tap whose reset waits for the end of the frame.
    bool resetPending_ = false;
};

class REFLECTED UIToggleChooseAnim : public eng::UIBehaviour {
public:
    enum class REFLECTED ToggleType { Left = 1, Right = 2 };

    /// The part that slides into place when the toggle is chosen.
    eng::Handle<eng::Transform> selectedNode;

    void OnValueChange(bool isOn);
    /// Whether toggle changes drive the animation.
    void IsBindOnValueChange(bool bind) { isBindOnValueChange = bind; }
    /// The chosen look, without the binding test.
    void OnShowAnim();
    /// The rest look.
    void OnHideAnim();

    HIDDEN void SetToggleType(ToggleType type) { toggleType = type; }
    /// Takes the node's rest position; warns when the template left it unset.
    HIDDEN void ResetState();
    HIDDEN void ResetEffPos() { effPos = {}; }
    HIDDEN void ShowToggleChoosedEffect();
    HIDDEN eng::Handle<eng::Object> lastLeftEffect() const { return effect; }

    static constexpr const char *kGlowEffect = "Eff_Ui_Common_biaoqian";

protected:
    void Awake() override;

private:
    eng::Handle<eng::RectTransform> rectTransform_;
    eng::Vec3 originLocalPosition;
    eng::Vec3 effPos;
    eng::Vec3 effScale{1, 1, 1};
    bool isBindOnValueChange = true;
    eng::Handle<eng::Object> effect;
    ToggleType toggleType = ToggleType::Left;
};
