// Option keys are matched without regard to case, by Unicode's lower-case mapping.
#include <gtest/gtest.h>

#include <string_view>

#include "entry/lowercase.h"

namespace quarn::entry {
namespace {

struct LowercaseCase {
  std::string_view name;
  std::string_view text;
  std::string_view lowered;
};

// A capital sigma becomes `ς` at the end of a word and `σ` elsewhere, so the mapping has to look
// at its neighbours: `ΟΔΟΣ_` still gets `ς` before the underscore, and a sigma with no letter
// before it gives `σ`. The result can be longer than the input: `İ` takes 2 bytes in UTF-8 and
// turns into `i` and U+0307, which take 3.
const LowercaseCase kLowercases[] = {
    {"AlreadyLower", "worker_threads", "worker_threads"},
    {"AsciiMixed", "Worker_THREADS", "worker_threads"},
    {"DigitsAndUnderscores", "_A1_B2", "_a1_b2"},
    {"Empty", "", ""},
    {"LatinOne", "ÀÉÎÕÜ", "àéîõü"},
    {"MultiplicationSignStays", "×", "×"},
    {"LatinExtendedAlternating", "ĀĂĄ", "āăą"},
    {"CapitalIWithDotBecomesTwoCodePoints", "İ", "i\u0307"},
    {"Greek", "ΑΒΓ", "αβγ"},
    {"SigmaInsideAWord", "ΣΑΣΑ", "σασα"},
    {"SigmaEndingAWord", "ΟΔΟΣ", "οδος"},
    {"SigmaBeforeUnderscoreEndsAWord", "ΟΔΟΣ_", "οδος_"},
    {"LoneSigma", "Σ", "σ"},
    {"Cyrillic", "ПРИВЕТ", "привет"},
    {"Fullwidth", "ＡＢ", "ａｂ"},
    {"Deseret", "\U00010400", "\U00010428"},
    {"NoCase", "変数", "変数"},
};

class LowercaseTest : public ::testing::TestWithParam<LowercaseCase> {};

TEST_P(LowercaseTest, MapsAsRustDoes) {
  EXPECT_EQ(to_lowercase(GetParam().text), GetParam().lowered);
}

INSTANTIATE_TEST_SUITE_P(Lowercase, LowercaseTest, ::testing::ValuesIn(kLowercases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quarn::entry
