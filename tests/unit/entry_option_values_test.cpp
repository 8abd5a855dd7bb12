// Option values: the flavor and panic-behaviour texts, and the literal readers.
#include "entry/option_values.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/fixture.h"

namespace quarn::entry {
namespace {

struct FlavorCase {
  std::string_view name;
  std::string_view text;
  std::optional<RuntimeFlavor> flavor;
  std::string_view message;  // when no flavor
};

const FlavorCase kFlavors[] = {
    {"CurrentThread", "current_thread", RuntimeFlavor::CurrentThread, ""},
    {"MultiThread", "multi_thread", RuntimeFlavor::MultiThread, ""},
    {"SingleThread", "single_thread", std::nullopt,
     "The single threaded runtime flavor is called `current_thread`."},
    {"BasicScheduler", "basic_scheduler", std::nullopt,
     "The `basic_scheduler` runtime flavor has been renamed to `current_thread`."},
    {"ThreadedScheduler", "threaded_scheduler", std::nullopt,
     "The `threaded_scheduler` runtime flavor has been renamed to `multi_thread`."},
    {"CaseSensitive", "Multi_Thread", std::nullopt,
     "No such runtime flavor `Multi_Thread`. The runtime flavors are `current_thread` and "
     "`multi_thread`."},
    {"LongerThanAnOldName", "single_threaded", std::nullopt,
     "No such runtime flavor `single_threaded`. The runtime flavors are `current_thread` and "
     "`multi_thread`."},
    {"NotTrimmed", " current_thread", std::nullopt,
     "No such runtime flavor ` current_thread`. The runtime flavors are `current_thread` and "
     "`multi_thread`."},
    {"Empty", "", std::nullopt,
     "No such runtime flavor ``. The runtime flavors are `current_thread` and `multi_thread`."},
};

class FlavorTest : public ::testing::TestWithParam<FlavorCase> {};

TEST_P(FlavorTest, ChoosesOrRefuses) {
  const FlavorCase& c = GetParam();
  const Choice<RuntimeFlavor> chosen = RuntimeFlavor::from_str(c.text);
  if (c.flavor) {
    ASSERT_TRUE(chosen) << chosen.message();
    EXPECT_EQ(*chosen, *c.flavor);
  } else {
    ASSERT_FALSE(chosen);
    EXPECT_EQ(chosen.message(), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(RuntimeFlavor, FlavorTest, ::testing::ValuesIn(kFlavors),
                         [](const auto& info) { return std::string(info.param.name); });

struct PanicCase {
  std::string_view name;
  std::string_view text;
  std::optional<UnhandledPanic> behaviour;
  std::string_view message;  // when no behaviour
};

const PanicCase kPanics[] = {
    {"Ignore", "ignore", UnhandledPanic::Ignore, ""},
    {"ShutdownRuntime", "shutdown_runtime", UnhandledPanic::ShutdownRuntime, ""},
    {"CaseSensitive", "Ignore", std::nullopt,
     "No such unhandled panic behavior `Ignore`. The unhandled panic behaviors are `ignore` and "
     "`shutdown_runtime`."},
    {"Empty", "", std::nullopt,
     "No such unhandled panic behavior ``. The unhandled panic behaviors are `ignore` and "
     "`shutdown_runtime`."},
};

class PanicTest : public ::testing::TestWithParam<PanicCase> {};

TEST_P(PanicTest, ChoosesOrRefuses) {
  const PanicCase& c = GetParam();
  const Choice<UnhandledPanic> chosen = UnhandledPanic::from_str(c.text);
  if (c.behaviour) {
    ASSERT_TRUE(chosen) << chosen.message();
    EXPECT_EQ(*chosen, *c.behaviour);
  } else {
    ASSERT_FALSE(chosen);
    EXPECT_EQ(chosen.message(), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(UnhandledPanic, PanicTest, ::testing::ValuesIn(kPanics),
                         [](const auto& info) { return std::string(info.param.name); });

struct PanicTokensCase {
  std::string_view name;
  UnhandledPanic behaviour;
  std::string_view crate_path;
  std::string_view expected;
};

const PanicTokensCase kPanicTokens[] = {
    {"Ignore", UnhandledPanic::Ignore, "quarn", "quarn::runtime::UnhandledPanic::Ignore"},
    {"Shutdown", UnhandledPanic::ShutdownRuntime, "quarn",
     "quarn::runtime::UnhandledPanic::ShutdownRuntime"},
    {"ConfiguredPath", UnhandledPanic::Ignore, "::a::b", "::a::b::runtime::UnhandledPanic::Ignore"},
};

class PanicTokensTest : public ::testing::TestWithParam<PanicTokensCase> {};

TEST_P(PanicTokensTest, PrintsAPathIntoTheRuntime) {
  const PanicTokensCase& c = GetParam();
  Fixture fx(c.crate_path);
  const TokenStream out = c.behaviour.into_tokens(fx.tokens());
  EXPECT_TRUE(same_tokens(fx.ctx(), out, c.expected));
  // The crate path keeps its spans; everything made here is at the call site.
  const size_t path_len = fx.tokens().size();
  ASSERT_GT(out.size(), path_len);
  for (size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(out[i].span, i < path_len ? fx.tokens()[i].span : kCallSite) << "token " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(UnhandledPanic, PanicTokensTest, ::testing::ValuesIn(kPanicTokens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quarn::entry
