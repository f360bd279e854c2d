#pragma once
/// The start-up states, carried boxed by the event "SET_GAME_ENTRY_STATE" and shown by the
/// launch panel: the launcher, the start-up steps and the library patch raise them.

#include "engine/core/reflect_marks.h"

namespace GameEntry {

enum class REFLECTED GameEntryState {
    INIT_SDK = 1,
    INIT_GAME = 10,
    CHECK_ANDROID_PATCH = 101,
    DOWNLOADING_ANDROID_PATCH = 102,
    DECOMRESSING_ANDROID_PATCH = 103,
    GAME_START_STEP_1 = 201,
    GAME_START_STEP_2 = 202,
    UPDATE_SERVER_LIST = 203,
    PRELOAD_RES = 501,
};

}  // namespace GameEntry
