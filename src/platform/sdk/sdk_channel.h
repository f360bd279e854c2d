#pragma once
/// The kind of SDK the client was built against: the phone SDKs, or the desktop stand-in
/// that answers from the settings file. SDKUtil.sdkChannel tells which one runs.

#include "engine/core/reflect_marks.h"

enum class REFLECTED SDKChannelEnum { None = 0, Desktop = 1, Android = 2, IOS = 3 };
