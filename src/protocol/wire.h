#pragma once
/// The field-level rules of the message contract, in one place: when a field is written,
/// how it is sized, read, merged, compared, hashed and copied. Generated classes call
/// these once per field; included only by generated sources and the runtime.

#include <google/protobuf/io/coded_stream.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "protocol/message.h"

namespace protocol::wire {

using CodedIn = google::protobuf::io::CodedInputStream;
using CodedOut = google::protobuf::io::CodedOutputStream;

enum WireType : std::uint32_t { kVarint = 0, kFixed64 = 1, kLengthDelimited = 2, kFixed32 = 5 };

constexpr std::uint32_t MakeTag(std::uint32_t number, std::uint32_t wireType) {
    return number << 3 | wireType;
}

constexpr std::size_t VarintSize(std::uint64_t value) {
    std::size_t n = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++n;
    }
    return n;
}
constexpr std::size_t TagSize(std::uint32_t tag) { return VarintSize(tag); }

[[noreturn]] void Malformed(const char *what);

/// Reads a record's length and checks that the record fits where it stands.
void ReadLength(CodedIn &in, std::uint32_t &length);
/// Text arrives as UTF-8; an invalid sequence becomes U+FFFD and never fails the read.
void ReadText(CodedIn &in, std::string &value);
void ReadBytes(CodedIn &in, std::string &value);

/// Reads one length-delimited record into a message, within the nesting limit.
void ReadNested(CodedIn &in, IMessage &message);

/// The end of a field loop: tag 0 is the end only when the input or its limit ends there.
inline void CheckEnd(CodedIn &in) {
    if (!in.ConsumedEntireMessage()) Malformed("invalid tag (field number 0 or a broken varint)");
}

inline void ReadUnknown(CodedIn &in, std::uint32_t tag, std::unique_ptr<UnknownFields> &set) {
    UnknownFields::Read(in, tag, set);
}

// ---- Values: default test, wire type, size, write, read, compare, hash ----

inline bool IsSet(std::int32_t v) { return v != 0; }
inline bool IsSet(std::int64_t v) { return v != 0; }
inline bool IsSet(bool v) { return v; }
// Unequal to zero: a NaN is set, a negative zero is not.
inline bool IsSet(float v) { return v != 0.0f; }
inline bool IsSet(double v) { return v != 0.0; }
inline bool IsSet(const std::string &v) { return !v.empty(); }

template <class T>
constexpr std::uint32_t WireTypeOf() {
    if constexpr (std::is_same_v<T, float>)
        return kFixed32;
    else if constexpr (std::is_same_v<T, double>)
        return kFixed64;
    else if constexpr (std::is_same_v<T, std::string>)
        return kLengthDelimited;
    else
        return kVarint;
}

inline std::size_t ValueSize(std::int32_t v) { return VarintSize(std::uint64_t(std::int64_t(v))); }
inline std::size_t ValueSize(std::int64_t v) { return VarintSize(std::uint64_t(v)); }
inline std::size_t ValueSize(bool) { return 1; }
inline std::size_t ValueSize(float) { return 4; }
inline std::size_t ValueSize(double) { return 8; }
inline std::size_t ValueSize(const std::string &v) { return VarintSize(v.size()) + v.size(); }

// A negative int32 is sign-extended to ten bytes, never zig-zagged.
inline void WriteValue(CodedOut &out, std::int32_t v) { out.WriteVarint64(std::uint64_t(std::int64_t(v))); }
inline void WriteValue(CodedOut &out, std::int64_t v) { out.WriteVarint64(std::uint64_t(v)); }
inline void WriteValue(CodedOut &out, bool v) { out.WriteVarint32(v ? 1 : 0); }
inline void WriteValue(CodedOut &out, float v) { out.WriteLittleEndian32(std::bit_cast<std::uint32_t>(v)); }
inline void WriteValue(CodedOut &out, double v) { out.WriteLittleEndian64(std::bit_cast<std::uint64_t>(v)); }
inline void WriteValue(CodedOut &out, const std::string &v) {
    out.WriteVarint32(std::uint32_t(v.size()));
    out.WriteRaw(v.data(), int(v.size()));
}

inline void ReadValue(CodedIn &in, std::int32_t &v) {
    std::uint64_t raw;
    if (!in.ReadVarint64(&raw)) Malformed("truncated varint");
    v = std::int32_t(std::uint32_t(raw));
}
inline void ReadValue(CodedIn &in, std::int64_t &v) {
    std::uint64_t raw;
    if (!in.ReadVarint64(&raw)) Malformed("truncated varint");
    v = std::int64_t(raw);
}
inline void ReadValue(CodedIn &in, bool &v) {
    std::uint64_t raw;
    if (!in.ReadVarint64(&raw)) Malformed("truncated varint");
    v = raw != 0;
}
inline void ReadValue(CodedIn &in, float &v) {
    std::uint32_t raw;
    if (!in.ReadLittleEndian32(&raw)) Malformed("truncated fixed32");
    v = std::bit_cast<float>(raw);
}
inline void ReadValue(CodedIn &in, double &v) {
    std::uint64_t raw;
    if (!in.ReadLittleEndian64(&raw)) Malformed("truncated fixed64");
    v = std::bit_cast<double>(raw);
}
inline void ReadValue(CodedIn &in, std::string &v) { ReadText(in, v); }

template <class T>
bool Same(const T &a, const T &b) {
    return a == b;
}
// Floating-point values compare by the bits of the value taken as a double.
inline bool Same(float a, float b) {
    return std::bit_cast<std::uint64_t>(double(a)) == std::bit_cast<std::uint64_t>(double(b));
}
inline bool Same(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

inline std::uint32_t Fold(std::uint64_t v) { return std::uint32_t(v) ^ std::uint32_t(v >> 32); }
inline std::uint32_t HashOf(std::int32_t v) { return std::uint32_t(v); }
inline std::uint32_t HashOf(std::int64_t v) { return Fold(std::uint64_t(v)); }
inline std::uint32_t HashOf(bool v) { return v ? 1u : 0u; }
inline std::uint32_t HashOf(float v) { return Fold(std::bit_cast<std::uint64_t>(double(v))); }
inline std::uint32_t HashOf(double v) { return Fold(std::bit_cast<std::uint64_t>(v)); }
std::uint32_t HashOf(const std::string &v);
template <class M>
std::uint32_t HashOf(const std::unique_ptr<M> &v) {
    return std::uint32_t(v->GetHashCode());
}

// ---- Singular scalar and text fields ----

template <class T>
inline std::size_t FieldSize(std::size_t tagSize, const T &v) {
    return IsSet(v) ? tagSize + ValueSize(v) : 0;
}
template <class T>
inline void WriteField(CodedOut &out, std::uint32_t tag, const T &v) {
    if (!IsSet(v)) return;
    out.WriteTag(tag);
    WriteValue(out, v);
}
template <class T>
inline void MergeField(T &to, const T &from) {
    if (IsSet(from)) to = from;
}
template <class T>
inline bool FieldEquals(const T &a, const T &b) {
    return Same(a, b);
}
template <class T>
inline void HashField(std::uint32_t &h, const T &v) {
    if (IsSet(v)) h ^= HashOf(v);
}

// ---- Singular message fields: absent until set ----

template <class M>
inline std::size_t FieldSize(std::size_t tagSize, const std::unique_ptr<M> &m) {
    if (!m) return 0;
    const std::size_t size = std::size_t(m->CalculateSize());
    return tagSize + VarintSize(size) + size;
}
template <class M>
inline void WriteField(CodedOut &out, std::uint32_t tag, const std::unique_ptr<M> &m) {
    if (!m) return;
    out.WriteTag(tag);
    out.WriteVarint32(std::uint32_t(m->CalculateSize()));
    m->WriteTo(out);
}
template <class M>
inline void ReadField(CodedIn &in, std::unique_ptr<M> &m) {
    if (!m) m = std::make_unique<M>();
    ReadNested(in, *m);
}
template <class M>
inline void MergeField(std::unique_ptr<M> &to, const std::unique_ptr<M> &from) {
    if (!from) return;
    if (!to) to = std::make_unique<M>();
    to->MergeFrom(from.get());
}
template <class M>
inline bool FieldEquals(const std::unique_ptr<M> &a, const std::unique_ptr<M> &b) {
    if (!a || !b) return !a && !b;
    return a->Equals(b.get());
}
template <class M>
inline void HashField(std::uint32_t &h, const std::unique_ptr<M> &m) {
    if (m) h ^= std::uint32_t(m->GetHashCode());
}
template <class M>
inline std::unique_ptr<M> CopyField(const std::unique_ptr<M> &m) {
    return m ? m->Clone() : nullptr;
}

// ---- Lists of int32 or int64: written packed, read packed or not ----

template <class T>
inline std::size_t PackedDataSize(const std::vector<T> &list) {
    std::size_t size = 0;
    for (T v : list) size += ValueSize(v);
    return size;
}
template <class T>
inline std::size_t FieldSize(std::size_t tagSize, const std::vector<T> &list) {
    if (list.empty()) return 0;
    const std::size_t data = PackedDataSize(list);
    return tagSize + VarintSize(data) + data;
}
template <class T>
inline void WriteField(CodedOut &out, std::uint32_t tag, const std::vector<T> &list) {
    if (list.empty()) return;
    out.WriteTag(tag);
    out.WriteVarint32(std::uint32_t(PackedDataSize(list)));
    for (T v : list) WriteValue(out, v);
}
/// One record of values; the list grows value by value, never by the record's length.
template <class T>
void ReadPacked(CodedIn &in, std::vector<T> &list) {
    std::uint32_t length;
    ReadLength(in, length);
    const auto limit = in.PushLimit(int(length));
    while (in.BytesUntilLimit() > 0) {
        T v;
        ReadValue(in, v);
        list.push_back(v);
    }
    in.PopLimit(limit);
}
template <class T>
void ReadUnpacked(CodedIn &in, std::uint32_t tag, std::vector<T> &list) {
    do {
        T v;
        ReadValue(in, v);
        list.push_back(v);
    } while (in.ExpectTag(tag));
}
template <class T>
inline void MergeField(std::vector<T> &to, const std::vector<T> &from) {
    to.insert(to.end(), from.begin(), from.end());
}
template <class T>
inline bool FieldEquals(const std::vector<T> &a, const std::vector<T> &b) {
    return a == b;
}
template <class T>
inline void HashField(std::uint32_t &h, const std::vector<T> &list) {
    std::uint32_t lh = 0;
    for (T v : list) lh = lh * 31 + HashOf(v);
    h ^= lh;
}

// ---- Lists of messages: one record per element ----

template <class M>
inline std::size_t FieldSize(std::size_t tagSize, const MessageList<M> &list) {
    std::size_t total = 0;
    for (const M &m : list) {
        const std::size_t size = std::size_t(m.CalculateSize());
        total += tagSize + VarintSize(size) + size;
    }
    return total;
}
template <class M>
inline void WriteField(CodedOut &out, std::uint32_t tag, const MessageList<M> &list) {
    for (const M &m : list) {
        out.WriteTag(tag);
        out.WriteVarint32(std::uint32_t(m.CalculateSize()));
        m.WriteTo(out);
    }
}
template <class M>
inline void ReadField(CodedIn &in, MessageList<M> &list) {
    ReadNested(in, list.Add());
}
template <class M>
inline void MergeField(MessageList<M> &to, const MessageList<M> &from) {
    for (const M &m : from) to.Add(m.Clone());
}
template <class M>
inline bool FieldEquals(const MessageList<M> &a, const MessageList<M> &b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!a[i].Equals(&b[i])) return false;
    return true;
}
template <class M>
inline void HashField(std::uint32_t &h, const MessageList<M> &list) {
    std::uint32_t lh = 0;
    for (const M &m : list) lh = lh * 31 + std::uint32_t(m.GetHashCode());
    h ^= lh;
}

// ---- Maps: one entry record per key in insertion order, key 1 and value 2 ----

template <class K>
inline constexpr std::uint32_t kKeyTag = MakeTag(1, WireTypeOf<K>());
template <class V>
inline constexpr std::uint32_t kValueTag = MakeTag(2, WireTypeOf<V>());
template <class M>
inline constexpr std::uint32_t kMessageValueTag = MakeTag(2, kLengthDelimited);

template <class K, class V>
inline std::size_t EntrySize(const K &key, const V &value) {
    return FieldSize(1, key) + FieldSize(1, value);
}
template <class K, class V>
inline std::size_t EntrySize(const K &key, const std::unique_ptr<V> &value) {
    const std::size_t size = std::size_t(value->CalculateSize());
    return FieldSize(1, key) + 1 + VarintSize(size) + size;
}

template <class K, class V>
inline std::size_t FieldSize(std::size_t tagSize, const eng::OrderedMap<K, V> &map) {
    std::size_t total = 0;
    for (auto &[key, value] : map) {
        const std::size_t entry = EntrySize(key, value);
        total += tagSize + VarintSize(entry) + entry;
    }
    return total;
}
template <class K, class V>
inline std::size_t FieldSize(std::size_t tagSize, const MessageMap<K, V> &map) {
    std::size_t total = 0;
    for (auto &[key, value] : map) {
        const std::size_t entry = EntrySize(key, value);
        total += tagSize + VarintSize(entry) + entry;
    }
    return total;
}

template <class K, class V>
inline void WriteEntry(CodedOut &out, const K &key, const V &value) {
    out.WriteVarint32(std::uint32_t(EntrySize(key, value)));
    WriteField(out, kKeyTag<K>, key);
    WriteField(out, kValueTag<V>, value);
}
// A message value is always written, even when empty.
template <class K, class V>
inline void WriteEntry(CodedOut &out, const K &key, const std::unique_ptr<V> &value) {
    const std::uint32_t size = std::uint32_t(value->CalculateSize());
    out.WriteVarint32(std::uint32_t(FieldSize(1, key) + 1 + VarintSize(size) + size));
    WriteField(out, kKeyTag<K>, key);
    out.WriteTag(MakeTag(2, kLengthDelimited));
    out.WriteVarint32(size);
    value->WriteTo(out);
}
template <class K, class V>
inline void WriteField(CodedOut &out, std::uint32_t tag, const eng::OrderedMap<K, V> &map) {
    for (auto &[key, value] : map) {
        out.WriteTag(tag);
        WriteEntry(out, key, value);
    }
}
template <class K, class V>
inline void WriteField(CodedOut &out, std::uint32_t tag, const MessageMap<K, V> &map) {
    for (auto &[key, value] : map) {
        out.WriteTag(tag);
        WriteEntry(out, key, value);
    }
}

/// Opens an entry record; the caller reads its fields and closes it.
CodedIn::Limit OpenEntry(CodedIn &in);
void CloseEntry(CodedIn &in, CodedIn::Limit limit);
/// Skips a field inside an entry that is neither its key nor its value.
void SkipEntryField(CodedIn &in, std::uint32_t tag);

template <class K, class V>
void ReadField(CodedIn &in, eng::OrderedMap<K, V> &map) {
    K key{};
    V value{};
    const auto limit = OpenEntry(in);
    for (;;) {
        const std::uint32_t tag = in.ReadTag();
        if (tag == 0) {
            CheckEnd(in);
            break;
        }
        if (tag == kKeyTag<K>)
            ReadValue(in, key);
        else if (tag == kValueTag<V>)
            ReadValue(in, value);
        else
            SkipEntryField(in, tag);
    }
    CloseEntry(in, limit);
    map.insert_or_assign(key, value);
}
template <class K, class V>
void ReadField(CodedIn &in, MessageMap<K, V> &map) {
    K key{};
    auto value = std::make_unique<V>();
    const auto limit = OpenEntry(in);
    for (;;) {
        const std::uint32_t tag = in.ReadTag();
        if (tag == 0) {
            CheckEnd(in);
            break;
        }
        if (tag == kKeyTag<K>)
            ReadValue(in, key);
        else if (tag == MakeTag(2, kLengthDelimited))
            ReadNested(in, *value);
        else
            SkipEntryField(in, tag);
    }
    CloseEntry(in, limit);
    map.Set(key, std::move(value));
}

template <class K, class V>
inline void MergeField(eng::OrderedMap<K, V> &to, const eng::OrderedMap<K, V> &from) {
    for (auto &[key, value] : from) to.insert_or_assign(key, value);
}
template <class K, class V>
inline void MergeField(MessageMap<K, V> &to, const MessageMap<K, V> &from) {
    for (auto &[key, value] : from) to.Set(key, value->Clone());
}

// Order does not matter: every key of one is in the other with an equal value.
template <class K, class V>
inline bool FieldEquals(const eng::OrderedMap<K, V> &a, const eng::OrderedMap<K, V> &b) {
    if (a.size() != b.size()) return false;
    for (auto &[key, value] : a) {
        const V *other = b.get(key);
        if (!other || !Same(value, *other)) return false;
    }
    return true;
}
template <class K, class V>
inline bool FieldEquals(const MessageMap<K, V> &a, const MessageMap<K, V> &b) {
    if (a.size() != b.size()) return false;
    for (auto &[key, value] : a) {
        const V *other = b.Get(key);
        if (!other || !value->Equals(other)) return false;
    }
    return true;
}
template <class K, class V>
inline void HashField(std::uint32_t &h, const eng::OrderedMap<K, V> &map) {
    std::uint32_t mh = 0;
    for (auto &[key, value] : map) mh ^= HashOf(key) * 31 + HashOf(value);
    h ^= mh;
}
template <class K, class V>
inline void HashField(std::uint32_t &h, const MessageMap<K, V> &map) {
    std::uint32_t mh = 0;
    for (auto &[key, value] : map) mh ^= HashOf(key) * 31 + std::uint32_t(value->GetHashCode());
    h ^= mh;
}

// ---- The unknown-field set: absent until the first unknown field ----

inline std::size_t UnknownSize(const std::unique_ptr<UnknownFields> &set) {
    return set ? set->CalculateSize() : 0;
}
inline void WriteUnknown(CodedOut &out, const std::unique_ptr<UnknownFields> &set) {
    if (set) set->WriteTo(out);
}
inline void MergeUnknown(std::unique_ptr<UnknownFields> &to, const std::unique_ptr<UnknownFields> &from) {
    if (!from) return;
    if (!to) to = std::make_unique<UnknownFields>();
    to->MergeFrom(*from);
}
inline bool UnknownEquals(const std::unique_ptr<UnknownFields> &a, const std::unique_ptr<UnknownFields> &b) {
    if (!a || !b) return !a && !b;
    return a->Equals(*b);
}
inline void HashUnknown(std::uint32_t &h, const std::unique_ptr<UnknownFields> &set) {
    if (set) h ^= std::uint32_t(set->GetHashCode());
}
inline std::unique_ptr<UnknownFields> CopyUnknown(const std::unique_ptr<UnknownFields> &set) {
    return set ? std::make_unique<UnknownFields>(*set) : nullptr;
}

/// The diagnostic JSON of a message, through its descriptor.
std::string DiagnosticText(const IMessage &message);

}  // namespace protocol::wire
