#pragma once
/// The field-level rules of the message contract, in one place: when a field is written,
/// how it is sized, read, merged, compared, hashed and copied. Generated classes call
/// these once per field; included only by generated sources and the runtime.

#include <google/protobuf/io/coded_stream.h>

#include <bit>
#include <cstdint>
#include <cstring>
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

// The field helpers are a few instructions each; inlining them is what makes the generated
// per-field calls as fast as hand-written code.
#define PROTOCOL_HOT inline __attribute__((always_inline))

PROTOCOL_HOT constexpr std::size_t VarintSize(std::uint64_t value) {
    // Seven bits a byte: 1 byte up to 7 bits, 10 bytes for 64.
    return (std::size_t(std::bit_width(value | 1)) * 9 + 64) / 64;
}
PROTOCOL_HOT constexpr std::size_t TagSize(std::uint32_t tag) { return VarintSize(tag); }

[[noreturn]] void Malformed(const char *what);

/// Reaches the private read and write steps of the generated classes.
struct Access {
    template <class M>
    static std::size_t SizeWith(const M &m, std::vector<std::uint32_t> &sizes) {
        return m.SizeWith(sizes);
    }
    template <class M>
    static std::uint8_t *WriteWith(const M &m, std::uint8_t *target, const std::uint32_t *&sizes) {
        return m.WriteWith(target, sizes);
    }
    template <class M>
    static void MergeFields(M &m, CodedIn &in, int end) {
        m.MergeFields(in, end);
    }
};

/// Checks a record length against the rest of the input when the buffer does not show it fits.
void CheckLengthSlow(CodedIn &in, std::uint32_t length);

/// Reads a record's length and checks that the record fits where it stands: it may not
/// run past the record that holds it, or the stream would quietly cut it to the outer one.
inline void ReadLength(CodedIn &in, std::uint32_t &length) {
    if (!in.ReadVarint32(&length)) Malformed("truncated length");
    const void *data;
    int buffered;
    // The buffer ends at the current limit, so a record inside it cannot run past anything.
    in.GetDirectBufferPointerInline(&data, &buffered);
    if (int(length) >= 0 && int(length) <= buffered) return;
    CheckLengthSlow(in, length);
}
void ReadBytesSlow(CodedIn &in, std::uint32_t length, std::string &value);
/// Replaces each invalid UTF-8 sequence with U+FFFD.
void RepairUtf8(std::string &text);

inline void ReadBytes(CodedIn &in, std::string &value) {
    std::uint32_t length;
    if (!in.ReadVarint32(&length)) Malformed("truncated length");
    const void *data;
    int buffered;
    in.GetDirectBufferPointerInline(&data, &buffered);
    if (int(length) < 0 || int(length) > buffered) return ReadBytesSlow(in, length, value);
    value.assign(static_cast<const char *>(data), length);
    in.Skip(int(length));
}
/// Text arrives as UTF-8; an invalid sequence becomes U+FFFD and never fails the read.
inline void ReadText(CodedIn &in, std::string &value) {
    ReadBytes(in, value);
    RepairUtf8(value);
}

void ReadNestedSlow(CodedIn &in, IMessage &message, std::uint32_t length);

/// At the head of a field loop: true once a record read without a stream limit has been
/// read to its end position; reading past that position is malformed.
inline bool AtRecordEnd(CodedIn &in, int end) {
    if (end < 0) return false;
    const int position = in.CurrentPosition();
    if (position < end) return false;
    if (position > end) Malformed("a value runs past the end of its record");
    return true;
}

/// The end position of a record of `length` bytes when it lies whole in the stream's
/// buffer (which ends at the current limit, so the record cannot run past anything),
/// else -1: such records are read under a stream limit.
inline int BufferedRecordEnd(CodedIn &in, std::uint32_t length) {
    const void *data;
    int buffered;
    in.GetDirectBufferPointerInline(&data, &buffered);
    if (int(length) < 0 || int(length) > buffered) return -1;
    return in.CurrentPosition() + int(length);
}

/// Reads one length-delimited record into a message, within the nesting limit.
template <class M>
inline void ReadNested(CodedIn &in, M &message) {
    std::uint32_t length;
    if (!in.ReadVarint32(&length)) Malformed("truncated length");
    const int end = BufferedRecordEnd(in, length);
    if (end < 0) return ReadNestedSlow(in, message, length);
    if (!in.IncrementRecursionDepth()) Malformed("messages nested too deep");
    Access::MergeFields(message, in, end);
    in.DecrementRecursionDepth();
}

/// The next tag, or 0 at the end of the input or of the current limit. One- and two-byte
/// tags (every field number of the schemas) are decoded straight from the buffer.
inline std::uint32_t NextTag(CodedIn &in) {
    const void *data;
    int size;
    in.GetDirectBufferPointerInline(&data, &size);
    const auto *p = static_cast<const std::uint8_t *>(data);
    if (size >= 1 && p[0] < 0x80) {
        in.Skip(1);
        return p[0];
    }
    if (size >= 2 && p[1] < 0x80) {
        in.Skip(2);
        return std::uint32_t(p[0] & 0x7f) | std::uint32_t(p[1]) << 7;
    }
    return in.ReadTag();
}

/// The end of a field loop: tag 0 is the end only when the input or its limit ends there.
inline void CheckEnd(CodedIn &in, int recordEnd = -1) {
    // Inside a record read to a known end, only that end ends it.
    if (recordEnd >= 0 || !in.ConsumedEntireMessage())
        Malformed("invalid tag (field number 0 or a broken varint)");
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

PROTOCOL_HOT std::size_t ValueSize(std::int32_t v) { return VarintSize(std::uint64_t(std::int64_t(v))); }
PROTOCOL_HOT std::size_t ValueSize(std::int64_t v) { return VarintSize(std::uint64_t(v)); }
PROTOCOL_HOT std::size_t ValueSize(bool) { return 1; }
PROTOCOL_HOT std::size_t ValueSize(float) { return 4; }
PROTOCOL_HOT std::size_t ValueSize(double) { return 8; }
PROTOCOL_HOT std::size_t ValueSize(const std::string &v) { return VarintSize(v.size()) + v.size(); }

// Writers into a buffer that holds the whole message; each gives the end of what it wrote.
PROTOCOL_HOT std::uint8_t *WriteVarint(std::uint8_t *p, std::uint64_t v) {
    while (v >= 0x80) {
        *p++ = std::uint8_t(v | 0x80);
        v >>= 7;
    }
    *p++ = std::uint8_t(v);
    return p;
}
PROTOCOL_HOT std::uint8_t *WriteTag(std::uint8_t *p, std::uint32_t tag) { return WriteVarint(p, tag); }
PROTOCOL_HOT std::uint8_t *WriteLength(std::uint8_t *p, std::size_t n) { return WriteVarint(p, n); }
// A negative int32 is sign-extended to ten bytes, never zig-zagged.
PROTOCOL_HOT std::uint8_t *WriteValue(std::uint8_t *p, std::int32_t v) {
    return WriteVarint(p, std::uint64_t(std::int64_t(v)));
}
PROTOCOL_HOT std::uint8_t *WriteValue(std::uint8_t *p, std::int64_t v) {
    return WriteVarint(p, std::uint64_t(v));
}
PROTOCOL_HOT std::uint8_t *WriteValue(std::uint8_t *p, bool v) {
    *p = v ? 1 : 0;
    return p + 1;
}
PROTOCOL_HOT std::uint8_t *WriteValue(std::uint8_t *p, float v) {
    return CodedOut::WriteLittleEndian32ToArray(std::bit_cast<std::uint32_t>(v), p);
}
PROTOCOL_HOT std::uint8_t *WriteValue(std::uint8_t *p, double v) {
    return CodedOut::WriteLittleEndian64ToArray(std::bit_cast<std::uint64_t>(v), p);
}
PROTOCOL_HOT std::uint8_t *WriteValue(std::uint8_t *p, const std::string &v) {
    p = WriteLength(p, v.size());
    std::memcpy(p, v.data(), v.size());
    return p + v.size();
}

/// A varint of up to ten bytes, decoded straight from the stream's buffer when it lies there whole.
inline std::uint64_t ReadVarint(CodedIn &in) {
    const void *data;
    int size;
    in.GetDirectBufferPointerInline(&data, &size);
    const auto *p = static_cast<const std::uint8_t *>(data);
    if (size >= 10 || (size > 0 && p[size - 1] < 0x80)) {
        std::uint64_t value = 0;
        for (int i = 0; i < 10 && i < size; ++i) {
            const std::uint64_t byte = p[i];
            value |= (byte & 0x7f) << (7 * i);
            if (byte < 0x80) {
                in.Skip(i + 1);
                return value;
            }
        }
        Malformed("varint over ten bytes");
    }
    std::uint64_t value;
    if (!in.ReadVarint64(&value)) Malformed("truncated varint");
    return value;
}

inline void ReadValue(CodedIn &in, std::int32_t &v) { v = std::int32_t(std::uint32_t(ReadVarint(in))); }
inline void ReadValue(CodedIn &in, std::int64_t &v) { v = std::int64_t(ReadVarint(in)); }
inline void ReadValue(CodedIn &in, bool &v) { v = ReadVarint(in) != 0; }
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
PROTOCOL_HOT std::size_t FieldSize(std::size_t tagSize, const T &v) {
    return IsSet(v) ? tagSize + ValueSize(v) : 0;
}
template <class T>
PROTOCOL_HOT std::uint8_t *WriteField(std::uint8_t *p, std::uint32_t tag, const T &v) {
    if (!IsSet(v)) return p;
    return WriteValue(WriteTag(p, tag), v);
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
inline std::uint8_t *WriteField(std::uint8_t *p, std::uint32_t tag, const std::vector<T> &list) {
    if (list.empty()) return p;
    p = WriteLength(WriteTag(p, tag), PackedDataSize(list));
    for (T v : list) p = WriteValue(p, v);
    return p;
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
/// Reads consecutive unpacked values of one list. `end` is the end of the record being read
/// when it is read without a stream limit (see `ReadNested`), else -1: the values stop
/// there, so the holder's next field is never taken into the list even when its tag is the
/// same.
template <class T>
void ReadUnpacked(CodedIn &in, std::uint32_t tag, std::vector<T> &list, int end = -1) {
    do {
        T v;
        ReadValue(in, v);
        list.push_back(v);
    } while ((end < 0 || in.CurrentPosition() < end) && in.ExpectTag(tag));
}
/// Appends the values of `from` to `to`; `from` may be `to` itself, as when a message
/// merges itself in, and then the list doubles.
template <class T>
inline void AppendAll(std::vector<T> &to, const std::vector<T> &from) {
    const std::size_t n = from.size();
    to.reserve(to.size() + n);
    for (std::size_t i = 0; i < n; ++i) to.push_back(from[i]);
}
template <class T>
inline void MergeField(std::vector<T> &to, const std::vector<T> &from) {
    AppendAll(to, from);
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
inline void ReadField(CodedIn &in, MessageList<M> &list) {
    ReadNested(in, list.Add());
}
template <class M>
inline void MergeField(MessageList<M> &to, const MessageList<M> &from) {
    // By index over the count taken first: `from` may be `to` itself.
    const std::size_t n = from.size();
    for (std::size_t i = 0; i < n; ++i) to.Add(from[i].Clone());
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
// Inside an entry a key or value is left out only when it is its type's default itself: a
// floating-point value by its bits, so that a negative zero or a NaN is written and reads
// back as it was (the map compares its values bitwise).
template <class T>
inline bool IsEntrySet(const T &v) {
    return IsSet(v);
}
inline bool IsEntrySet(float v) { return std::bit_cast<std::uint32_t>(v) != 0; }
inline bool IsEntrySet(double v) { return std::bit_cast<std::uint64_t>(v) != 0; }
template <class T>
inline std::size_t EntryFieldSize(const T &v) {
    return IsEntrySet(v) ? 1 + ValueSize(v) : 0;
}
template <class M>
inline std::size_t EntryFieldSize(const std::unique_ptr<M> &m) {
    return FieldSize(1, m);
}
template <class T>
inline std::uint8_t *WriteEntryField(std::uint8_t *p, std::uint32_t tag, const T &v) {
    if (!IsEntrySet(v)) return p;
    return WriteValue(WriteTag(p, tag), v);
}
// A message value counts whole even when empty: it is always written.
template <class K, class V>
inline std::size_t EntrySize(const K &key, const V &value) {
    return EntryFieldSize(key) + EntryFieldSize(value);
}
template <class Entries>
inline std::size_t EntriesSize(std::size_t tagSize, const Entries &map) {
    std::size_t total = 0;
    for (auto &[key, value] : map) {
        const std::size_t entry = EntrySize(key, value);
        total += tagSize + VarintSize(entry) + entry;
    }
    return total;
}
template <class K, class V>
inline std::size_t FieldSize(std::size_t tagSize, const Map<K, V> &map) {
    return EntriesSize(tagSize, map);
}
template <class K, class V>
inline std::size_t FieldSize(std::size_t tagSize, const MessageMap<K, V> &map) {
    return EntriesSize(tagSize, map);
}

template <class K, class V>
inline std::uint8_t *WriteField(std::uint8_t *p, std::uint32_t tag, const Map<K, V> &map) {
    for (auto &[key, value] : map) {
        p = WriteLength(WriteTag(p, tag), EntrySize(key, value));
        p = WriteEntryField(p, kKeyTag<K>, key);
        p = WriteEntryField(p, kValueTag<V>, value);
    }
    return p;
}

/// Opens an entry record; the caller reads its fields and closes it.
CodedIn::Limit OpenEntry(CodedIn &in, std::uint32_t length);
void CloseEntry(CodedIn &in, CodedIn::Limit limit);
/// Skips a field inside an entry that is neither its key nor its value.
void SkipEntryField(CodedIn &in, std::uint32_t tag);

/// Reads the fields of one map entry into `key` and `value` through `readValue`.
template <class K, class ReadValueFn>
void ReadEntry(CodedIn &in, K &key, std::uint32_t valueTag, ReadValueFn readValue) {
    std::uint32_t length;
    if (!in.ReadVarint32(&length)) Malformed("truncated length");
    const int end = BufferedRecordEnd(in, length);
    CodedIn::Limit limit{};
    if (end < 0) limit = OpenEntry(in, length);
    for (;;) {
        if (AtRecordEnd(in, end)) break;
        const std::uint32_t tag = NextTag(in);
        if (tag == 0) {
            if (end >= 0) Malformed("field number 0");
            CheckEnd(in);
            break;
        }
        if (tag == kKeyTag<K>)
            ReadValue(in, key);
        else if (tag == valueTag)
            readValue();
        else
            SkipEntryField(in, tag);
    }
    if (end < 0) CloseEntry(in, limit);
}

template <class K, class V>
void ReadField(CodedIn &in, Map<K, V> &map) {
    K key{};
    V value{};
    ReadEntry(in, key, kValueTag<V>, [&] { ReadValue(in, value); });
    map.insert_or_assign(key, value);
}
template <class K, class V>
void ReadField(CodedIn &in, MessageMap<K, V> &map) {
    K key{};
    auto value = std::make_unique<V>();
    ReadEntry(in, key, MakeTag(2, kLengthDelimited), [&] { ReadNested(in, *value); });
    map.Set(key, std::move(value));
}

template <class K, class V>
inline void MergeField(Map<K, V> &to, const Map<K, V> &from) {
    for (auto &[key, value] : from) to.insert_or_assign(key, value);
}
template <class K, class V>
inline void MergeField(MessageMap<K, V> &to, const MessageMap<K, V> &from) {
    for (auto &[key, value] : from) to.Set(key, value->Clone());
}

// Order does not matter: every key of one is in the other with an equal value.
template <class K, class V>
inline bool FieldEquals(const Map<K, V> &a, const Map<K, V> &b) {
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
inline void HashField(std::uint32_t &h, const Map<K, V> &map) {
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

// ---- Writing with recorded sizes: each sub-message's size is taken once per write ----

/// The size list of one write, reused by the thread while no other write holds it.
class SizeBuffer {
public:
    SizeBuffer();
    ~SizeBuffer();
    SizeBuffer(const SizeBuffer &) = delete;
    SizeBuffer &operator=(const SizeBuffer &) = delete;
    std::vector<std::uint32_t> &sizes() { return *sizes_; }

private:
    std::vector<std::uint32_t> own_;
    std::vector<std::uint32_t> *sizes_;
    bool borrowed_ = false;
};

/// Records a sub-message's size before those of its own sub-messages, as writing meets them.
template <class M>
inline std::size_t RecordSize(std::vector<std::uint32_t> &sizes, const M &m) {
    const std::size_t slot = sizes.size();
    sizes.push_back(0);
    const std::size_t size = Access::SizeWith(m, sizes);
    sizes[slot] = std::uint32_t(size);
    return size;
}
template <class M>
inline std::uint8_t *WriteRecorded(std::uint8_t *p, const std::uint32_t *&sizes, const M &m) {
    p = WriteLength(p, *sizes++);
    return Access::WriteWith(m, p, sizes);
}

template <class T>
inline std::size_t FieldSizeWith(std::vector<std::uint32_t> &, std::size_t tagSize, const T &v) {
    return FieldSize(tagSize, v);
}
template <class T>
inline std::uint8_t *WriteFieldWith(std::uint8_t *p, const std::uint32_t *&, std::uint32_t tag, const T &v) {
    return WriteField(p, tag, v);
}
template <class M>
inline std::size_t FieldSizeWith(std::vector<std::uint32_t> &sizes, std::size_t tagSize,
                                 const std::unique_ptr<M> &m) {
    if (!m) return 0;
    const std::size_t size = RecordSize(sizes, *m);
    return tagSize + VarintSize(size) + size;
}
template <class M>
inline std::uint8_t *WriteFieldWith(std::uint8_t *p, const std::uint32_t *&sizes, std::uint32_t tag,
                                    const std::unique_ptr<M> &m) {
    if (!m) return p;
    return WriteRecorded(WriteTag(p, tag), sizes, *m);
}
template <class M>
inline std::size_t FieldSizeWith(std::vector<std::uint32_t> &sizes, std::size_t tagSize,
                                 const MessageList<M> &list) {
    std::size_t total = 0;
    for (const M &m : list) {
        const std::size_t size = RecordSize(sizes, m);
        total += tagSize + VarintSize(size) + size;
    }
    return total;
}
template <class M>
inline std::uint8_t *WriteFieldWith(std::uint8_t *p, const std::uint32_t *&sizes, std::uint32_t tag,
                                    const MessageList<M> &list) {
    for (const M &m : list) p = WriteRecorded(WriteTag(p, tag), sizes, m);
    return p;
}
// A message value is always written, even when empty.
template <class K, class V>
inline std::size_t FieldSizeWith(std::vector<std::uint32_t> &sizes, std::size_t tagSize,
                                 const MessageMap<K, V> &map) {
    std::size_t total = 0;
    for (auto &[key, value] : map) {
        const std::size_t size = RecordSize(sizes, *value);
        const std::size_t entry = EntryFieldSize(key) + 1 + VarintSize(size) + size;
        total += tagSize + VarintSize(entry) + entry;
    }
    return total;
}
template <class K, class V>
inline std::uint8_t *WriteFieldWith(std::uint8_t *p, const std::uint32_t *&sizes, std::uint32_t tag,
                                    const MessageMap<K, V> &map) {
    for (auto &[key, value] : map) {
        const std::uint32_t size = *sizes;
        p = WriteLength(WriteTag(p, tag), EntryFieldSize(key) + 1 + VarintSize(size) + size);
        p = WriteEntryField(p, kKeyTag<K>, key);
        p = WriteRecorded(WriteTag(p, MakeTag(2, kLengthDelimited)), sizes, *value);
    }
    return p;
}

/// Writes the whole message into the stream: sizes first, then the bytes, straight into
/// the stream's buffer when it has room for all of them.
void WriteWhole(CodedOut &out, const IMessage &m);

// ---- The unknown-field set: absent until the first unknown field ----

inline std::size_t UnknownSize(const std::unique_ptr<UnknownFields> &set) {
    return set ? set->CalculateSize() : 0;
}
inline std::uint8_t *WriteUnknown(std::uint8_t *p, const std::unique_ptr<UnknownFields> &set) {
    return set ? set->WriteTo(p) : p;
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
