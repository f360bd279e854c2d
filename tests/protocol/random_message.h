/*
 * Builds protobuf messages at run time from a descriptor and fills them by reflection. Make starts
 * a recursive walk in which Fill visits the fields of one message, draws scalar values from the
 * small generators, and hands maps to FillMap, which calls Fill again for message values. The
 * depth passed down ends the recursion. Values come from one engine, so a seed repeats its
 * messages only while the calls keep their order. Messages must be destroyed before the object
 * that made them, because its factory owns their type data.
 */
#pragma once
/// Fills a dynamic message of any schema type with random values through its descriptor,
/// so that tests can walk every generated class without knowing its fields.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>

namespace support {

class RandomMessages {
public:
    explicit RandomMessages(std::uint32_t seed) : rng_(seed) {}

    std::unique_ptr<google::protobuf::Message> Make(const google::protobuf::Descriptor *type) {
        std::unique_ptr<google::protobuf::Message> message(factory_.GetPrototype(type)->New());
        Fill(*message, 0);
        return message;
    }

    // Takes no random draw, so calling it between two Make calls leaves the sequence as it was.
    std::unique_ptr<google::protobuf::Message> Empty(const google::protobuf::Descriptor *type) {
        return std::unique_ptr<google::protobuf::Message>(factory_.GetPrototype(type)->New());
    }

    // Returned by reference: draws made by a caller move the same sequence on and change what Make
    // gives next.
    std::mt19937 &rng() { return rng_; }

private:
    using FD = google::protobuf::FieldDescriptor;
    // The root is depth 0. Messages at depth 4 still get singular scalars but no lists, maps or
    // sub-messages, which is what stops types that contain themselves.
    static constexpr int kMaxDepth = 4;

    bool Chance(int percent) { return int(rng_() % 100) < percent; }

    // Mixes ranges so that varints of many lengths occur: 0 to 4, -299 to 0, up to 32 bits, and
    // all 64 bits. The int32 callers keep the low 32 bits, so 4294967295 becomes -1.
    std::int64_t Integer() {
        switch (rng_() % 4) {
            case 0:
                return std::int64_t(rng_() % 5);
            case 1:
                return -std::int64_t(rng_() % 300);
            case 2:
                return std::int64_t(rng_());
            default:
                return std::int64_t((std::uint64_t(rng_()) << 32) | rng_());
        }
    }

    // Gives infinity but never NaN. The halves from 0 to 4 and -1.25 are exact as float too, while
    // sevenths mostly get rounded.
    double Real() {
        switch (rng_() % 4) {
            case 0:
                return 0.5 * double(rng_() % 9);
            case 1:
                return -1.25;
            case 2:
                return double(rng_()) / 7.0;
            default:
                return std::numeric_limits<double>::infinity();
        }
    }

    std::string Text() {
        // Whole UTF-8 characters of different byte lengths, so any joining stays valid text. The 9
        // in the draw below must match the number of pieces.
        static const char *pieces[] = {"a", "Z", "0", " ", "名", "字", "é", "\xF0\x9F\x8E\xAE", ""};
        std::string text;
        const int n = int(rng_() % 6);
        for (int i = 0; i < n; ++i) text += pieces[rng_() % 9];
        return text;
    }

    void SetScalar(google::protobuf::Message &m, const FD *f) {
        const auto *r = m.GetReflection();
        switch (f->cpp_type()) {
            case FD::CPPTYPE_INT32:
                r->SetInt32(&m, f, std::int32_t(Integer()));
                break;
            case FD::CPPTYPE_INT64:
                r->SetInt64(&m, f, Integer());
                break;
            case FD::CPPTYPE_BOOL:
                r->SetBool(&m, f, Chance(50));
                break;
            case FD::CPPTYPE_FLOAT:
                r->SetFloat(&m, f, float(Real()));
                break;
            case FD::CPPTYPE_DOUBLE:
                r->SetDouble(&m, f, Real());
                break;
            case FD::CPPTYPE_STRING:
                r->SetString(&m, f, Text());
                break;
            default:
                break;
        }
    }

    // Counterpart of SetScalar for repeated fields. A type without a case adds nothing, so its
    // list stays empty.
    void AddScalar(google::protobuf::Message &m, const FD *f) {
        const auto *r = m.GetReflection();
        switch (f->cpp_type()) {
            case FD::CPPTYPE_INT32:
                r->AddInt32(&m, f, std::int32_t(Integer()));
                break;
            case FD::CPPTYPE_INT64:
                r->AddInt64(&m, f, Integer());
                break;
            case FD::CPPTYPE_BOOL:
                r->AddBool(&m, f, Chance(50));
                break;
            case FD::CPPTYPE_FLOAT:
                r->AddFloat(&m, f, float(Real()));
                break;
            case FD::CPPTYPE_DOUBLE:
                r->AddDouble(&m, f, Real());
                break;
            case FD::CPPTYPE_STRING:
                r->AddString(&m, f, Text());
                break;
            default:
                break;
        }
    }

    void Fill(google::protobuf::Message &m, int depth) {
        const auto *d = m.GetDescriptor();
        const auto *r = m.GetReflection();
        for (int i = 0; i < d->field_count(); ++i) {
            const FD *f = d->field(i);
            // Must come before the repeated test, since a map field also counts as repeated and
            // would otherwise skip the handling of equal keys.
            if (f->is_map()) {
                if (depth >= kMaxDepth) continue;
                FillMap(m, f, depth);
            } else if (f->is_repeated()) {
                const int n = depth >= kMaxDepth ? 0 : int(rng_() % 4);
                for (int k = 0; k < n; ++k) {
                    if (f->cpp_type() == FD::CPPTYPE_MESSAGE)
                        Fill(*r->AddMessage(&m, f), depth + 1);
                    else
                        AddScalar(m, f);
                }
            } else if (f->cpp_type() == FD::CPPTYPE_MESSAGE) {
                if (depth < kMaxDepth && Chance(60)) Fill(*r->MutableMessage(&m, f), depth + 1);
            } else if (Chance(70)) {
                // Within a oneof, setting a later member clears an earlier one, so the last member
                // chosen remains.
                SetScalar(m, f);
            }
        }
    }

    // Entries with distinct keys, since a map holds each key once.
    void FillMap(google::protobuf::Message &m, const FD *f, int depth) {
        const auto *r = m.GetReflection();
        // A map entry is a message with the key as its first field and the value as its second.
        const FD *key = f->message_type()->field(0);
        const FD *value = f->message_type()->field(1);
        std::set<std::string> seen;
        const int n = int(rng_() % 4);
        for (int k = 0; k < n; ++k) {
            // Reflection shows the map as a list of entries, and adding to it does not check for
            // equal keys.
            auto *entry = r->AddMessage(&m, f);
            for (int attempt = 0; attempt < 8; ++attempt) {
                SetScalar(*entry, key);
                // After eight repeats the last key drawn stays in place, and the loop at the end
                // removes that entry.
                if (seen.insert(KeyText(*entry, key)).second) break;
            }
            if (value->cpp_type() == FD::CPPTYPE_MESSAGE)
                Fill(*entry->GetReflection()->MutableMessage(entry, value), depth + 1);
            else
                SetScalar(*entry, value);
        }
        // Drop entries whose key repeats despite the attempts.
        std::set<std::string> kept;
        // The index moves on only past a kept entry, because a removal brings an unchecked one
        // into the same place. Keys 3, 3, 5 become 3, 5, 3 at index 1, then 3, 5, and index 1 is
        // looked at again.
        for (int k = 0; k < r->FieldSize(m, f);) {
            const auto &entry = r->GetRepeatedMessage(m, f, k);
            if (kept.insert(KeyText(entry, key)).second) {
                ++k;
                continue;
            }
            r->SwapElements(&m, f, k, r->FieldSize(m, f) - 1);
            r->RemoveLast(&m, f);
        }
    }

    // Turns a key into text so one set type serves every map. A map has a single key type, so
    // number 5 and text "5" never meet in one set.
    static std::string KeyText(const google::protobuf::Message &entry, const FD *key) {
        const auto *r = entry.GetReflection();
        switch (key->cpp_type()) {
            case FD::CPPTYPE_INT32:
                return std::to_string(r->GetInt32(entry, key));
            case FD::CPPTYPE_INT64:
                return std::to_string(r->GetInt64(entry, key));
            default:
                return r->GetString(entry, key);
        }
    }

    std::mt19937 rng_;
    google::protobuf::DynamicMessageFactory factory_;
};

}  // namespace support
