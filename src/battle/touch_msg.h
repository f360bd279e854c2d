#pragma once
/// The battle's target touch reads the input manager's touch record.

#include "platform/debug/touch_msg.h"
