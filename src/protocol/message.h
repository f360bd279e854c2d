#pragma once
/// What every generated message class rests on: the message interfaces, the parser, the
/// containers of lists and maps, and the set of fields that a class does not know.
/// Generated headers include only this; the wire code lives in wire.h.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/ordered_map.h"

namespace google::protobuf {
class Descriptor;
class FileDescriptor;
namespace io {
class CodedInputStream;
class CodedOutputStream;
}  // namespace io
}  // namespace google::protobuf

namespace protocol {

using InputStream = google::protobuf::io::CodedInputStream;
using OutputStream = google::protobuf::io::CodedOutputStream;

/// Thrown when an absent value is put where the contract refuses one.
[[noreturn]] void ThrowAbsent(const char *parameter);

/// The message interface shared by every generated class.
class IMessage {
public:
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

/// Makes messages of one class from their wire form.
template <class T>
class MessageParser {
public:
    std::unique_ptr<T> CreateTemplate() const { return std::make_unique<T>(); }
    std::unique_ptr<T> ParseFrom(InputStream &input) const { return Parse(input); }
    std::unique_ptr<T> ParseFrom(std::string_view bytes) const { return Parse(bytes.data(), bytes.size()); }
    std::unique_ptr<T> ParseFrom(const void *data, std::size_t size) const { return Parse(data, size); }
    std::unique_ptr<T> ParseFrom(std::istream &stream) const { return Parse(stream); }

private:
    template <class... A>
    static std::unique_ptr<T> Parse(A &&...input) {
        auto message = std::make_unique<T>();
        ParseInto(*message, std::forward<A>(input)...);
        return message;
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
    void WriteTo(OutputStream &output) const;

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
    T &operator[](std::size_t i) { return *items_.at(i); }
    const T &operator[](std::size_t i) const { return *items_.at(i); }
    const_iterator begin() const { return const_iterator(items_.begin()); }
    const_iterator end() const { return const_iterator(items_.end()); }

    /// Appends a new message at its defaults and gives it.
    T &Add() { return *items_.emplace_back(std::make_unique<T>()); }
    void Add(std::unique_ptr<T> item) {
        if (!item) ThrowAbsent("item");
        items_.push_back(std::move(item));
    }
    void RemoveAt(std::size_t i) {
        if (i >= items_.size()) throw eng::Error("MessageList: index out of range");
        items_.erase(items_.begin() + std::ptrdiff_t(i));
    }
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<T>> items_;
};

/// A map from keys to messages in insertion order. It refuses an absent value.
template <class K, class V>
class MessageMap {
public:
    using Entries = eng::OrderedMap<K, std::unique_ptr<V>>;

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

/// Builds a schema file's descriptor from its serialised form into the one pool of the
/// generated classes. The dependencies must have been built first.
const google::protobuf::FileDescriptor *BuildFileDescriptor(const unsigned char *data, std::size_t size);

}  // namespace protocol
