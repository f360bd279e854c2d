#pragma once
/// The registry of shown characters by instance id per kind. So far it holds the flag
/// that a reconnect sets, so that the next region broadcast re-places the other players.

#include "core/singleton/singleton.h"
#include "engine/core/reflect_marks.h"

class REFLECTED CharacterManager : public core::Singleton<CharacterManager> {
public:
    /// Set after a reconnect; the next region broadcast clears it.
    bool isReconnectRefresh = false;
};
