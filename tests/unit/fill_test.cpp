// Filling a catalogue text's named holes: every hole, nothing else, and the checks that stop
// a misspelt or a forgotten one.
#include "diag/fill.h"

#include <gtest/gtest.h>

#include <string>

#include "base/check.h"
#include "base/str.h"
#include "entry/messages.h"
#include "syntax/messages.h"

namespace quarn {
namespace {

// Builds the copy from data and size, so a terminating zero is not relied on and gtest gets a
// std::string it can compare and print.
std::string text_of(const String& text) { return std::string(text.data(), text.size()); }

TEST(FillTest, FillsEveryHoleInItsPlaceWhateverTheOrderGiven) {
  // The list gives `{error}` before `{field}`, the reverse of the text, so a match by position
  // would swap the two values.
  EXPECT_EQ(text_of(fill(msg::kIntValueWithReason,
                         {{"{error}", "invalid digit found in string"}, {"{field}", "x"}})),
            "Failed to parse value of `x` as integer: invalid digit found in string");
  EXPECT_EQ(text_of(fill(msg::kExpectedEither, {{"{first}", "`a`"}, {"{second}", "`b`"}})),
            "expected `a` or `b`");
}

TEST(FillTest, BracesThatAreNoHoleAndValuesStayAsTheyAre) {
  // The value `{first}` looks like a hole itself. It must come out untouched, so values already
  // put in are not searched for holes again.
  EXPECT_EQ(text_of(fill("#[{macro_name}(flavor = \"x\")] {", {{"{macro_name}", "{first}"}})),
            "#[{first}(flavor = \"x\")] {");
  EXPECT_EQ(text_of(fill("expected `{` or `}` {name}", {{"{name}", "`(`"}})),
            "expected `{` or `}` `(`");
}

TEST(FillTest, ALostValueMakesTheTextLost) {
  String lost("value");
  lost.mark_lost();
  EXPECT_TRUE(fill(msg::kExpectedOne, {{"{name}", lost}}).lost());
  EXPECT_FALSE(fill(msg::kExpectedOne, {{"{name}", String("value")}}).lost());
}

TEST(FillDeathTest, AMisspeltOrAForgottenHoleStopsACheckedBuild) {
  // The death tests expect the process to stop at a failed check; with checks off nothing would
  // stop it.
  if (!kChecksOn) GTEST_SKIP() << "checks are off in this build";
  EXPECT_DEATH(fill(msg::kIntValue, {{"{feild}", "x"}}), "check failed");
  EXPECT_DEATH(fill(msg::kIntValueWithReason, {{"{field}", "x"}}), "check failed");
  // The same name given twice also fails the check, instead of one value silently winning.
  EXPECT_DEATH(fill(msg::kUnknownAttribute, {{"{name}", "x"}, {"{name}", "y"}}), "check failed");
}

}  // namespace
}  // namespace quarn
