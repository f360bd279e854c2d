#pragma once
/// Marked components for the loader tests: every kind of stored field, and hooks that
/// write to the engine tests' journal.

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/data_asset.h"
#include "engine/content/event.h"
#include "engine/core/reflect_marks.h"
#include "engine/engine_fixture.h"
#include "engine/math/color.h"
#include "engine/math/curve.h"
#include "engine/math/vector.h"
#include "engine/scene/transform.h"

namespace contenttest {

/// A data asset: read from ".asset" files through the registry, or handed out by a test's
/// asset loader.
class REFLECTED Key : public eng::DataAsset {
public:
    std::string cut;
};

struct REFLECTED Hinge {
    std::string label;
    eng::Handle<eng::Object> target;
    float angle = 0;
};

enum class REFLECTED Swing { Inward, Outward };

class REFLECTED Door : public enginetest::Recorder {
public:
    float speed = 1;
    int steps = 0;
    bool locked = false;
    std::string label;
    Swing swing = Swing::Inward;
    eng::Vec3 offset;
    eng::Color tint;
    eng::Curve curve;
    eng::Gradient gradient;
    std::vector<Hinge> hinges;
    std::vector<std::string> tags;
    eng::Handle<eng::Object> frame;
    eng::Handle<Door> twin;
    eng::Handle<eng::Transform> pivot;
    eng::Handle<eng::Object> outside;
    std::shared_ptr<Key> key;
    eng::Event<int> onOpen;

    HIDDEN float speedAtAwake = -1;
    HIDDEN int opened = 0;

    void Open(int times) { opened += times; }
    void Slam() { opened = -1; }

protected:
    void Awake() override {
        speedAtAwake = speed;
        Recorder::Awake();
    }
};

/// A second kind, to test references to components of a class.
class REFLECTED Bell : public enginetest::Recorder {
public:
    int rings = 0;
    void Ring() { ++rings; }
};

}  // namespace contenttest
