// The options of an entry attribute: defaults, every message with the tokens it covers, and
// only the first error.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "entry/config.h"
#include "support/fixture.h"
#include "support/span_labels.h"
#include "syntax/meta.h"

namespace quarn::entry {
namespace {

// Which attribute reads the options, in which build of the runtime.
struct Attribute {
  // Decides the default flavor (multi_thread for Main, current_thread for Test) and the macro name
  // that the messages suggest, `quarn::main` or `quarn::test`.
  EntryKind entry;
  // With CurrentThreadOnly, an explicit `multi_thread` is refused, and so is Main without a
  // flavor, because its default is the flavor that this build lacks.
  Flavors flavors;
};

constexpr Attribute kMain{EntryKind::Main, Flavors::Both};
// An empty option list is an error for this pair, so kConfigs uses it with an explicit flavor and
// the empty list stands among kConfigErrors.
constexpr Attribute kMainRt{EntryKind::Main, Flavors::CurrentThreadOnly};
constexpr Attribute kTest{EntryKind::Test, Flavors::Both};
// Unlike kMainRt, this pair settles with no options at all, since the default of a test is already
// current_thread.
constexpr Attribute kTestRt{EntryKind::Test, Flavors::CurrentThreadOnly};

// build_config of `args` for the function `item`, the two lexed into one fixture.
Result<FinalConfig> configure(Fixture& fx, std::string_view item, std::string_view args,
                              Attribute attribute) {
  // Item and arguments go into the same fixture, so that one `fx` can later turn a span from
  // either of them back into its source text.
  Result<ItemFn> fn = ItemFn::parse(fx.ctx(), fx.lex_more(item));
  if (!fn) return fn.take_error();
  // A list that does not parse returns its error here, before build_config runs. A case with such
  // a list would test the grammar and not the options; the entry driver's tests cover those
  // errors.
  Result<Vec<syntax::Meta>> list = syntax::parse_meta_list(fx.ctx(), fx.lex_more(args));
  if (!list) return list.take_error();
  // build_config needs the function as well as the options because it checks for `async` first:
  // `pub unsafe fn f() {}` with `flavor = 1, nope` reports the missing keyword and neither bad
  // option. `list` is moved from and must not be read after this.
  return build_config(fx.ctx(), *fn, std::move(*list), attribute.entry, attribute.flavors);
}

// An option list that must settle, with every field expected of the FinalConfig. An empty Optional
// means that the option must be absent, which differs from its being set to a default:
// `start_paused = false` must come out as false, not as absent.
struct ConfigCase {
  std::string_view name;
  Attribute attribute;
  std::string_view args;
  RuntimeFlavor flavor;
  // The number that was read, not its spelling: `0x10` is expected as 16.
  Optional<uint64_t> worker_threads;
  Optional<bool> start_paused;
  Optional<UnhandledPanic> unhandled_panic;
  std::string_view crate_path;  // span_labels of the path; empty when absent
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ConfigCase. Without it a failure would print the case as raw bytes.
void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }

// The values after `args` follow the order of the fields: flavor, worker_threads, start_paused,
// unhandled_panic, crate_path. Each path label is a token, `@`, and the source text under its
// span. A path read out of a string has the span of the whole literal on every token, so
// `"::outer::rt"` gives six labels (`:`, `:`, `outer`, `:`, `:`, `rt`) that all end in the same
// quoted text.
const ConfigCase kConfigs[] = {
    {"MainDefault", kMain, "", RuntimeFlavor::MultiThread, {}, {}, {}, ""},
    {"TestDefault", kTest, "", RuntimeFlavor::CurrentThread, {}, {}, {}, ""},
    {"TestRtDefault", kTestRt, "", RuntimeFlavor::CurrentThread, {}, {}, {}, ""},
    {"MainRtCurrentThread",
     kMainRt,
     "flavor = \"current_thread\"",
     RuntimeFlavor::CurrentThread,
     {},
     {},
     {},
     ""},
    {"KeysIgnoreCase",
     kMain,
     "FLAVOR = \"current_thread\"",
     RuntimeFlavor::CurrentThread,
     {},
     {},
     {},
     ""},
    {"RawString",
     kMain,
     "flavor = r\"current_thread\"",
     RuntimeFlavor::CurrentThread,
     {},
     {},
     {},
     ""},
    {"TrailingComma",
     kMain,
     "flavor = \"current_thread\",",
     RuntimeFlavor::CurrentThread,
     {},
     {},
     {},
     ""},
    {"WorkerThreads", kMain, "worker_threads = 4", RuntimeFlavor::MultiThread, 4, {}, {}, ""},
    {"WorkerThreadsHex",
     kMain,
     "Worker_Threads = 0x10",
     RuntimeFlavor::MultiThread,
     16,
     {},
     {},
     {}},
    {"TestMultiThread",
     kTest,
     "flavor = \"multi_thread\", worker_threads = 2",
     RuntimeFlavor::MultiThread,
     2,
     {},
     {},
     ""},
    {"StartPausedFalseIsKept",
     kTest,
     "start_paused = false",
     RuntimeFlavor::CurrentThread,
     {},
     false,
     {},
     ""},
    {"UnhandledPanic",
     kTest,
     "unhandled_panic = \"shutdown_runtime\"",
     RuntimeFlavor::CurrentThread,
     {},
     {},
     UnhandledPanic::ShutdownRuntime,
     ""},
    {"CrateKeyword",
     kMain,
     "crate = \"quarn1\"",
     RuntimeFlavor::MultiThread,
     {},
     {},
     {},
     "quarn1@\"quarn1\""},
    {"CratePathAtTheString",
     kMain,
     "crate = \"::outer::rt\"",
     RuntimeFlavor::MultiThread,
     {},
     {},
     {},
     ":@\"::outer::rt\" :@\"::outer::rt\" outer@\"::outer::rt\" :@\"::outer::rt\" "
     ":@\"::outer::rt\" rt@\"::outer::rt\""},
    {"EveryCurrentThreadOption",
     kMain,
     "flavor = \"current_thread\", start_paused = true, unhandled_panic = \"ignore\", crate = "
     "\"q\"",
     RuntimeFlavor::CurrentThread,
     {},
     true,
     UnhandledPanic::Ignore,
     "q@\"q\""},
};

class ConfigTest : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigTest, SettlesTheOptions) {
  const ConfigCase& c = GetParam();
  // The fixture starts empty because configure lexes both sources into it. It is needed until the
  // end of the test, where span_labels looks up the path's spans in it.
  Fixture fx("");
  Result<FinalConfig> config = configure(fx, "async fn f() {}", c.args, c.attribute);
  // This has to be an ASSERT: reading the value of a failed Result breaks a precondition, which
  // stops a build with checks on, so the test must end here and show the error's text.
  ASSERT_TRUE(config) << config.error().text();
  EXPECT_EQ(config->flavor, c.flavor);
  EXPECT_EQ(config->worker_threads, c.worker_threads);
  EXPECT_EQ(config->start_paused, c.start_paused);
  EXPECT_EQ(config->unhandled_panic, c.unhandled_panic);
  // With no crate path the stream stays empty and its labels are the empty string, which is what
  // the cases without a `crate` option expect. One comparison thus covers both present and absent
  // paths.
  TokenStream path;
  if (config->crate_path) config->crate_path->print(path);
  EXPECT_EQ(span_labels(fx, path), c.crate_path);
}

// The case names become parts of the test names, so each must be unique in its table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(BuildConfig, ConfigTest, ::testing::ValuesIn(kConfigs),
                         [](const auto& info) { return std::string(info.param.name); });

// An option list or function that must be refused. The function varies here, unlike in ConfigCase,
// because the missing `async` is reported at the function's own tokens.
struct ConfigErrorCase {
  std::string_view name;
  Attribute attribute;
  std::string_view item;
  std::string_view args;
  std::string_view message;
  // The two ends differ when an error covers several tokens. For `worker_threads = 1 + 2` the
  // value alone is covered, from `1` to `2`; for `Foo = 1` it is the whole item, from `Foo` to
  // `1`. An error about no particular token has `<call site>` at both ends.
  std::string_view start;  // source text under the error's first span
  std::string_view end;    // and under its last
};

void PrintTo(const ConfigErrorCase& c, std::ostream* os) { *os << c.name; }

// Passes the check for `async`, so that an error in a case using it comes from the options.
constexpr std::string_view kAsyncFn = "async fn f() {}";

// Messages are compared to the letter, including the final period that an unknown bare path has
// and an unknown `key = value` lacks. Several cases fix an order: `async` before the options, the
// items from left to right, then the rules that join options. So `start_paused = true, nope`
// reports `nope`, although start_paused does not fit the default flavor of main either. A repeated
// option is reported before its value is looked at: the second `worker_threads = "x"` counts as
// set twice, not as a bad integer.
const ConfigErrorCase kConfigErrors[] = {
    // The function.
    {"MissingAsync", kMain, "fn f() {}", "",
     "the `async` keyword is missing from the function declaration", "fn", "fn"},
    {"MissingAsyncBeforeBadOptions", kMain, "pub unsafe fn f() {}", "flavor = 1, nope",
     "the `async` keyword is missing from the function declaration", "fn", "fn"},
    // Name-value items.
    {"PathKey", kMain, kAsyncFn, "runtime::flavor = \"current_thread\"",
     "Must have specified ident", "runtime", "\"current_thread\""},
    {"IdentifierValue", kMain, kAsyncFn, "flavor = current_thread", "Must be a literal",
     "current_thread", "current_thread"},
    {"ExpressionValue", kMain, kAsyncFn, "worker_threads = 1 + 2", "Must be a literal", "1", "2"},
    {"NegativeValue", kMain, kAsyncFn, "worker_threads = -1", "Must be a literal", "-", "1"},
    {"LiteralTestBeforeTheKey", kMain, kAsyncFn, "Foo = bar", "Must be a literal", "bar", "bar"},
    {"CoreThreads", kMain, kAsyncFn, "core_threads = 4",
     "Attribute `core_threads` is renamed to `worker_threads`", "core_threads", "4"},
    {"UnknownKeyWithValue", kMain, kAsyncFn, "Foo = 1",
     "Unknown attribute foo is specified; expected one of: `flavor`, `worker_threads`, "
     "`start_paused`, `crate`, `unhandled_panic`",
     "Foo", "1"},
    {"RawKeyIsNoOption", kMain, kAsyncFn, "r#flavor = \"current_thread\"",
     "Unknown attribute r#flavor is specified; expected one of: `flavor`, `worker_threads`, "
     "`start_paused`, `crate`, `unhandled_panic`",
     "r#flavor", "\"current_thread\""},
    // Bare paths.
    {"BarePath", kMain, kAsyncFn, "a::b", "Must have specified ident", "a", "b"},
    {"BareMultiThread", kMain, kAsyncFn, "multi_thread",
     "Set the runtime flavor with #[quarn::main(flavor = \"multi_thread\")].", "multi_thread",
     "multi_thread"},
    {"BareThreadedSchedulerOnTest", kTest, kAsyncFn, "Threaded_Scheduler",
     "Set the runtime flavor with #[quarn::test(flavor = \"multi_thread\")].", "Threaded_Scheduler",
     "Threaded_Scheduler"},
    {"BareCurrentThread", kMainRt, kAsyncFn, "current_thread",
     "Set the runtime flavor with #[quarn::main(flavor = \"current_thread\")].", "current_thread",
     "current_thread"},
    {"BareBasicScheduler", kTestRt, kAsyncFn, "basic_scheduler",
     "Set the runtime flavor with #[quarn::test(flavor = \"current_thread\")].", "basic_scheduler",
     "basic_scheduler"},
    {"BareSingleThreaded", kMain, kAsyncFn, "single_threaded",
     "Set the runtime flavor with #[quarn::main(flavor = \"current_thread\")].", "single_threaded",
     "single_threaded"},
    {"BareFlavor", kMain, kAsyncFn, "flavor", "The `flavor` attribute requires an argument.",
     "flavor", "flavor"},
    {"BareWorkerThreadsAnyCase", kMain, kAsyncFn, "Worker_Threads",
     "The `worker_threads` attribute requires an argument.", "Worker_Threads", "Worker_Threads"},
    {"BareCrate", kMain, kAsyncFn, "crate", "The `crate` attribute requires an argument.", "crate",
     "crate"},
    {"BareSingleThreadIsUnknown", kMain, kAsyncFn, "single_thread",
     "Unknown attribute single_thread is specified; expected one of: `flavor`, `worker_threads`, "
     "`start_paused`, `crate`, `unhandled_panic`.",
     "single_thread", "single_thread"},
    {"BareCoreThreadsIsUnknown", kMain, kAsyncFn, "core_threads",
     "Unknown attribute core_threads is specified; expected one of: `flavor`, `worker_threads`, "
     "`start_paused`, `crate`, `unhandled_panic`.",
     "core_threads", "core_threads"},
    // Lists.
    {"ListItem", kMain, kAsyncFn, "flavor(\"current_thread\")",
     "Unknown attribute inside the macro", "flavor", "(\"current_thread\")"},
    // Setters.
    {"FlavorTwice", kMain, kAsyncFn, "flavor = \"current_thread\", Flavor = \"multi_thread\"",
     "`flavor` set multiple times.", "\"multi_thread\"", "\"multi_thread\""},
    {"WorkerThreadsTwice", kMain, kAsyncFn, "worker_threads = 2, worker_threads = \"x\"",
     "`worker_threads` set multiple times.", "\"x\"", "\"x\""},
    {"StartPausedTwice", kTest, kAsyncFn, "start_paused = true, START_PAUSED = 1",
     "`start_paused` set multiple times.", "1", "1"},
    {"CrateTwice", kMain, kAsyncFn, "crate = \"a\", crate = \"b\"", "`crate` set multiple times.",
     "\"b\"", "\"b\""},
    {"UnhandledPanicTwice", kTest, kAsyncFn,
     "unhandled_panic = \"ignore\", unhandled_panic = \"ignore\"",
     "`unhandled_panic` set multiple times.", "\"ignore\"", "\"ignore\""},
    {"ZeroWorkers", kMain, kAsyncFn, "worker_threads = 0", "`worker_threads` may not be 0.", "0",
     "0"},
    {"WorkersNotAnInteger", kMain, kAsyncFn, "worker_threads = \"4\"",
     "Failed to parse value of `worker_threads` as integer.", "\"4\"", "\"4\""},
    {"FlavorNotAString", kMain, kAsyncFn, "flavor = 1",
     "Failed to parse value of `flavor` as string.", "1", "1"},
    {"FlavorValueIsCaseSensitive", kMain, kAsyncFn, "flavor = \"Current_Thread\"",
     "No such runtime flavor `Current_Thread`. The runtime flavors are `current_thread` and "
     "`multi_thread`.",
     "\"Current_Thread\"", "\"Current_Thread\""},
    {"OldFlavorName", kMain, kAsyncFn, "flavor = \"basic_scheduler\"",
     "The `basic_scheduler` runtime flavor has been renamed to `current_thread`.",
     "\"basic_scheduler\"", "\"basic_scheduler\""},
    {"StartPausedNotABool", kTest, kAsyncFn, "start_paused = \"true\"",
     "Failed to parse value of `start_paused` as bool.", "\"true\"", "\"true\""},
    {"CrateNotAPath", kMain, kAsyncFn, "crate = \"a b\"",
     "Failed to parse value of `crate` as path: \"a b\"", "\"a b\"", "\"a b\""},
    {"UnknownPanicBehaviour", kTest, kAsyncFn, "unhandled_panic = \"abort\"",
     "No such unhandled panic behavior `abort`. The unhandled panic behaviors are `ignore` and "
     "`shutdown_runtime`.",
     "\"abort\"", "\"abort\""},
    // The rules of Configuration::build, after every item was read.
    {"WorkersOnTheTestDefault", kTest, kAsyncFn, "worker_threads = 4",
     "The `worker_threads` option requires the `multi_thread` runtime flavor. Use "
     "`#[quarn::test(flavor = \"multi_thread\")]`",
     "4", "4"},
    {"WorkersWithCurrentThread", kMain, kAsyncFn, "flavor = \"current_thread\", worker_threads = 2",
     "The `worker_threads` option requires the `multi_thread` runtime flavor. Use "
     "`#[quarn::main(flavor = \"multi_thread\")]`",
     "2", "2"},
    {"MainRtDefault", kMainRt, kAsyncFn, "",
     "The default runtime flavor is `multi_thread`, but the `rt-multi-thread` feature is "
     "disabled.",
     "<call site>", "<call site>"},
    {"MainRtDefaultWithWorkers", kMainRt, kAsyncFn, "worker_threads = 2",
     "The default runtime flavor is `multi_thread`, but the `rt-multi-thread` feature is "
     "disabled.",
     "<call site>", "<call site>"},
    {"MainRtMultiThread", kMainRt, kAsyncFn, "flavor = \"multi_thread\"",
     "The runtime flavor `multi_thread` requires the `rt-multi-thread` feature.", "<call site>",
     "<call site>"},
    {"TestRtMultiThread", kTestRt, kAsyncFn, "flavor = \"multi_thread\"",
     "The runtime flavor `multi_thread` requires the `rt-multi-thread` feature.", "<call site>",
     "<call site>"},
    {"StartPausedFalseWithMultiThread", kMain, kAsyncFn, "start_paused = false",
     "The `start_paused` option requires the `current_thread` runtime flavor. Use "
     "`#[quarn::main(flavor = \"current_thread\")]`",
     "false", "false"},
    {"UnhandledPanicWithMultiThread", kTest, kAsyncFn,
     "flavor = \"multi_thread\", unhandled_panic = \"ignore\"",
     "The `unhandled_panic` option requires the `current_thread` runtime flavor. Use "
     "`#[quarn::test(flavor = \"current_thread\")]`",
     "\"ignore\"", "\"ignore\""},
    {"StartPausedRuleBeforeUnhandledPanic", kMain, kAsyncFn,
     "unhandled_panic = \"ignore\", start_paused = true",
     "The `start_paused` option requires the `current_thread` runtime flavor. Use "
     "`#[quarn::main(flavor = \"current_thread\")]`",
     "true", "true"},
    // Only the first error.
    {"FirstOfTwoBadItems", kMain, kAsyncFn, "flavor = 1, Foo = bar",
     "Failed to parse value of `flavor` as string.", "1", "1"},
    {"ItemErrorBeforeRules", kMain, kAsyncFn, "start_paused = true, nope",
     "Unknown attribute nope is specified; expected one of: `flavor`, `worker_threads`, "
     "`start_paused`, `crate`, `unhandled_panic`.",
     "nope", "nope"},
};

class ConfigErrorTest : public ::testing::TestWithParam<ConfigErrorCase> {};

TEST_P(ConfigErrorTest, ReportsTheFirstErrorOverItsTokens) {
  const ConfigErrorCase& c = GetParam();
  Fixture fx("");
  Result<FinalConfig> config = configure(fx, c.item, c.args, c.attribute);
  // If the options settle after all there is no error to read, so the test ends here and prints
  // the arguments that were wrongly accepted.
  ASSERT_FALSE(config) << "configured without error: " << c.args;
  EXPECT_EQ(config.error().text(), c.message);
  EXPECT_EQ(fx.text_of(config.error().start()), c.start);
  EXPECT_EQ(fx.text_of(config.error().end()), c.end);
  // For `flavor = 1, Foo = bar` both items are bad, and a count of 2 would show that reading went
  // on after the first error and added to it.
  EXPECT_EQ(config.error().message_count(), 1u);
}

INSTANTIATE_TEST_SUITE_P(BuildConfig, ConfigErrorTest, ::testing::ValuesIn(kConfigErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// A value a macro passed on as `$e:expr` is an invisible group, whose span is the macro's
// `$e`: the error covers the tokens inside, which stand where the user wrote them.
TEST(ConfigErrorOverFragment, CoversTheTokensTheFragmentWasGiven) {
  // The key must be a single token, because the loop splits the lexed text after two trees, the
  // key and the `=`.
  struct Case {
    std::string_view written;  // `key = value`, the value passed into a fragment
    std::string_view start;
    std::string_view end;
  };
  // The first case is refused for its value, so the error starts and ends inside the group. The
  // second is refused for its key, so the error starts outside the group at `flavour` and ends
  // inside it at `"x"`.
  for (const Case& c :
       {Case{"worker_threads = 1 + 2", "1", "2"}, Case{"flavour = \"x\"", "flavour", "\"x\""}}) {
    Fixture fx("");
    // The steps of configure are repeated here because it lexes its arguments from text, and an
    // invisible group has no spelling in source text.
    Result<ItemFn> fn = ItemFn::parse(fx.ctx(), fx.lex_more(kAsyncFn));
    ASSERT_TRUE(fn);
    const TokenStream lexed = fx.lex_more(c.written);
    // `worker_threads = 1 + 2` is five trees: the first two stay at this level and `1 + 2` goes
    // into the group.
    TokenStream args(lexed.begin(), lexed.begin() + 2);
    // The group itself gets the call site as its span. An error that took the group's span instead
    // of its contents' would read `<call site>` below and fail the comparison.
    args.push_back(fx.ctx().make_group(Delimiter::None, TokenStream(lexed.begin() + 2, lexed.end()),
                                       kCallSite));
    Result<Vec<syntax::Meta>> list = syntax::parse_meta_list(fx.ctx(), args);
    ASSERT_TRUE(list);
    Result<FinalConfig> config =
        build_config(fx.ctx(), *fn, std::move(*list), EntryKind::Main, Flavors::Both);
    ASSERT_FALSE(config) << c.written;
    EXPECT_EQ(fx.text_of(config.error().start()), c.start);
    EXPECT_EQ(fx.text_of(config.error().end()), c.end);
  }
}

// The name depends on the entry kind alone: the build with fewer flavors must give the same one,
// since the messages quote it as the attribute to write.
TEST(ConfigurationTest, MacroNameIsTheAttributesAsUsersKnowIt) {
  for (const Attribute& main : {kMain, kMainRt}) {
    EXPECT_EQ(Configuration(main.entry, main.flavors).macro_name(), "quarn::main");
  }
  for (const Attribute& test : {kTest, kTestRt}) {
    EXPECT_EQ(Configuration(test.entry, test.flavors).macro_name(), "quarn::test");
  }
}

TEST(ConfigurationTest, AFailedSetterChangesNothing) {
  // Two string literals side by side, which gives the setter its two values as tokens 0 and 1
  // without an option list around them.
  Fixture fx("\"nope\" \"current_thread\"");
  Configuration config(EntryKind::Main, Flavors::Both);
  // If this refused value were recorded all the same, the next call would fail with `flavor` set
  // multiple times.
  EXPECT_FALSE(config.set_flavor(syntax::Lit::of(fx.tokens()[0]), fx.tokens()[0].span));
  EXPECT_TRUE(config.set_flavor(syntax::Lit::of(fx.tokens()[1]), fx.tokens()[1].span));
  Result<FinalConfig> built = config.build();
  ASSERT_TRUE(built) << built.error().text();
  // The default of Main is multi_thread, so current_thread here can have come only from the second
  // call.
  EXPECT_EQ(built->flavor, RuntimeFlavor::CurrentThread);
}

}  // namespace
}  // namespace quarn::entry
