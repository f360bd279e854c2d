/*
 * Carries messages between objects and wire bytes and keeps what that needs. Every ParseInto
 * overload ends in ParseWhole, which sets the nesting limit and lets the message's own MergeFrom
 * drive the reading; the wire helpers below bound nested records, and UnknownFields stores values
 * of tags a class does not know. Writing takes two walks over an unchanged message: SizeWith
 * records sizes, then WriteWith consumes them in the same order. Freed message blocks and the size
 * vector are kept per thread, while the descriptor pool is shared by the process and built into
 * under a mutex.
 */
#include "protocol/message.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/io/zero_copy_stream_impl.h>
#include <google/protobuf/util/json_util.h>
#include <google/protobuf/wire_format_lite.h>

#include <algorithm>
#include <cstring>
#include <istream>
#include <mutex>
#include <utility>

#include "protocol/wire.h"

namespace protocol {
namespace {

namespace gp = google::protobuf;
using wire::Malformed;

// Deeper nesting than this is refused; the deepest chain of the schemas is far shorter.
constexpr int kNestingLimit = 64;

// Made on first use, so initialisers of other source files can build descriptors whatever order
// they run in. The pool owns the descriptors it hands out.
gp::DescriptorPool &Pool() {
    static gp::DescriptorPool pool;
    return pool;
}
std::mutex &PoolMutex() {
    static std::mutex mutex;
    return mutex;
}

// Merges and does not clear: fields the message already holds stay unless the input touches them.
void ParseWhole(IMessage &message, gp::io::CodedInputStream &input) {
    input.SetRecursionLimit(kNestingLimit);
    message.MergeFrom(input);
}

/// The length of the valid UTF-8 sequence at the start of `s`, or minus the length of
/// its maximal invalid prefix (at least one byte), which one U+FFFD replaces.
int Utf8Sequence(const unsigned char *s, std::size_t n) {
    // Reads s[0] unchecked, so n must be at least 1. The lead byte fixes the length and also the
    // range of the second byte.
    const unsigned char c = s[0];
    if (c < 0x80) return 1;
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;
    // 0xC0 and 0xC1 could only start overlong forms, so they fall to the last branch with stray
    // continuation bytes and 0xF5 to 0xFF.
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        // A lower second byte would be an overlong form; after 0xED, a higher one would encode a
        // surrogate (U+D800 to U+DFFF).
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        // Below 0x90 is overlong again, and after 0xF4 anything above 0x8F lies past U+10FFFF.
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return -1;
    }
    for (std::size_t i = 1; i < len; ++i) {
        const unsigned char low = i == 1 ? lo : 0x80, high = i == 1 ? hi : 0xBF;
        // For E2 82 41 the byte at i = 2 is out of range, so the result is -2: E2 82 becomes one
        // replacement and 41 is read afresh as a letter. A sequence cut off by the end counts the
        // same way.
        if (i >= n || s[i] < low || s[i] > high) return -int(i);
    }
    return int(len);
}

/// Freed message blocks, kept by size class (16 bytes a step) for the thread to reuse.
/// Larger messages, and blocks past the number a class keeps, go to the system allocator.
class MessageBlocks {
public:
    static constexpr std::size_t kGrain = 16;
    static constexpr std::size_t kClasses = 32;   ///< up to 512 bytes
    // With all 32 classes full, a thread holds 4096 * (16 + 32 + ... + 512) bytes, which is 33
    // MiB.
    static constexpr std::uint32_t kKept = 4096;  ///< blocks kept a class

    // The flag goes up before the lists are freed, so a message deleted later in the thread's end
    // bypasses them.
    ~MessageBlocks() {
        gone_ = true;
        for (Block *&head : heads_)
            while (head) ::operator delete(std::exchange(head, head->next));
    }
    // Sizes 1 to 16 give class 0, 17 gives 1, 512 gives 31 and 513 gives 32, which is past the
    // last class. Size 0 wraps to a huge value and so also counts as too large.
    static std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

    void *Take(std::size_t size) {
        const std::size_t c = ClassOf(size);
        if (c >= kClasses) return ::operator new(size);
        if (Block *block = heads_[c]) {
            heads_[c] = block->next;
            --counts_[c];
            return block;
        }
        // Allocates the full class size, not the size asked for: a block made for 40 bytes has 48,
        // because its next user may need all 48.
        return ::operator new((c + 1) * kGrain);
    }
    // The size must be the one given to Take, since the class is worked out from it again. A block
    // freed on another thread joins that thread's list. The flag is tested before Local(), which
    // must not be touched once destroyed.
    static void Give(void *memory, std::size_t size) noexcept {
        const std::size_t c = ClassOf(size);
        // During the thread's end the lists may already be gone.
        if (c >= kClasses || gone_ || Local().counts_[c] >= kKept) return ::operator delete(memory);
        MessageBlocks &blocks = Local();
        // The link lies in the freed block's own first bytes, so the lists need no memory beyond
        // their heads and counts.
        auto *block = static_cast<Block *>(memory);
        block->next = blocks.heads_[c];
        blocks.heads_[c] = block;
        ++blocks.counts_[c];
    }
    static MessageBlocks &Local() {
        thread_local MessageBlocks blocks;
        return blocks;
    }

private:
    struct Block {
        Block *next;
    };
    Block *heads_[kClasses] = {};
    std::uint32_t counts_[kClasses] = {};
    // Kept outside the object because it is read after the object's destructor has run; a plain
    // bool has no destructor of its own.
    static thread_local bool gone_;
};

thread_local bool MessageBlocks::gone_ = false;

// The address sanitizer must see every message's own allocation to find its misuse.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kReuseBlocks = false;
#else
constexpr bool kReuseBlocks = true;
#endif

}  // namespace

// Must decide by the same constant as operator delete, so that both sides agree on where a block
// belongs.
void *IMessage::operator new(std::size_t size) {
    return kReuseBlocks ? MessageBlocks::Local().Take(size) : ::operator new(size);
}

void IMessage::operator delete(void *block, std::size_t size) noexcept {
    if (kReuseBlocks)
        MessageBlocks::Give(block, size);
    else
        ::operator delete(block);
}

void ThrowAbsentRead() { throw eng::Error("read through an absent sub-message"); }

void ThrowAbsent(const char *parameter) {
    throw eng::Error(std::string("absent value for parameter '") + parameter + "'");
}

// A caller's stream gets the contract's nesting limit too, whatever its own default.
void ParseInto(IMessage &message, InputStream &input) { ParseWhole(message, input); }

void ParseInto(IMessage &message, const void *data, std::size_t size) {
    // The stream takes its size as an int, and a larger value would not survive the cast below.
    if (size > std::size_t(INT32_MAX)) Malformed("input too large");
    gp::io::CodedInputStream input(static_cast<const std::uint8_t *>(data), int(size));
    ParseWhole(message, input);
}

void ParseInto(IMessage &message, std::istream &stream) {
    gp::io::IstreamInputStream zero(&stream);
    // Declared after `zero` so that it is destroyed first: its destructor hands unread bytes back
    // to `zero`.
    gp::io::CodedInputStream input(&zero);
    ParseWhole(message, input);
}

std::string ToBytes(const IMessage &message) {
    wire::SizeBuffer buffer;
    const std::size_t size = wire::Access::SizeWith(message, buffer.sizes());
    std::string bytes(size, '\0');
    // Taken only after SizeWith has finished, as the vector may move while it grows. WriteWith
    // advances this pointer through the sizes, so a message changed between the walks would no
    // longer fit the buffer.
    const std::uint32_t *sizes = buffer.sizes().data();
    wire::Access::WriteWith(message, reinterpret_cast<std::uint8_t *>(bytes.data()), sizes);
    return bytes;
}

namespace wire {

namespace {
// Outlives each write so that its capacity is reused by the next one on the thread.
thread_local std::vector<std::uint32_t> t_sizes;
thread_local bool t_sizesBusy = false;
}  // namespace

// The first buffer on a thread borrows the shared vector. One made while that is still in use
// keeps to its own vector, since clearing the shared one would destroy sizes the outer write has
// yet to read.
SizeBuffer::SizeBuffer() : sizes_(&own_) {
    if (t_sizesBusy) return;
    t_sizesBusy = true;
    borrowed_ = true;
    sizes_ = &t_sizes;
    sizes_->clear();
}

SizeBuffer::~SizeBuffer() {
    // A buffer that did not borrow leaves the flag alone, for the outer one still holds the
    // vector.
    if (borrowed_) t_sizesBusy = false;
}

void WriteWhole(CodedOut &out, const IMessage &m) {
    SizeBuffer buffer;
    const std::size_t size = Access::SizeWith(m, buffer.sizes());
    const std::uint32_t *sizes = buffer.sizes().data();
    // Gives null when the stream's current buffer lacks `size` bytes in one piece; the message
    // then goes through a string. On success the stream has already moved on, so WriteWith has to
    // fill exactly that many bytes.
    if (std::uint8_t *target = out.GetDirectBufferForNBytesAndAdvance(int(size))) {
        Access::WriteWith(m, target, sizes);
        return;
    }
    std::string bytes(size, '\0');
    Access::WriteWith(m, reinterpret_cast<std::uint8_t *>(bytes.data()), sizes);
    out.WriteRaw(bytes.data(), int(bytes.size()));
}

}  // namespace wire

// ---- Unknown fields ----

void UnknownFields::Read(InputStream &in, std::uint32_t tag, std::unique_ptr<UnknownFields> &set) {
    using WFL = gp::internal::WireFormatLite;
    // The tag is already consumed and only the value is still in the stream. Tag 26, for example,
    // is field 3 with wire type 2.
    const int number = int(tag >> 3);
    if (number == 0) Malformed("field number 0");
    const std::uint32_t type = tag & 7;
    switch (type) {
        case WFL::WIRETYPE_VARINT: {
            std::uint64_t v;
            if (!in.ReadVarint64(&v)) Malformed("truncated varint");
            // Made only once the value has been read, here and in the other cases, so a message
            // without unknown fields carries no set and a failed read leaves no empty one.
            if (!set) set = std::make_unique<UnknownFields>();
            set->Get(number).varints.push_back(v);
            return;
        }
        case WFL::WIRETYPE_FIXED64: {
            std::uint64_t v;
            if (!in.ReadLittleEndian64(&v)) Malformed("truncated fixed64");
            if (!set) set = std::make_unique<UnknownFields>();
            set->Get(number).fixed64s.push_back(v);
            return;
        }
        // Strings, bytes, sub-messages and packed lists look alike on the wire, so the content is
        // kept as undivided bytes.
        case WFL::WIRETYPE_LENGTH_DELIMITED: {
            std::string v;
            wire::ReadBytes(in, v);
            if (!set) set = std::make_unique<UnknownFields>();
            set->Get(number).lengthDelimited.push_back(std::move(v));
            return;
        }
        case WFL::WIRETYPE_START_GROUP:
            // Proto3 never writes groups: skip the group whole and keep nothing.
            if (!WFL::SkipField(&in, tag)) Malformed("broken group");
            return;
        // SkipField consumes the end tag of any group it skips, so one seen here has no start.
        case WFL::WIRETYPE_END_GROUP:
            Malformed("end-group tag without a start");
        case WFL::WIRETYPE_FIXED32: {
            std::uint32_t v;
            if (!in.ReadLittleEndian32(&v)) Malformed("truncated fixed32");
            if (!set) set = std::make_unique<UnknownFields>();
            set->Get(number).fixed32s.push_back(v);
            return;
        }
        default:
            Malformed("invalid wire type");
    }
}

// Adds an empty entry for a new number. That may move the vector, so a reference from an earlier
// call does not outlast it.
UnknownFields::Field &UnknownFields::Get(int number) {
    for (auto &field : fields_)
        if (field.number == number) return field;
    auto &field = fields_.emplace_back();
    field.number = number;
    return field;
}

void UnknownFields::MergeFrom(const UnknownFields &other) {
    // By index over the count taken first: `other` may be this set, whose numbers then
    // all exist already and whose values double.
    const std::size_t count = other.fields_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Merging 5:[2], 7:[3] into 5:[1] gives 5:[1, 2], 7:[3]. `from` is bound only after Get,
        // which may have grown this set.
        Field &to = Get(other.fields_[i].number);
        const Field &from = other.fields_[i];
        wire::AppendAll(to.varints, from.varints);
        wire::AppendAll(to.fixed32s, from.fixed32s);
        wire::AppendAll(to.fixed64s, from.fixed64s);
        wire::AppendAll(to.lengthDelimited, from.lengthDelimited);
    }
}

// The order of the numbers does not matter, but the order of values under one number does. Equal
// counts and a match for each field suffice because Get keeps the numbers distinct.
bool UnknownFields::Equals(const UnknownFields &other) const {
    if (fields_.size() != other.fields_.size()) return false;
    for (auto &field : fields_) {
        auto it = std::find_if(other.fields_.begin(), other.fields_.end(),
                               [&](const Field &f) { return f.number == field.number; });
        if (it == other.fields_.end() || !(*it == field)) return false;
    }
    return true;
}

std::int32_t UnknownFields::GetHashCode() const {
    // Independent of the order of the numbers, as equality is.
    std::uint32_t h = 1;
    for (auto &field : fields_) {
        std::uint32_t fh = 47;
        for (auto v : field.varints) fh = fh * 71 + wire::Fold(v);
        for (auto v : field.fixed32s) fh = fh * 71 + v;
        for (auto v : field.fixed64s) fh = fh * 71 + wire::Fold(v);
        for (auto &v : field.lengthDelimited) fh = fh * 71 + wire::HashOf(v);
        // XOR makes the order of fields irrelevant, while the multiplication by 71 keeps the order
        // of values within a field significant.
        h ^= std::uint32_t(field.number) ^ fh;
    }
    return std::int32_t(h);
}

// Has to agree with WriteTo byte for byte. Under field 3, the varint 300 takes 1 tag byte and 2
// value bytes, and a three-byte string takes 1 + 1 + 3.
std::size_t UnknownFields::CalculateSize() const {
    using wire::MakeTag;
    using wire::TagSize;
    using wire::VarintSize;
    std::size_t size = 0;
    for (auto &field : fields_) {
        const auto n = std::uint32_t(field.number);
        for (auto v : field.varints) size += TagSize(MakeTag(n, 0)) + VarintSize(v);
        size += field.fixed32s.size() * (TagSize(MakeTag(n, 5)) + 4);
        size += field.fixed64s.size() * (TagSize(MakeTag(n, 1)) + 8);
        for (auto &v : field.lengthDelimited)
            size += TagSize(MakeTag(n, 2)) + VarintSize(v.size()) + v.size();
    }
    return size;
}

// Values come out grouped by kind under each number, so how different kinds were interleaved in
// the input is not preserved. Nothing here checks the space left.
std::uint8_t *UnknownFields::WriteTo(std::uint8_t *p) const {
    using wire::MakeTag;
    using CodedOut = gp::io::CodedOutputStream;
    for (auto &field : fields_) {
        const auto n = std::uint32_t(field.number);
        for (auto v : field.varints) p = wire::WriteVarint(wire::WriteTag(p, MakeTag(n, 0)), v);
        for (auto v : field.fixed32s)
            p = CodedOut::WriteLittleEndian32ToArray(v, wire::WriteTag(p, MakeTag(n, 5)));
        for (auto v : field.fixed64s)
            p = CodedOut::WriteLittleEndian64ToArray(v, wire::WriteTag(p, MakeTag(n, 1)));
        for (auto &v : field.lengthDelimited) {
            p = wire::WriteLength(wire::WriteTag(p, MakeTag(n, 2)), v.size());
            std::memcpy(p, v.data(), v.size());
            p += v.size();
        }
    }
    return p;
}

// ---- Wire helpers ----

namespace wire {

void RepairUtf8(std::string &text) {
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    // Most texts are valid: look before copying anything.
    while (i < n) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        // Never 0, so both loops always advance.
        const int r = Utf8Sequence(s + i, n - i);
        if (r < 0) break;
        i += std::size_t(r);
    }
    if (i == n) return;
    std::string out(text, 0, i);
    while (i < n) {
        const int r = Utf8Sequence(s + i, n - i);
        if (r > 0) {
            out.append(text, i, std::size_t(r));
            i += std::size_t(r);
        } else {
            // U+FFFD takes three bytes, so the text can grow: 41 FF 42 becomes five bytes.
            out += "\xEF\xBF\xBD";
            i += std::size_t(-r);
        }
    }
    // Left to the end because `s` points into the old text until then.
    text.swap(out);
}

// Callers count on this never returning: the end-group case in UnknownFields::Read has no return
// after it.
void Malformed(const char *what) { throw eng::Error(std::string("malformed protocol message: ") + what); }

void CheckLengthSlow(CodedIn &in, std::uint32_t length) {
    // Past the end of a stream input with no limit, reading finds the shortfall out.
    const int room = in.BytesUntilLimit();
    // A length of 2^31 or more turns negative as an int. `room` is -1 when no limit is set; with
    // 10 bytes left, a length of 12 throws.
    if (int(length) < 0 || (room >= 0 && int(length) > room)) Malformed("length past the input");
}

void ReadBytesSlow(CodedIn &in, std::uint32_t length, std::string &value) {
    // The stream reserves no more than the input holds, whatever the length claims.
    if (int(length) < 0 || !in.ReadString(&value, int(length))) Malformed("length past the input");
}

void ReadNestedSlow(CodedIn &in, IMessage &message, std::uint32_t length) {
    const int room = in.BytesUntilLimit();
    if (int(length) < 0 || (room >= 0 && int(length) > room)) Malformed("length past the input");
    // Spends one level of the limit that ParseWhole set, given back at the end. A throw in between
    // leaves the depth and the limit as they are, so the stream is not fit for further reading.
    if (!in.IncrementRecursionDepth()) Malformed("messages nested too deep");
    // Makes MergeFrom stop at the record's end, and returns the outer limit for PopLimit to
    // restore.
    const auto limit = in.PushLimit(int(length));
    message.MergeFrom(in);
    // A stream input ended before the record did.
    if (in.BytesUntilLimit() != 0) Malformed("length past the input");
    in.PopLimit(limit);
    in.DecrementRecursionDepth();
}

// The returned outer limit has to go to CloseEntry once the entry's fields are read.
CodedIn::Limit OpenEntry(CodedIn &in, std::uint32_t length) {
    CheckLengthSlow(in, length);
    return in.PushLimit(int(length));
}

void CloseEntry(CodedIn &in, CodedIn::Limit limit) {
    // Checked before PopLimit, after which the count would refer to the outer record.
    if (in.BytesUntilLimit() != 0) Malformed("length past the input");
    in.PopLimit(limit);
}

// Drops the field, unlike UnknownFields::Read, which stores it.
void SkipEntryField(CodedIn &in, std::uint32_t tag) {
    if ((tag >> 3) == 0) Malformed("field number 0");
    if ((tag & 7) == 4) Malformed("end-group tag without a start");
    if (!gp::internal::WireFormatLite::SkipField(&in, tag)) Malformed("broken field");
}

std::uint32_t HashOf(const std::string &v) {
    // FNV-1a: any content hash consistent with equality will do.
    std::uint32_t h = 2166136261u;
    // The unsigned char keeps bytes from 0x80 up from being sign-extended, so the hash does not
    // depend on the platform's char.
    for (unsigned char c : v) h = (h ^ c) * 16777619u;
    return h;
}

std::string DiagnosticText(const IMessage &message) {
    const gp::Descriptor *descriptor = message.GetDescriptor();
    // Declared before `dynamic` because the factory must outlive the messages made from its
    // prototypes.
    gp::DynamicMessageFactory factory(&Pool());
    std::unique_ptr<gp::Message> dynamic(factory.GetPrototype(descriptor)->New());
    // The wire bytes are the bridge: the JSON printer takes protobuf's own Message type, which
    // IMessage is not. A failure to re-read or print gives "{}" instead of an exception.
    const std::string bytes = ToBytes(message);
    if (!dynamic->ParseFromString(bytes)) return "{}";
    gp::util::JsonPrintOptions options;
    // Prints field names as the schema spells them instead of in lowerCamelCase.
    options.preserve_proto_field_names = true;
    std::string text;
    if (!gp::util::MessageToJsonString(*dynamic, &text, options).ok()) return "{}";
    return text;
}

}  // namespace wire

const gp::FileDescriptor *BuildFileDescriptor(const unsigned char *data, std::size_t size) {
    gp::FileDescriptorProto proto;
    if (!proto.ParseFromArray(data, int(size)))
        throw eng::Error("protocol: stored schema descriptor is corrupt");
    // Covers look-up and build together, so two threads asking for the same file do not both build
    // it.
    std::lock_guard lock(PoolMutex());
    // Goes by name alone: a second call returns the first descriptor without comparing the data.
    if (auto *built = Pool().FindFileByName(proto.name())) return built;
    // Null when an import is not in the pool yet or a name clashes with one already there.
    const gp::FileDescriptor *file = Pool().BuildFile(proto);
    if (!file) throw eng::Error("protocol: cannot build the descriptor of " + proto.name());
    return file;
}

// A linear, case-sensitive scan for the exact name, without a leading dot. The result points into
// the AllMessageTypes list, so the caller does not own it.
const MessageType *FindMessageType(std::string_view fullName) {
    for (auto &type : AllMessageTypes())
        if (fullName == type.fullName) return &type;
    return nullptr;
}

// Ids stay 0 until the steps in AllIdSteps run again.
void ForgetWireIds() {
    for (auto &type : AllMessageTypes()) type.forgetWireId();
}

}  // namespace protocol
