// The core's own Vec and Optional: growth, copies and moves, for elements copied as bytes
// and for elements that own memory (whose leaks and double frees the sanitizer lanes see),
// and a Vec out of memory.
#include <gtest/gtest.h>

#include <string>

#include "base/check.h"
#include "base/optional.h"
#include "base/vec.h"
#include "diag/error.h"
#include "syntax/cursor.h"
#include "token/token.h"

namespace quarn {
namespace {

template <typename T>
class VecTest : public ::testing::Test {
 protected:
  static T value(int i) {
    if constexpr (std::is_same_v<T, std::string>) {
      return "a value long enough to live on the heap, number " + std::to_string(i);
    } else {
      return T(i);
    }
  }
};

using Elements = ::testing::Types<uint32_t, std::string>;
TYPED_TEST_SUITE(VecTest, Elements);

TYPED_TEST(VecTest, GrowsKeepingEveryElementInOrder) {
  Vec<TypeParam> vec;
  for (int i = 0; i < 100; ++i) vec.push_back(this->value(i));
  ASSERT_EQ(vec.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(vec[static_cast<size_t>(i)], this->value(i));
  EXPECT_EQ(vec.front(), this->value(0));
  EXPECT_EQ(vec.back(), this->value(99));
}

TYPED_TEST(VecTest, PushingAnElementOfItselfWhileGrowing) {
  Vec<TypeParam> vec{this->value(1)};
  for (int i = 0; i < 10; ++i) vec.push_back(vec.front());
  vec.push_back(static_cast<TypeParam&&>(vec.back()));  // the moved-from one stays behind
  ASSERT_EQ(vec.size(), 12u);
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(vec[i], this->value(1));
  EXPECT_EQ(vec.back(), this->value(1));
}

TYPED_TEST(VecTest, CopiesAreIndependentAndMovesEmptyTheSource) {
  Vec<TypeParam> original{this->value(1), this->value(2), this->value(3)};
  Vec<TypeParam> copy = original;
  copy.push_back(this->value(4));
  EXPECT_EQ(original.size(), 3u);
  EXPECT_EQ(copy.size(), 4u);

  Vec<TypeParam> moved = static_cast<Vec<TypeParam>&&>(copy);
  EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): the moved-from state is defined
  EXPECT_EQ(moved.size(), 4u);

  moved = original;
  EXPECT_EQ(moved.size(), 3u);
  const Vec<TypeParam>& same = moved;
  moved = same;  // assigning a Vec to itself keeps its elements
  EXPECT_EQ(moved.back(), this->value(3));
  original = Vec<TypeParam>{};
  EXPECT_TRUE(original.empty());
}

TYPED_TEST(VecTest, AppendTruncateResizeAndRanges) {
  const Vec<TypeParam> source{this->value(1), this->value(2), this->value(3)};
  Vec<TypeParam> vec;
  vec.append(source.begin(), source.end());
  vec.append(source.begin() + 1, source.end());
  ASSERT_EQ(vec.size(), 5u);
  EXPECT_EQ(vec[3], this->value(2));
  EXPECT_EQ(Vec<TypeParam>(vec.begin() + 1, vec.begin() + 3).size(), 2u);

  vec.truncate(2);
  EXPECT_EQ(vec.size(), 2u);
  vec.truncate(7);  // never grows
  EXPECT_EQ(vec.size(), 2u);
  vec.resize(4, this->value(9));
  ASSERT_EQ(vec.size(), 4u);
  EXPECT_EQ(vec[3], this->value(9));
  vec.pop_back();
  vec.clear();
  EXPECT_TRUE(vec.empty());
}

// A size no heap can give (its bytes overflow size_t), so the Vec fails to grow without
// asking the heap.
template <typename T>
constexpr size_t kImpossibleSize = static_cast<size_t>(-1) / sizeof(T) + 1;

TYPED_TEST(VecTest, OutOfMemoryKeepsWhatItHoldsAndSaysSo) {
  Vec<TypeParam> vec{this->value(1), this->value(2)};
  EXPECT_FALSE(vec.lost());
  vec.reserve(kImpossibleSize<TypeParam>);
  ASSERT_TRUE(vec.lost());
  ASSERT_EQ(vec.size(), 2u);
  EXPECT_EQ(vec[1], this->value(2));

  // It grows no more, even when memory would be there again: pushes and resizes beyond its
  // room are dropped.
  for (int i = 0; i < 64; ++i) vec.push_back(this->value(3));
  EXPECT_LT(vec.size(), 66u);
  vec.resize(1000, this->value(4));
  EXPECT_LT(vec.size(), 1000u);
  EXPECT_EQ(vec[0], this->value(1));
  EXPECT_TRUE(vec.lost());

  // Copies, appends and moves carry the loss; a fresh Vec has none.
  const Vec<TypeParam> copy = vec;
  EXPECT_TRUE(copy.lost());
  Vec<TypeParam> appended;
  appended.append(copy);
  EXPECT_TRUE(appended.lost());
  Vec<TypeParam> moved = static_cast<Vec<TypeParam>&&>(appended);
  EXPECT_TRUE(moved.lost());
  EXPECT_FALSE(appended.lost());
  moved = Vec<TypeParam>{this->value(6)};
  EXPECT_FALSE(moved.lost());
}

TEST(VecTest, TreesCopyAsBytes) {
  static_assert(std::is_trivially_copyable_v<TokenTree>);
  TokenStream trees;
  for (uint32_t i = 0; i < 20; ++i) trees.push_back(Context::punct(';', Spacing::Alone, i));
  TokenStream more;
  more.append(trees.begin(), trees.end());
  EXPECT_EQ(more[19].span, 19u);
  EXPECT_TRUE(more[19].is_punct(';'));
}

// What the checked builds stop at: each precondition broken once.
TEST(CheckDeathTest, BrokenPreconditionsStop) {
  if (!kChecksOn) GTEST_SKIP() << "checks are off in this build";
  Vec<uint32_t> vec{1, 2, 3};
  vec.reserve(8);
  EXPECT_DEATH(static_cast<void>(vec[3]), "check failed");
  Vec<uint32_t> empty;
  EXPECT_DEATH(static_cast<void>(empty.back()), "check failed");
  EXPECT_DEATH(empty.pop_back(), "check failed");
  EXPECT_DEATH(vec.append(vec.begin(), vec.end()), "check failed") << "appending itself";
  const Optional<uint32_t> none;
  EXPECT_DEATH(static_cast<void>(*none), "check failed");
  const Result<uint32_t> failed = Error::at(kCallSite, "no value");
  EXPECT_DEATH(static_cast<void>(*failed), "check failed");
  const Result<uint32_t> value = 7u;
  EXPECT_DEATH(static_cast<void>(value.error()), "check failed");

  Context ctx;
  const TokenStream trees;
  syntax::Cursor at_end(ctx, trees);
  EXPECT_DEATH(static_cast<void>(at_end.peek()), "check failed");
  EXPECT_DEATH(at_end.bump(), "check failed");
  syntax::Lookahead look(at_end);
  for (int i = 0; i < 8; ++i) look.test(false, "a name");
  EXPECT_DEATH(look.test(false, "one name too many"), "check failed");
}

#ifdef QUARN_ANNOTATE_VEC
// Under AddressSanitizer, the capacity past the size is poisoned: a read there is an overflow
// the sanitizer reports, though the storage is allocated.
TEST(VecDeathTest, AReadPastTheSizeWithinTheCapacityIsReported) {
  Vec<uint32_t> vec{1, 2, 3};
  vec.reserve(8);
  const uint32_t* data = vec.data();
  EXPECT_EQ(data[2], 3u);
  EXPECT_DEATH(static_cast<void>(*static_cast<const volatile uint32_t*>(data + 3)),
               "container-overflow");
  vec.truncate(1);
  EXPECT_DEATH(static_cast<void>(*static_cast<const volatile uint32_t*>(data + 1)),
               "container-overflow");
  vec.push_back(5);
  EXPECT_EQ(data[1], 5u);
}
#endif

TEST(OptionalTest, HoldsReplacesAndDropsItsValue) {
  Optional<std::string> none;
  EXPECT_FALSE(none.has_value());
  Optional<std::string> some = std::string("a value long enough to live on the heap");
  ASSERT_TRUE(some);
  EXPECT_EQ(some->size(), 39u);

  Optional<std::string> copy = some;
  EXPECT_TRUE(copy == some);
  copy.emplace("other");
  EXPECT_EQ(*copy, "other");
  EXPECT_FALSE(copy == some);

  Optional<std::string> moved = static_cast<Optional<std::string>&&>(copy);
  EXPECT_EQ(moved.value(), "other");
  moved = none;
  EXPECT_FALSE(moved);
  EXPECT_TRUE(moved == none);
  some = kAbsent;
  EXPECT_FALSE(some);
  some.reset();
  EXPECT_FALSE(some);
}

}  // namespace
}  // namespace quarn
