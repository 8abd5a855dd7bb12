// The core's String and StringView: the members the core uses as std's, fixed texts that
// are referred to until changed, and a lost String's loss carried into what is made of it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/str.h"
#include "base/str_view.h"
#include "diag/fill.h"
#include "support/text_io.h"

namespace quarn {
namespace {

// The expected values come from std::string_view over the same text, so the two types are compared
// call by call. The static_asserts also require these members to work in constant expressions.
TEST(StringViewTest, SearchesAndSlicesAsStdDoes) {
  constexpr StringView kText = "r#type::Item";
  static_assert(kText.size() == 12);
  // `r#type` takes up indexes 0 to 5, so the first `:` and the first `::` are both at 6.
  static_assert(kText.find(':') == 6 && kText.find("::") == 6 && kText.find("x") == kText.npos);
  static_assert(kText.substr(8) == "Item" && kText.substr(2, 4) == "type");
  static_assert(kText.starts_with("r#") && kText.ends_with("Item") && !kText.ends_with("r#"));
  const std::string_view same = "r#type::Item";
  // The end position 12 is included on purpose: there a slice is empty and the searches for one
  // character find nothing, which is the usual place for an off-by-one error.
  for (size_t pos = 0; pos <= kText.size(); ++pos) {
    EXPECT_EQ(kText.substr(pos), same.substr(pos)) << pos;
    EXPECT_EQ(kText.find('e', pos), same.find('e', pos)) << pos;
    EXPECT_EQ(kText.find("::", pos), same.find("::", pos)) << pos;
    EXPECT_EQ(kText.find_first_not_of('r', pos), same.find_first_not_of('r', pos)) << pos;
  }
  StringView rest = kText;
  rest.remove_prefix(2);
  // Of the 12 characters, 2 go from the front and the 6 of `::Item` from the back, which leaves
  // the 4 of `type`.
  rest.remove_suffix(6);
  EXPECT_EQ(rest, "type");
  EXPECT_FALSE(StringView("ab") == StringView("abc"));
  EXPECT_TRUE(StringView() == StringView(""));
}

TEST(StringTest, BuildsAsStdStringDoes) {
  String text = "fn";
  text += ' ';
  text += StringView("main");
  text.append(2, '!');
  text.push_back('?');
  EXPECT_EQ(text, "fn main!!?");
  // The replacement is one character longer than `main`, so the tail `!!?` has to move up by one.
  text.replace(3, 4, "start");
  EXPECT_EQ(text, "fn start!!?");
  text.pop_back();
  EXPECT_EQ(text.substr(3), "start!!");
  EXPECT_EQ(text.find("!"), 8u);

  // Appending a part of itself, across a reallocation.
  String twice = "abcdefgh";
  // The argument points into the very buffer that append may replace, so the old characters must
  // be copied before that buffer is released.
  twice.append(twice.view());
  EXPECT_EQ(twice, "abcdefghabcdefgh");

  EXPECT_EQ(decimal(0), "0");
  // The largest 64-bit unsigned value, which needs all twenty digits.
  EXPECT_EQ(decimal(18446744073709551615u), "18446744073709551615");
  EXPECT_EQ("_" + decimal(12), "_12");
  EXPECT_EQ(fill("a {x} b", {{"{x}", "y"}}), "a y b");
  EXPECT_EQ(fill("no hole", {}), "no hole");

  const std::string from_std = "from a test's own string";
  const String copied = from_std;
  EXPECT_EQ(std::string(copied), from_std);
}

// Equal data() pointers are the proof that neither of_static nor a copy duplicates the characters.
TEST(StringTest, FixedTextIsReferredToUntilChanged) {
  static constexpr StringView kFixed = "a fixed message";
  String text = String::of_static(kFixed);
  EXPECT_EQ(text.data(), kFixed.data());
  const String copy = text;
  EXPECT_EQ(copy.data(), kFixed.data());
  // The append has to move `text` to storage of its own first; `copy` and kFixed, which shared the
  // characters, must not see the change.
  text += ", changed";
  EXPECT_EQ(text, "a fixed message, changed");
  EXPECT_EQ(kFixed, "a fixed message");
  EXPECT_EQ(copy, kFixed);
  String emptied = String::of_static(kFixed);
  // An emptied string must not go on to write into the fixed text it referred to.
  emptied.clear();
  emptied.push_back('x');
  EXPECT_EQ(emptied, "x");
  EXPECT_EQ(kFixed, "a fixed message");
}

// The mark must pass through copying, appending, joining on either side, filling and replacing.
TEST(StringTest, WhatIsMadeOfALostStringIsLost) {
  String lost = "half";
  lost.mark_lost();
  EXPECT_TRUE(String(lost).lost());
  String appended = "x";
  appended += lost;
  EXPECT_TRUE(appended.lost());
  EXPECT_TRUE(("a" + lost).lost());
  EXPECT_TRUE((lost + "a").lost());
  EXPECT_TRUE(fill("{x}", {{"{x}", lost}}).lost());
  String replaced = lost;
  replaced.replace(0, 1, "H");
  EXPECT_TRUE(replaced.lost());

  EXPECT_FALSE(("a" + String("b")).lost());
  EXPECT_FALSE(fill("{x}", {{"{x}", "y"}}).lost());
  String assigned = lost;
  // Assignment takes over the mark of its source instead of adding to the old one, so a whole
  // value makes the string whole again.
  assigned = String("whole");
  EXPECT_FALSE(assigned.lost());
}

}  // namespace
}  // namespace quarn
