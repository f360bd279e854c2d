#pragma once
/// The base of UI components: hooks for rectangle size changes and parent changes, and the
/// active test that the toolkit uses throughout.

#include "engine/scene/behaviour.h"

namespace eng {

class RectTransform;

class REFLECTED UIBehaviour : public Behaviour {
public:
    /// Active in the hierarchy and enabled.
    virtual bool IsActive() const { return isActiveAndEnabled(); }
    /// The object's rectangle, added when it has none.
    HIDDEN RectTransform &rectTransform() const;

    /// The rectangle's size changed.
    HIDDEN virtual void OnRectTransformDimensionsChange() {}

protected:
    UIBehaviour() = default;
};

}  // namespace eng
