// The error tests every syntax family shares: a table of Rust sources, each with the exact
// message its reader reports and the source text under the error's start.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "support/fixture.h"

namespace quarn {

struct ErrorCase {
  std::string_view name;       // the test's name
  std::string_view source;     // Rust text, lexed with one span per token
  std::string_view message;    // exact text
  std::string_view points_at;  // source text under the error's start span
};

// Shows a case by its name and source, so that a failure names it rather than its bytes.
// NOLINTNEXTLINE(readability-identifier-naming): gtest finds a parameter printer by this name.
void PrintTo(const ErrorCase& c, std::ostream* os);

// The case's name as the test's, for INSTANTIATE_TEST_SUITE_P.
std::string error_case_name(const ::testing::TestParamInfo<ErrorCase>& info);

// A family's error test: a TEST_P of a subclass calls expect_error with its reader.
class ErrorCaseTest : public ::testing::TestWithParam<ErrorCase> {
 protected:
  // Lexes the case's source, reads it with `read` (a Fixture& to the reader's Result), and
  // expects the case's message at the case's token.
  template <class Read>
  void expect_error(Read read) {
    const ErrorCase& c = GetParam();
    Fixture fx(c.source);
    const auto result = read(fx);
    ASSERT_FALSE(result) << "read without error: " << c.source;
    EXPECT_EQ(result.error().text(), c.message);
    EXPECT_EQ(fx.text_of(result.error().start()), c.points_at);
  }
};

}  // namespace quarn
