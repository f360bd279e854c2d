#pragma once
/// Bad input made from good: a seeded mutator that turns valid samples (written by the
/// client's own writers) into cut, flipped, stretched and nested variants, and a runner
/// that feeds them to a reader and fails the test on anything but a value or the reader's
/// own eng::Error. The same seed gives the same inputs on every run.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/error.h"

namespace support {

class Mutator {
public:
    /// `tokens` are pieces of the format's syntax ("<", "\",", "{") that inserts and
    /// nesting repeat; without them only bytes are used.
    explicit Mutator(std::uint32_t seed, std::vector<std::string> tokens = {});

    /// One to four stacked edits of the sample, tried again while they leave it unchanged.
    std::string Mutate(std::string_view sample);

    /// Every prefix of a sample of up to `cutAll` bytes (64 prefixes of random lengths of
    /// a longer one), then `count` mutants, then for each token the sample behind and
    /// before 20,000 copies of it.
    std::vector<std::string> Inputs(std::string_view sample, std::size_t count, std::size_t cutAll = 512);

    std::mt19937 &rng() { return rng_; }

private:
    std::size_t Below(std::size_t n) { return n == 0 ? 0 : std::size_t(rng_() % n); }
    void Edit(std::string &bytes);

    std::mt19937 rng_;
    std::vector<std::string> tokens_;
};

/// What a reader made of a batch of inputs.
struct FuzzTally {
    std::size_t inputs = 0;
    std::size_t refused = 0;  ///< Inputs that the reader answered with eng::Error.
};

/// Prints "<reader>: <n> inputs, <m> refused[, <note>]" to the test's output, for the record.
void Report(std::string_view reader, const FuzzTally &tally, const std::string &note = {});

/// The bytes as a short escaped text, for failure messages.
std::string Printable(std::string_view bytes, std::size_t limit = 96);

/// Runs `read` on every input. eng::Error is the reader's refusal; any other exception
/// (an out-of-range access, a bad allocation, a library's own error) fails the test and
/// shows the input that raised it. Crashes and hangs end the test program, as they should.
template <class Read>
FuzzTally FeedAll(const std::vector<std::string> &inputs, Read &&read, std::string_view reader) {
    FuzzTally tally;
    for (const auto &input : inputs) {
        ++tally.inputs;
        try {
            read(input);
        } catch (const eng::Error &) {
            ++tally.refused;
        } catch (const std::exception &error) {
            ADD_FAILURE() << reader << ": " << typeid(error).name() << " \"" << error.what()
                          << "\" for input of " << input.size() << " bytes: " << Printable(input);
        }
    }
    return tally;
}

}  // namespace support
