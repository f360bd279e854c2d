#pragma once
/// Components that fit backgrounds and canvases to the screen: a rectangle as high as the
/// UI root with its own aspect, a background that covers the screen at the reference
/// aspect, and a canvas scaler that matches width or height by the screen's shape.

#include "engine/math/vector.h"
#include "engine/time/routine.h"
#include "engine/ui/ui_behaviour.h"

/// After the first frame, takes the UI root's height and keeps its own aspect.
class REFLECTED FullScreen : public eng::UIBehaviour {
public:
    /// Use the launch scene's "UI Root".
    bool IsBeforeLogin = false;
    bool IsIPhoneXFullScreen = false;

    /// The new size for an own size and a root height, all in whole units.
    HIDDEN static eng::Vec2 FittedSize(eng::Vec2 own, float rootHeight);

protected:
    void Start() override { StartRoutine(FitAtEndOfFrame()); }

private:
    eng::Routine FitAtEndOfFrame();
};

/// Covers the whole screen at the reference aspect, in whichever direction the screen is
/// longer; sized again when the window is resized.
class REFLECTED UIBGScale : public eng::UIBehaviour {
public:
    /// Use the raw screen size rather than the size without the notch insets.
    bool IsIPhoneXFullScreen = false;
    bool IsBeforeLogin = false;

    /// The size for a screen and a reference resolution, in 32-bit float steps.
    HIDDEN static eng::Vec2 CoverSize(eng::Vec2 screen, eng::Vec2 reference);

protected:
    void Start() override;
    void Update() override;

private:
    void Fit();
    eng::Vec2 fittedScreen_;
};

/// Matches the canvas scaler's width (0) on screens narrower than the reference, else its
/// height (1); chooses again when the window changes shape.
class REFLECTED MibUIScale : public eng::UIBehaviour {
public:
    HIDDEN static float MatchFor(eng::Vec2 reference, eng::Vec2 screen);

protected:
    void Awake() override;
    void Update() override;

private:
    void Choose();
    eng::Vec2 chosenScreen_;
};
