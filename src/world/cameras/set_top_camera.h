#pragma once
/// Measures the ground bounds of a zone's map when the zone is entered; it sits on the
/// map root.

#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

class REFLECTED SetTopCamera : public eng::Behaviour {
public:
    void OnEnterZone();
};
