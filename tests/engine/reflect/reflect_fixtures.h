#pragma once
/// Marked types for the registry's tests: the build reflects this folder like any source
/// folder, so these entries come from the generator.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/handle.h"
#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"

namespace fixture {

enum class REFLECTED Mood { Calm = 1, Angry = 5 };

struct REFLECTED Point {
    float x = 0, y = 0, z = 0;

    Point() = default;
    Point(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}

    float length() const;
};

struct REFLECTED Info {
    std::string label;
    Point cPos;
    std::vector<Point> path;
    Mood mood = Mood::Calm;
};

/// A scene entity with every kind of member.
class REFLECTED Gadget : public eng::Entity {
public:
    int count = 0;
    const int limit = 10;
    double ratio = 0.5;
    std::int64_t big = 0;
    std::string title;
    Info info;
    std::vector<int> numbers;
    eng::OrderedMap<std::string, int> scores;
    std::optional<int> maybe;
    std::vector<std::uint8_t> bytes;
    eng::Handle<Gadget> partner;
    eng::Callback<void(int)> onChanged;
    eng::Value anything;
    static int created;
    static constexpr const char *kKind = "gadget";

    std::function<void()> hook;  // a callback, as eng::Callback is
    int *raw = nullptr;          // not convertible
    HIDDEN int secret = 7;

    /// A property: scripts see a field.
    float volume() const { return volume_; }
    void volume(float v) { volume_ = v < 0 ? 0 : v; }
    /// A read-only property.
    std::string summary() const;

    int Add(int a, int b = 10) const { return a + b + count; }
    std::string Add(const std::string &a, const std::string &b) const { return a + b; }
    /// Out parameters come back after the result.
    bool Split(int value, int &half, std::string &text) const;
    void Touch() { ++count; }
    eng::Handle<Gadget> Partner() const { return partner; }
    Gadget *Self() { return this; }
    void Pair(Gadget &other) { partner = &other; }
    void Fire(int v) {
        if (onChanged) onChanged(v);
    }
    static int Twice(int v) { return v * 2; }
    static std::string Join(std::vector<std::string> parts, std::string separator = ",");
    int Sum(const std::vector<int> &values) const;
    void Remember(eng::Callback<int(int, int)> fn) { combine = std::move(fn); }
    int Combine(int a, int b) const { return combine ? combine(a, b) : -1; }
    void SetMood(Mood m) { info.mood = m; }
    Point Offset(Point p, float dx) const { return Point(p.x + dx, p.y, p.z); }

    /// Marked: properties whatever the case, the constness or a missing getter.
    PROPERTY bool IsFull() const { return count >= limit; }
    PROPERTY int Reads() { return ++reads; }
    PROPERTY void Target(int v) { target = v; }
    int target = 0;
    int reads = 0;
    /// Scripts know it by another name.
    SCRIPT_NAME(Answer) int Reply() const { return 42; }
    /// A template with an overload by class name, and one without: the report lists it.
    template <class T>
    std::string Kind() const {
        return typeid(T).name();
    }
    std::string Kind(const std::string &className) const { return className; }
    template <class T>
    int Typed() const {
        return sizeof(T);
    }

    HIDDEN void Internal() {}
    void Later(std::function<void()> fn) { hook = std::move(fn); }
    void Queue(std::deque<int>) {}  // not convertible: listed in the report

private:
    float volume_ = 1;
    eng::Callback<int(int, int)> combine;
};

/// Derived, with a member hidden by the same name in the base.
class REFLECTED Widget : public Gadget {
public:
    int depth = 3;
    int Add(int a) const { return a * 100; }
};

/// Derived but not marked: scripts see it as the nearest marked class.
class Plain : public Widget {};

/// A class that cannot be copied: held by shared_ptr.
class REFLECTED Ledger {
public:
    Ledger() = default;
    explicit Ledger(int start) : total(start) {}
    Ledger(const Ledger &) = delete;
    Ledger &operator=(const Ledger &) = delete;

    int total = 0;
    void Deposit(int amount) { total += amount; }
};

}  // namespace fixture

namespace fixture {

/// A template base that is not marked, holding what its marked derived template exposes.
template <class T>
class KeeperBase : public eng::Entity {
public:
    static void Inst(eng::Handle<T>) {}
    int kept = 0;
};

/// A marked class template: each specialization used as a base is registered by name.
template <class T>
class REFLECTED Keeper : public KeeperBase<T> {
    using Base = KeeperBase<T>;

public:
    using Base::Inst;
    static eng::Handle<T> Inst() { return eng::Handle<T>(current); }
    int Level() const { return level; }
    int level = 1;
    static inline T *current = nullptr;
};

class REFLECTED Clock : public Keeper<Clock> {
public:
    int hour = 0;
};

}  // namespace fixture

namespace fixture {

struct REFLECTED Plate {
    int width = 0;
};

/// Polymorphic over a plain base: the base's fields do not sit at the start.
struct REFLECTED Sign : public Plate {
    virtual ~Sign() = default;
    std::string text;
};

}  // namespace fixture
