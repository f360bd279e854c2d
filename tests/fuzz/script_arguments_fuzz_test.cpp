// What scripts hand to native code: values of every kind and of the wrong kind (numbers
// beyond every width, NaN, huge and binary texts, deep and cyclic tables, functions,
// threads, other classes' objects) for each kind of parameter; and the protocol module's
// decoder fed mutated wire bytes. Each call returns or raises a script error; the state
// stays usable.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "fuzz/allocation_guard.h"
#include "fuzz/message_samples.h"
#include "protocol/message.h"
#include "protocol/random_message.h"
#include "script/script_fixture.h"
#include "support/mutator.h"

namespace {

using scripttest::HostTest;

constexpr std::uint32_t kSeed = 1508;
constexpr std::size_t kMutantsPerClass = 16;

// The values a script may pass, and the probe's members with how many they take.
const char *kCalls = R"(
local probe = ArgumentProbe
local deep = {}
local at = deep
for i = 1, 100000 do at[1] = {} at = at[1] end
local cyclic = {1, 2}
cyclic[3] = cyclic
cyclic.self = cyclic
local values = {
  true, false, 0, -1, 1.5, -0.0, 255, 256, 2^31 - 1, 2^31, -2^31 - 1, 2^32, 2^53, 2^63, 2^64, -2^63,
  1e308, -1e308, 0/0, math.huge, -math.huge, '', 'x', '12', '-1', '\0\255\254', string.rep('a', 65536),
  {}, {1, 2, 3}, {1.5, 'x', true}, {a = 1, b = 'c'}, {[1] = 1, [3] = 3}, {[-1] = 'n', [0] = 'z'},
  {{1}, {2.5}}, {{{}}}, {label = 5, where = 'x', numbers = {'a'}}, {label = 'l', where = {1, 2, 3}},
  deep, cyclic, function(x) return x end, function() error('inside') end, print,
  coroutine.create(function() end), probe, luapb.conv.int64('9223372036854775807'),
  luapb.conv.uint64('18446744073709551615'),
}
local members = {
  Int = 1, Byte = 1, Long = 1, Unsigned = 1, Float = 1, Double = 1, Bool = 1, Text = 1, Kind = 1,
  Numbers = 1, Texts = 1, Nested = 1, Scores = 1, Keyed = 1, Maybe = 1, Anything = 1, Length = 1,
  Label = 1, Records = 1, Named = 1, UnitName = 1, Call = 2, Many = 5, Defaulted = 2, Split = 1,
}
local names = {}
for name in pairs(members) do names[#names + 1] = name end
table.sort(names)
-- A fixed sequence, so that every run makes the same calls.
local seed = 1508
local function pick(n)
  seed = (seed * 1103515245 + 12345) % 2147483648
  return seed % n + 1
end
local ok, failed = 0, 0
local function try(fn, ...)
  if pcall(fn, ...) then ok = ok + 1 else failed = failed + 1 end
end
for _, name in ipairs(names) do
  local fn = probe[name]
  assert(fn, name)
  try(fn)
  for _, v in ipairs(values) do try(fn, v) try(fn, v, v) end
  for i = 1, 200 do
    local args = {}
    for k = 1, members[name] + pick(3) - 2 do args[k] = values[pick(#values)] end
    try(fn, unpack(args))
  end
end
-- Methods called on the wrong object, and fields given the wrong kind.
for _, v in ipairs(values) do
  try(function() return probe.Int(v, v, v) end)
  try(function() local r = ProbeRecord() r.label = v r.where = v r.numbers = v r.kind = v end)
end
result = ok .. '/' .. failed
)";

// Binary mode keeps the descriptor bytes as they are on platforms that translate line ends. A file
// that cannot be opened gives an empty string.
std::string Descriptors() {
    std::ifstream in(std::string(CLIENT_PROTOCOL_DESCRIPTORS) + "/all.set", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Each test gets its own fixture and so runs this setup anew; globals set by one test do not reach
// the other.
class ScriptArgumentsFuzz : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The folder has to be in place before Start, and the state is used only after it.
        UseFolder({{"start.lua", "return ''"}, {"Main.lua", "return ''"}});
        Start();
        // The descriptors go in as a global because binary bytes, zeros and quotes among them,
        // could not be pasted into script text. The assert turns a load that reports failure into
        // a script error.
        Lua().SetGlobal("schemas", eng::Value(Descriptors()));
        Lua().DoString("assert(luapb.load(schemas))", "=fuzz");
    }
};

TEST_F(ScriptArgumentsFuzz, WrongValuesForEveryKindOfParameterRaiseScriptErrors) {
    fuzz::ResetLargestAllocation();
    support::LogCapture quiet;
    support::FuzzTally tally;
    tally.inputs = 1;
    try {
        // Each of the 25 members is called once bare, twice for each of the 46 values and 200
        // times with random arguments, one fewer to one more than it takes: Many gets 4 to 6. With
        // two further tries per value that makes 25 * 293 + 92 = 7417 calls. Every one runs under
        // pcall, so an error that arrives here comes from the script around them, such as a
        // missing member.
        Lua().DoString(kCalls, "=arguments");
    } catch (const eng::Error &error) {
        ADD_FAILURE() << error.what();
    }
    const std::string counts = Global("result");
    // The script sets result in its last statement, so the slash also shows that it ran to the
    // end.
    const auto slash = counts.find('/');
    ASSERT_NE(slash, std::string::npos) << counts;
    std::printf("script arguments: %s calls returned/raised\n", counts.c_str());
    // Each half is compared as a whole text: "7417/0" fails the second check, while "7410/7"
    // passes both.
    EXPECT_NE(counts.substr(0, slash), "0") << "some calls take what they are given";
    EXPECT_NE(counts.substr(slash + 1), "0") << "some calls refuse what they are given";
    // The state goes on.
    Lua().DoString("result = ArgumentProbe.Defaulted(2) + ArgumentProbe.Int(3)", "=after");
    // Defaulted gets one of the two arguments it takes, so the sum also needs its default to be
    // filled in correctly after all the failed calls.
    EXPECT_EQ(Global("result"), "12");
    EXPECT_LT(fuzz::LargestAllocation(), fuzz::kLargestAllocation);
}

TEST_F(ScriptArgumentsFuzz, TheProtocolModuleDecodesMutatedBytesOrRaises) {
    support::RandomMessages random(kSeed);
    support::Mutator mutator(kSeed);
    fuzz::ResetLargestAllocation();
    support::FuzzTally tally;
    int decoded = 0;
    for (const auto &type : protocol::AllMessageTypes()) {
        // This global hides Lua's own type function for the rest of the test, so the chunk below
        // must not call it.
        Lua().SetGlobal("type", eng::Value(std::string(type.fullName)));
        const std::string sample = fuzz::WrittenSample(type, random);
        // The inputs are counted by hand because pcall keeps a refusal inside the script, where no
        // exception reaches the C++ side.
        for (const std::string &input : mutator.Inputs(sample, kMutantsPerClass, 16)) {
            ++tally.inputs;
            Lua().SetGlobal("input", eng::Value(input));
            // What decodes encodes again; either step may refuse with a script error.
            Lua().DoString(R"(
                local ok, t = pcall(pb.decode, type, input)
                result = ok and 1 or 0
                if ok then pcall(pb.encode, type, t) end)",
                           "=decode");
            // Only the decode decides the count. An encode that raises afterwards is caught and
            // leaves result at 1, while an error outside both pcalls would escape DoString and
            // fail the test.
            if (Global("result") == "1")
                ++decoded;
            else
                ++tally.refused;
        }
    }
    support::Report("script protocol decoder", tally);
    // Both outcomes must occur: without a decode the encoder is never reached, and without a
    // refusal the mutants were too mild to test the error path.
    EXPECT_GT(decoded, 0);
    EXPECT_GT(tally.refused, 0u);
    EXPECT_LT(fuzz::LargestAllocation(), fuzz::kLargestAllocation);
}
