#pragma once
/// How a script-driven panel opens and closes: at once, with the scale tween, or with its
/// own "Opened" and "Closed" clips.

#include "engine/core/reflect_marks.h"

enum class REFLECTED UIAnimationMode { None = 0, PanelScale = 1, Customize = 2 };
