#pragma once
/// A marked class whose static members take each kind of value that the bindings convert
/// from a script: numbers of every width, texts, enumerations, lists, maps, optional
/// values, records, object handles, protocol messages (as their wire bytes) and
/// callbacks. The fuzz pass calls them with values of the wrong kind and size.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"
#include "engine/math/vector.h"
#include "engine/scene/object.h"
#include "protocol/share_model.h"

enum class REFLECTED ProbeKind { Low = 1, High = 9 };

struct REFLECTED ProbeRecord {
    std::string label;
    eng::Vec3 where;
    std::vector<int> numbers;
    ProbeKind kind = ProbeKind::Low;
};

class REFLECTED ArgumentProbe {
public:
    static std::int32_t Int(std::int32_t v) { return v; }
    static std::uint8_t Byte(std::uint8_t v) { return v; }
    static std::int64_t Long(std::int64_t v) { return v; }
    static std::uint32_t Unsigned(std::uint32_t v) { return v; }
    static float Float(float v) { return v; }
    static double Double(double v) { return v; }
    static bool Bool(bool v) { return v; }
    static std::string Text(const std::string &v) { return v; }
    static int Kind(ProbeKind kind) { return int(kind); }
    static std::size_t Numbers(const std::vector<int> &v) { return v.size(); }
    static std::size_t Texts(const std::vector<std::string> &v) { return v.size(); }
    static std::size_t Nested(const std::vector<std::vector<float>> &v) { return v.size(); }
    static std::size_t Scores(const eng::OrderedMap<std::string, int> &m) { return m.size(); }
    static std::size_t Keyed(const eng::OrderedMap<int, std::string> &m) { return m.size(); }
    static int Maybe(std::optional<int> v) { return v.value_or(-1); }
    static bool Anything(const eng::Value &v) { return v.is_null(); }
    static float Length(eng::Vec3 v) { return v.magnitude(); }
    static std::string Label(const ProbeRecord &record) { return record.label; }
    static std::size_t Records(const std::vector<ProbeRecord> &records) { return records.size(); }
    static std::string Named(eng::Handle<eng::Object> object) { return object ? object->name : ""; }
    static std::string UnitName(const Message::Model::UnitInfo &info) { return info.Name(); }
    static int Call(std::function<int(int)> fn, int v) { return fn ? fn(v) : -1; }
    static std::string Many(int a, const std::string &b, float c, bool d, ProbeKind e) {
        return std::to_string(a) + b + std::to_string(c) + (d ? "t" : "f") + std::to_string(int(e));
    }
    static std::int64_t Defaulted(int a, int b = 7) { return std::int64_t(a) + b; }
    static int Split(int value, int &half) {
        half = value / 2;
        return value % 2;
    }
};
