#pragma once
/// What every generated message class rests on: the message interfaces, the parser, the
/// containers of lists and maps, and the set of fields that a class does not know.
/// Generated headers include only this; the wire code lives in wire.h.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/error.h"
#include "engine/reflect/wire_form.h"

namespace google::protobuf {
class Descriptor;
class FileDescriptor;
namespace io {
class CodedInputStream;
class CodedOutputStream;
}  // namespace io
}  // namespace google::protobuf

namespace protocol {

namespace wire {
struct Access;
}

using InputStream = google::protobuf::io::CodedInputStream;
using OutputStream = google::protobuf::io::CodedOutputStream;

/// Thrown when an absent value is put where the contract refuses one.
[[noreturn]] void ThrowAbsent(const char *parameter);

/// Thrown when code reads through a sub-message that is absent.
[[noreturn]] void ThrowAbsentRead();

/// What the getter of a sub-message field gives: the sub-message or nothing. Test it
/// before use; `->` and `*` on an absent one throw rather than read a default.
template <class T>
class MessageRef {
public:
    MessageRef(T *message) : message_(message) {}
    explicit operator bool() const { return message_ != nullptr; }
    T *operator->() const {
        if (!message_) ThrowAbsentRead();
        return message_;
    }
    T &operator*() const { return *operator->(); }
    T *get() const { return message_; }
    bool operator==(std::nullptr_t) const { return message_ == nullptr; }
    template <class U>
    bool operator==(const MessageRef<U> &other) const {
        return message_ == other.get();
    }

private:
    T *message_;
};

/// The message interface shared by every generated class.
class IMessage {
public:
    /// Messages made with new (the sub-messages and list items a parse makes) come from
    /// blocks that the thread keeps by size and reuses once they are deleted, so that a
    /// parse does not ask the system allocator for each of its many small messages.
    static void *operator new(std::size_t size);
    static void operator delete(void *block, std::size_t size) noexcept;
    /// Construction in place stays as it is.
    static void *operator new(std::size_t, void *place) noexcept { return place; }
    static void operator delete(void *, void *) noexcept {}

    virtual bool Equals(const IMessage *other) const = 0;
    virtual ~IMessage() = default;
    virtual std::int32_t GetHashCode() const = 0;
    /// Diagnostic JSON of the fields that are not at their defaults.
    virtual std::string ToString() const = 0;
    /// Reads fields until the end of the input or of the current length limit.
    virtual void MergeFrom(InputStream &input) = 0;
    virtual void WriteTo(OutputStream &output) const = 0;
    virtual std::int32_t CalculateSize() const = 0;
    virtual const google::protobuf::Descriptor *GetDescriptor() const = 0;

private:
    friend struct wire::Access;
    // One write walks the message twice: once to record the size of every sub-message in
    // the order they are written, once to write with those sizes.
    virtual std::size_t SizeWith(std::vector<std::uint32_t> &sizes) const = 0;
    // The second walk writes into a buffer that holds the whole message.
    virtual std::uint8_t *WriteWith(std::uint8_t *target, const std::uint32_t *&sizes) const = 0;
    // Reads fields up to the stream position `end` (a record lying whole in the buffer),
    // or, with -1, to the end of the input or of the current limit.
    virtual void MergeFields(InputStream &input, int end) = 0;
};

/// The typed half of the interface: merge, compare and clone within one class.
template <class T>
class TypedMessage : public IMessage {
public:
    using IMessage::Equals;
    using IMessage::MergeFrom;
    virtual void MergeFrom(const T *other) = 0;
    virtual bool Equals(const T *other) const = 0;
    virtual std::unique_ptr<T> Clone() const = 0;
};

/// Reads the whole of a byte range or stream into a message; throws eng::Error on malformed input.
void ParseInto(IMessage &message, InputStream &input);
void ParseInto(IMessage &message, const void *data, std::size_t size);
void ParseInto(IMessage &message, std::istream &stream);
/// The message's wire form.
std::string ToBytes(const IMessage &message);

/// A pool of messages of one class that a parser can take its messages from.
template <class T>
class ObjectPool {
public:
    virtual ~ObjectPool() = default;
    virtual std::shared_ptr<T> Get() = 0;
    virtual void Recycle(const std::shared_ptr<T> &t) = 0;
};

/// Makes messages of one class from their wire form.
template <class T>
class MessageParser {
public:
    std::unique_ptr<T> CreateTemplate() const { return std::make_unique<T>(); }
    std::unique_ptr<T> ParseFrom(InputStream &input) const { return Parse(input); }
    std::unique_ptr<T> ParseFrom(std::string_view bytes) const { return Parse(bytes.data(), bytes.size()); }
    std::unique_ptr<T> ParseFrom(const void *data, std::size_t size) const { return Parse(data, size); }
    std::unique_ptr<T> ParseFrom(std::istream &stream) const { return Parse(stream); }

    /// The class's one pool slot: the pool that pooled parses draw from, or nullptr.
    ObjectPool<T> *Pool() const { return PoolSlot(); }
    void SetPool(ObjectPool<T> *pool) const { PoolSlot() = pool; }
    /// Parses into a message of the pool (a new one without a pool), first set back to its
    /// defaults, so that nothing of its last use is merged in. Give it back to the pool.
    std::shared_ptr<T> ParsePooledFrom(InputStream &input) const { return ParsePooled(input); }
    std::shared_ptr<T> ParsePooledFrom(const void *data, std::size_t size) const {
        return ParsePooled(data, size);
    }

private:
    template <class... A>
    static std::unique_ptr<T> Parse(A &&...input) {
        auto message = std::make_unique<T>();
        ParseInto(*message, std::forward<A>(input)...);
        return message;
    }
    template <class... A>
    static std::shared_ptr<T> ParsePooled(A &&...input) {
        std::shared_ptr<T> message = PoolSlot() ? PoolSlot()->Get() : nullptr;
        if (message)
            *message = T();
        else
            message = std::make_shared<T>();
        ParseInto(*message, std::forward<A>(input)...);
        return message;
    }
    static ObjectPool<T> *&PoolSlot() {
        static ObjectPool<T> *slot = nullptr;
        return slot;
    }
};

/// Fields read under numbers or wire types that the class does not know, kept to be
/// written back. Numbers stay in the order first met; each keeps its values by kind.
class UnknownFields {
public:
    struct Field {
        int number = 0;
        std::vector<std::uint64_t> varints;
        std::vector<std::uint32_t> fixed32s;
        std::vector<std::uint64_t> fixed64s;
        std::vector<std::string> lengthDelimited;
        bool operator==(const Field &) const = default;
    };

    /// Reads the value of a tag that the class does not know; groups are skipped.
    static void Read(InputStream &input, std::uint32_t tag, std::unique_ptr<UnknownFields> &set);

    Field &Get(int number);
    const std::vector<Field> &fields() const { return fields_; }
    void MergeFrom(const UnknownFields &other);
    bool Equals(const UnknownFields &other) const;
    std::int32_t GetHashCode() const;
    std::size_t CalculateSize() const;
    /// Writes every field into a buffer of at least CalculateSize() bytes; gives the end.
    std::uint8_t *WriteTo(std::uint8_t *target) const;

private:
    std::vector<Field> fields_;
};

/// A list of messages. It refuses an absent element.
template <class T>
class MessageList {
public:
    class const_iterator {
    public:
        using inner = typename std::vector<std::unique_ptr<T>>::const_iterator;
        explicit const_iterator(inner it) : it_(it) {}
        const T &operator*() const { return **it_; }
        const T *operator->() const { return it_->get(); }
        const_iterator &operator++() {
            ++it_;
            return *this;
        }
        bool operator==(const const_iterator &other) const { return it_ == other.it_; }

    private:
        inner it_;
    };

    MessageList() = default;
    MessageList(const MessageList &other) {
        items_.reserve(other.items_.size());
        for (auto &item : other.items_) items_.push_back(item->Clone());
    }
    MessageList(MessageList &&) noexcept = default;
    MessageList &operator=(MessageList other) noexcept {
        items_.swap(other.items_);
        return *this;
    }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    T &operator[](std::size_t i) { return *items_[CheckIndex(i)]; }
    const T &operator[](std::size_t i) const { return *items_[CheckIndex(i)]; }
    const_iterator begin() const { return const_iterator(items_.begin()); }
    const_iterator end() const { return const_iterator(items_.end()); }

    /// Appends a new message at its defaults and gives it.
    T &Add() {
        Grow();
        return *items_.emplace_back(std::make_unique<T>());
    }
    void Add(std::unique_ptr<T> item) {
        if (!item) ThrowAbsent("item");
        Grow();
        items_.push_back(std::move(item));
    }
    void RemoveAt(std::size_t i) { items_.erase(items_.begin() + std::ptrdiff_t(CheckIndex(i))); }
    void Clear() { items_.clear(); }

private:
    std::size_t CheckIndex(std::size_t i) const {
        if (i >= items_.size()) throw eng::Error("MessageList: index out of range");
        return i;
    }
    /// A list that gets its first item makes room for a few: most lists hold a handful,
    /// and a parse then grows them once instead of at one, two and four items.
    void Grow() {
        if (items_.capacity() == 0) items_.reserve(kFirstRoom);
    }
    static constexpr std::size_t kFirstRoom = 4;

    std::vector<std::unique_ptr<T>> items_;
};

/// A map that walks its entries in the order their keys were first put in. Message maps
/// are mostly small: up to a few entries a scan beats hashing, and past that a flat
/// open-addressing index of entry positions is kept beside the entries.
template <class K, class V>
class Map {
public:
    using value_type = std::pair<K, V>;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    Map() = default;
    Map(std::initializer_list<value_type> items) {
        for (auto &item : items) insert_or_assign(item.first, item.second);
    }
    Map(const Map &other) : entries_(other.entries_) { Reindex(); }
    Map(Map &&) noexcept = default;
    Map &operator=(const Map &other) {
        if (this != &other) {
            entries_ = other.entries_;
            Reindex();
        }
        return *this;
    }
    Map &operator=(Map &&) noexcept = default;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    void clear() {
        entries_.clear();
        slots_.clear();
    }

    bool contains(const K &key) const { return Find(key) != kNone; }
    /// The value under the key, or nullptr.
    V *get(const K &key) {
        const std::size_t i = Find(key);
        return i == kNone ? nullptr : &entries_[i].second;
    }
    const V *get(const K &key) const {
        const std::size_t i = Find(key);
        return i == kNone ? nullptr : &entries_[i].second;
    }
    const V &at(const K &key) const {
        if (const V *v = get(key)) return *v;
        throw eng::Error("Map: no such key");
    }
    V &at(const K &key) {
        if (V *v = get(key)) return *v;
        throw eng::Error("Map: no such key");
    }
    /// The value under the key; a new key goes to the end with a default value.
    V &operator[](const K &key) {
        const std::size_t i = Find(key);
        if (i != kNone) return entries_[i].second;
        return Append(key, V{});
    }
    /// A new key goes to the end; a present one keeps its place and takes the value.
    void insert_or_assign(const K &key, V value) {
        const std::size_t i = Find(key);
        if (i != kNone)
            entries_[i].second = std::move(value);
        else
            Append(key, std::move(value));
    }
    /// Removes the key, keeping the order of the rest. Returns how many were removed.
    std::size_t erase(const K &key) {
        const std::size_t i = Find(key);
        if (i == kNone) return 0;
        entries_.erase(entries_.begin() + std::ptrdiff_t(i));
        Reindex();
        return 1;
    }

private:
    static constexpr std::size_t kNone = std::size_t(-1);
    static constexpr std::size_t kScanLimit = 12;

    static std::size_t HashKey(const K &key) {
        if constexpr (std::is_integral_v<K>)
            return std::size_t((std::uint64_t(key) * 0x9E3779B97F4A7C15ull) >> 32);
        else
            return std::hash<K>{}(key);
    }
    std::size_t Find(const K &key) const {
        if (slots_.empty()) {
            for (std::size_t i = 0; i < entries_.size(); ++i)
                if (entries_[i].first == key) return i;
            return kNone;
        }
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t s = HashKey(key) & mask;; s = (s + 1) & mask) {
            const std::uint32_t slot = slots_[s];
            if (slot == 0) return kNone;
            if (entries_[slot - 1].first == key) return slot - 1;
        }
    }
    void Place(std::size_t i) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t s = HashKey(entries_[i].first) & mask;
        while (slots_[s] != 0) s = (s + 1) & mask;
        slots_[s] = std::uint32_t(i + 1);
    }
    V &Append(const K &key, V value) {
        // Room for a few entries at once, as a message list makes.
        if (entries_.capacity() == 0) entries_.reserve(4);
        entries_.emplace_back(key, std::move(value));
        // Keep the index at most half full.
        if (!slots_.empty() && entries_.size() * 2 <= slots_.size())
            Place(entries_.size() - 1);
        else if (entries_.size() > kScanLimit)
            Reindex();
        return entries_.back().second;
    }
    void Reindex() {
        slots_.clear();
        if (entries_.size() <= kScanLimit) return;
        std::size_t capacity = 32;
        while (capacity < entries_.size() * 4) capacity *= 2;
        slots_.assign(capacity, 0);
        for (std::size_t i = 0; i < entries_.size(); ++i) Place(i);
    }

    std::vector<value_type> entries_;
    std::vector<std::uint32_t> slots_;  ///< Entry position + 1, or 0 for a free slot.
};

/// A map from keys to messages in insertion order. It refuses an absent value.
template <class K, class V>
class MessageMap {
public:
    using Entries = Map<K, std::unique_ptr<V>>;

    MessageMap() = default;
    MessageMap(const MessageMap &other) {
        for (auto &[key, value] : other.entries_) entries_.insert_or_assign(key, value->Clone());
    }
    MessageMap(MessageMap &&) noexcept = default;
    MessageMap &operator=(MessageMap other) noexcept {
        std::swap(entries_, other.entries_);
        return *this;
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    bool contains(const K &key) const { return entries_.contains(key); }
    typename Entries::const_iterator begin() const { return entries_.begin(); }
    typename Entries::const_iterator end() const { return entries_.end(); }

    /// The message under the key, or nullptr.
    V *Get(const K &key) {
        auto *slot = entries_.get(key);
        return slot ? slot->get() : nullptr;
    }
    const V *Get(const K &key) const {
        auto *slot = entries_.get(key);
        return slot ? slot->get() : nullptr;
    }
    /// The message under the key, made at its defaults when the key is new.
    V &operator[](const K &key) {
        auto &slot = entries_[key];
        if (!slot) slot = std::make_unique<V>();
        return *slot;
    }
    /// A new key goes to the end; a present one keeps its place and takes the value.
    void Set(const K &key, std::unique_ptr<V> value) {
        if (!value) ThrowAbsent("value");
        entries_.insert_or_assign(key, std::move(value));
    }
    std::size_t Remove(const K &key) { return entries_.erase(key); }
    void Clear() { entries_.clear(); }

private:
    Entries entries_;
};

/// One generated class as the type walkers see it.
struct MessageType {
    const char *fullName;
    std::unique_ptr<IMessage> (*create)();
    const google::protobuf::Descriptor *(*descriptor)();
    /// The class's wire id as its file's id step stored it; 0 before that or without one.
    std::uint32_t (*wireId)();
    /// Sets the class's wire id back to 0.
    void (*forgetWireId)();
};

/// The wire id step of one schema file.
struct IdStep {
    const char *file;  ///< The schema file's stem, "LoginRequest".
    void (*generateId)();
};

/// The id step of every schema file that has one, in schema file order.
const std::vector<IdStep> &AllIdSteps();

/// Every generated message class, file by file in schema order.
const std::vector<MessageType> &AllMessageTypes();
/// The generated class of a full schema name ("Message.Model.UnitInfo"), or nullptr.
const MessageType *FindMessageType(std::string_view fullName);
/// Sets every class's wire id back to 0, as before any id step ran (tests).
void ForgetWireIds();

/// Builds a schema file's descriptor from its serialised form into the one pool of the
/// generated classes. The dependencies must have been built first.
const google::protobuf::FileDescriptor *BuildFileDescriptor(const unsigned char *data, std::size_t size);

}  // namespace protocol

/// Messages cross the type registry (and so reach the scripts) as their wire bytes.
template <class T>
struct eng::reflect::WireForm<T, std::enable_if_t<std::is_base_of_v<protocol::IMessage, T>>> {
    static constexpr bool enabled = true;
    static std::string ToBytes(const T &value) { return protocol::ToBytes(value); }
    static void FromBytes(std::string_view bytes, T &out) {
        T parsed;
        protocol::ParseInto(parsed, bytes.data(), bytes.size());
        out = std::move(parsed);
    }
};
