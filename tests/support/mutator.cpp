#include "support/mutator.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace support {
namespace {

constexpr std::size_t kSpreadCuts = 64;
constexpr std::size_t kDeepNesting = 20000;
constexpr std::size_t kMostRepeats = 64;

// Bytes that sit on the edges of signed and unsigned fields.
constexpr std::array<std::uint8_t, 8> kEdgeBytes = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF, 0x20, 0x0A};

// Little-endian fields that claim far more than any input holds, or a negative count.
constexpr std::array<std::uint64_t, 6> kEdgeWords = {
    0xFFFFFFFFFFFFFFFFull, 0x7FFFFFFFull, 0x80000000ull, 0xFFFFull, 0x7FFFull, 0x10000ull};

// The same in text formats.
const std::array<std::string_view, 10> kEdgeNumbers = {
    "-1",    "0",   "2147483647", "2147483648", "-2147483649", "99999999999999999999",
    "1e999", "nan", "-0",         "0x7fffffff"};

// A protobuf varint that claims about 2^35, and one that never ends within ten bytes.
const std::array<std::string_view, 2> kEdgeVarints = {
    std::string_view("\xff\xff\xff\xff\x7f", 5),
    std::string_view("\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01", 11)};

}  // namespace

Mutator::Mutator(std::uint32_t seed, std::vector<std::string> tokens)
    : rng_(seed), tokens_(std::move(tokens)) {}

void Mutator::Edit(std::string &bytes) {
    const std::size_t size = bytes.size();
    const std::size_t at = Below(size + 1);
    switch (Below(tokens_.empty() ? 10 : 12)) {
        case 0:  // flip one bit
            if (size) bytes[Below(size)] ^= char(1u << Below(8));
            break;
        case 1:  // a byte on a field's edge
            if (size) bytes[Below(size)] = char(kEdgeBytes[Below(kEdgeBytes.size())]);
            break;
        case 2: {  // random bytes put in
            std::string fresh(1 + Below(8), '\0');
            for (auto &c : fresh) c = char(rng_());
            bytes.insert(at, fresh);
            break;
        }
        case 3:  // a run taken out
            if (size) bytes.erase(Below(size), 1 + Below(std::min<std::size_t>(size, 16)));
            break;
        case 4: {  // a run repeated in place
            if (!size) break;
            const std::size_t from = Below(size);
            const std::string run = bytes.substr(from, 1 + Below(std::min<std::size_t>(size - from, 32)));
            const std::size_t times = 1 + Below(kMostRepeats);
            std::string repeated;
            for (std::size_t i = 0; i < times; ++i) repeated += run;
            bytes.insert(from, repeated);
            break;
        }
        case 5: {  // a 2-, 4- or 8-byte field that claims too much or counts below zero
            const std::size_t width = std::size_t(2) << Below(3);
            if (size < width) break;
            const std::size_t where = Below(size - width + 1);
            const std::uint64_t word = kEdgeWords[Below(kEdgeWords.size())];
            for (std::size_t i = 0; i < width; ++i) bytes[where + i] = char(word >> (8 * i));
            break;
        }
        case 6:  // a number in text that does not fit
            bytes.insert(at, kEdgeNumbers[Below(kEdgeNumbers.size())]);
            break;
        case 7:  // a varint that claims too much
            bytes.insert(at, kEdgeVarints[Below(kEdgeVarints.size())]);
            break;
        case 8:  // cut short
            bytes.resize(Below(size + 1));
            break;
        case 9: {  // a run copied over another place
            if (size < 2) break;
            const std::size_t from = Below(size), to = Below(size);
            const std::size_t n = std::min({1 + Below(16), size - from, size - to});
            std::copy_n(bytes.begin() + std::ptrdiff_t(from), n, bytes.begin() + std::ptrdiff_t(to));
            break;
        }
        case 10:  // a piece of syntax
            bytes.insert(at, tokens_[Below(tokens_.size())]);
            break;
        default: {  // a piece of syntax many times over
            const std::string &token = tokens_[Below(tokens_.size())];
            std::string repeated;
            for (std::size_t i = 1 + Below(kMostRepeats * 4); i > 0; --i) repeated += token;
            bytes.insert(at, repeated);
            break;
        }
    }
}

std::string Mutator::Mutate(std::string_view sample) {
    std::string bytes(sample);
    if (bytes.empty()) {
        Edit(bytes);
        return bytes;
    }
    for (int tries = 0; tries < 8 && bytes == sample; ++tries)
        for (std::size_t edits = 1 + Below(4); edits > 0; --edits) Edit(bytes);
    return bytes;
}

std::vector<std::string> Mutator::Inputs(std::string_view sample, std::size_t count, std::size_t cutAll) {
    std::vector<std::string> inputs;
    if (sample.size() <= cutAll) {
        for (std::size_t n = 0; n < sample.size(); ++n) inputs.emplace_back(sample.substr(0, n));
    } else {
        for (std::size_t i = 0; i < kSpreadCuts; ++i)
            inputs.emplace_back(sample.substr(0, Below(sample.size())));
    }
    for (std::size_t i = 0; i < count; ++i) inputs.push_back(Mutate(sample));
    for (const auto &token : tokens_) {
        std::string deep;
        deep.reserve(token.size() * kDeepNesting + sample.size());
        for (std::size_t i = 0; i < kDeepNesting; ++i) deep += token;
        inputs.push_back(deep + std::string(sample));
        inputs.push_back(std::string(sample) + deep);
    }
    return inputs;
}

void Report(std::string_view reader, const FuzzTally &tally, const std::string &note) {
    std::printf("%.*s: %zu inputs, %zu refused%s%s\n", int(reader.size()), reader.data(), tally.inputs,
                tally.refused, note.empty() ? "" : ", ", note.c_str());
}

std::string Printable(std::string_view bytes, std::size_t limit) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        const auto c = std::uint8_t(bytes[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            text += char(c);
        } else {
            text += "\\x";
            text += kDigits[c >> 4];
            text += kDigits[c & 0xF];
        }
    }
    if (bytes.size() > limit) text += "...";
    return text;
}

}  // namespace support
