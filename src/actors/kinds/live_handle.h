#pragma once
/// Whether a handle names a live object, for handles whose class is only declared here
/// (the head-up and shading components belong to other subjects).

#include "engine/core/handle.h"

namespace ActorKinds {

template <class T>
bool IsLive(const eng::Handle<T> &handle) {
    return handle.generation() != 0 &&
           eng::detail::ResolveSlot(handle.slot(), handle.generation()) != nullptr;
}

}  // namespace ActorKinds
