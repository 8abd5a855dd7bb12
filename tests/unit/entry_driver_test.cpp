// The entry drivers through the seam: the rewritten function, the fallback with the one
// compile error, the item unchanged, the test-attribute predicate and the lazy body.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "entry/driver.h"
#include "support/fixture.h"
#include "support/memory_host.h"
#include "wire.h"

namespace quarn::entry {
namespace {

// The attribute expected on the final block of each wrapper, in success and in fallback alike.
constexpr std::string_view kAllow =
    "#[allow(clippy::expect_used, clippy::diverging_sub_expression, clippy::needless_return)]";
// Both builders start from the default crate path `quarn`. A case that sets `crate` has to pass
// its own builder text, as CrateKeywordReadsAsAKey does with
// `quarn1::runtime::Builder::new_multi_thread()`.
constexpr std::string_view kCurrent = "quarn::runtime::Builder::new_current_thread()";
constexpr std::string_view kMulti = "quarn::runtime::Builder::new_multi_thread()";

// Only the builder varies. There is no place for worker_threads, start_paused or unhandled_panic,
// so a successful case that sets one of them cannot take its expected text from here.
std::string final_block(std::string_view builder) {
  return std::string(kAllow) + " { return " + std::string(builder) +
         ".enable_all().build().expect(\"Failed building the Runtime\").block_on(body); }";
}

// `head` (attributes and signature, without `async`) with the entry wrapper around `body`.
std::string entry_fn(std::string_view head, std::string_view body, std::string_view builder) {
  // `body` brings its own braces: `fn main()`, `{}` and kMulti give `fn main() { let body = async
  // {}; #[allow(…)] { return quarn::runtime::Builder::new_multi_thread()….block_on(body); } }`.
  return std::string(head) + " { let body = async " + std::string(body) + "; " +
         final_block(builder) + " }";
}

// The same in test form, for a function without a return type.
std::string test_fn(std::string_view head, std::string_view body, std::string_view builder) {
  // The generated test attribute comes before `head`, so attributes that the item already had do
  // not belong in `head`. The cases put them in front of the whole result, as in `"#[test(x)] " +
  // test_fn(…)`.
  return "#[::core::prelude::v1::test] " + std::string(head) + " { let body = async " +
         std::string(body) +
         "; quarn::pin!(body); let body: ::core::pin::Pin< &mut dyn "
         "::core::future::Future<Output = ()>> = body; " +
         final_block(builder) + " }";
}

std::string compile_error(std::string_view message) {
  std::string quoted;
  for (const char c : message) {
    // Quotes inside the message, as in `flavor = "multi_thread"`, would otherwise end the literal
    // early. Nothing else is escaped, so a message with a backslash does not fit this helper.
    if (c == '"') quoted += '\\';
    quoted += c;
  }
  return "::core::compile_error!{\"" + quoted + "\"}";
}

// One expansion from start to finish: which macro, its arguments and its item as source, and the
// output they must give.
struct DriverCase {
  std::string_view name;
  QuarnMacro which;
  std::string_view args;
  std::string_view item;
  // Owned, unlike the other texts, because the helpers build it as a temporary string and a view
  // of that would dangle once the table is initialized.
  std::string expected;  // the whole output as source
  // The error's first and last span, as source text; empty when there is no error.
  std::string_view start;
  std::string_view end;
};

void PrintTo(const DriverCase& c, std::ostream* os) { *os << c.name; }

// The error cases show the order of the checks. An item that is no function comes back as it was,
// whatever the arguments. Next come the drivers' own checks, which win over an unreadable `flavor
// = `; then the grammar of the arguments; then `async` and the options. After each of these later
// errors the function is still rewritten, with the current_thread builder even for QUARN_MAIN, and
// one compile error follows it. A function without `async` gets the same async block in its
// fallback.
const DriverCase kDrivers[] = {
    // Success.
    {"Main", QUARN_MAIN, "", "async fn main() {}", entry_fn("fn main()", "{}", kMulti), "", ""},
    {"MainRtCurrentThread", QUARN_MAIN_RT, "flavor = \"current_thread\"", "async fn main() {}",
     entry_fn("fn main()", "{}", kCurrent), "", ""},
    // The body's level crosses without names, and its trees go back by handle with them.
    {"LiftedInnerAttributeOverNamedStatements", QUARN_MAIN, "",
     "async fn main() { #![allow(unused)] let r#a = b::c; r#a }",
     entry_fn("#[allow(unused)] fn main()", "{ let r#a = b::c; r#a }", kMulti), "", ""},
    {"MainCurrentThreadSameAsMainRt", QUARN_MAIN, "flavor = \"current_thread\"",
     "async fn main() {}", entry_fn("fn main()", "{}", kCurrent), "", ""},
    {"Test", QUARN_TEST, "", "async fn t() {}", test_fn("fn t()", "{}", kCurrent), "", ""},
    {"TestRt", QUARN_TEST_RT, "", "async fn t() {}", test_fn("fn t()", "{}", kCurrent), "", ""},
    {"OtherFunctionMayTakeArguments", QUARN_MAIN, "", "async fn serve(x: i32) {}",
     entry_fn("fn serve(x: i32)", "{}", kMulti), "", ""},
    {"TestNamedMainMayTakeArguments", QUARN_TEST, "", "async fn main(x: i32) {}",
     test_fn("fn main(x: i32)", "{}", kCurrent), "", ""},
    {"RawMainIsNotMain", QUARN_MAIN, "", "async fn r#main(x: i32) {}",
     entry_fn("fn r#main(x: i32)", "{}", kMulti), "", ""},
    {"RootTestPathIsNoTestAttribute", QUARN_TEST, "", "#[::test] async fn t() {}",
     "#[::test] " + test_fn("fn t()", "{}", kCurrent), "", ""},
    {"TestListIsNoTestAttribute", QUARN_TEST, "", "#[test(x)] async fn t() {}",
     "#[test(x)] " + test_fn("fn t()", "{}", kCurrent), "", ""},
    {"MainDoesNotLookForTestAttributes", QUARN_MAIN, "", "#[test] async fn main() {}",
     "#[test] " + entry_fn("fn main()", "{}", kMulti), "", ""},
    {"CrateKeywordReadsAsAKey", QUARN_MAIN, "crate = \"quarn1\"", "async fn main() {}",
     entry_fn("fn main()", "{}", "quarn1::runtime::Builder::new_multi_thread()"), "", ""},
    // The item is no function: returned as received.
    {"NotAFunction", QUARN_MAIN, "flavor = ", "struct S;",
     "struct S; " + compile_error("expected `fn`"), "struct", "struct"},
    {"TrailingItem", QUARN_TEST, "", "async fn t() {} struct S;",
     "async fn t() {} struct S; " + compile_error("unexpected token"), "struct", "struct"},
    // The drivers' own checks.
    {"MainWithArguments", QUARN_MAIN, "", "async fn main(x: i32) {}",
     entry_fn("fn main(x: i32)", "{}", kCurrent) + " " +
         compile_error("the main function cannot accept arguments"),
     "main", "main"},
    {"MainWithArgumentsIgnoresTheArguments", QUARN_MAIN, "flavor = ", "async fn main(x: i32) {}",
     entry_fn("fn main(x: i32)", "{}", kCurrent) + " " +
         compile_error("the main function cannot accept arguments"),
     "main", "main"},
    {"SecondTestAttribute", QUARN_TEST, "flavor = ", "#[test] async fn t() {}",
     "#[test] " + test_fn("fn t()", "{}", kCurrent) + " " +
         compile_error("second test attribute is supplied, consider removing or changing the "
                       "order of your test attributes"),
     "#", "[test]"},
    {"PreludeTestAttribute", QUARN_TEST, "", "#[::core::prelude::v1::test] async fn t() {}",
     "#[::core::prelude::v1::test] " + test_fn("fn t()", "{}", kCurrent) + " " +
         compile_error("second test attribute is supplied, consider removing or changing the "
                       "order of your test attributes"),
     "#", "[::core::prelude::v1::test]"},
    {"InnerTestAttribute", QUARN_TEST_RT, "", "async fn t() { #![test] }",
     "#[test] " + test_fn("fn t()", "{}", kCurrent) + " " +
         compile_error("second test attribute is supplied, consider removing or changing the "
                       "order of your test attributes"),
     "#", "[test]"},
    {"FirstOfTwoTestAttributes", QUARN_TEST, "",
     "#[std::prelude::rust_2021::test] async fn t() { #![test] }",
     "#[std::prelude::rust_2021::test] #[test] " + test_fn("fn t()", "{}", kCurrent) + " " +
         compile_error("second test attribute is supplied, consider removing or changing the "
                       "order of your test attributes"),
     "#", "[std::prelude::rust_2021::test]"},
    // The argument list.
    {"LoneComma", QUARN_MAIN, ",", "async fn main() {}",
     entry_fn("fn main()", "{}", kCurrent) + " " + compile_error("expected identifier"), ",", ","},
    {"MissingComma", QUARN_MAIN, "flavor = \"current_thread\" worker_threads = 2",
     "async fn main() {}",
     entry_fn("fn main()", "{}", kCurrent) + " " + compile_error("expected `,`"), "worker_threads",
     "worker_threads"},
    {"MissingValue", QUARN_MAIN, "flavor = ", "async fn serve() {}",
     entry_fn("fn serve()", "{}", kCurrent) + " " +
         compile_error("unexpected end of input, expected an expression"),
     "<call site>", "<call site>"},
    {"KeywordKey", QUARN_MAIN, "fn = 1", "async fn main() {}",
     entry_fn("fn main()", "{}", kCurrent) + " " +
         compile_error("expected identifier, found keyword `fn`"),
     "fn", "fn"},
    {"TrailingPathSeparator", QUARN_MAIN, "flavor:: = 1", "async fn main() {}",
     entry_fn("fn main()", "{}", kCurrent) + " " +
         compile_error("expected path segment after `::`"),
     "=", "="},
    {"TrailingPathSeparatorAtTheEnd", QUARN_MAIN, "flavor::", "async fn main() {}",
     entry_fn("fn main()", "{}", kCurrent) + " " +
         compile_error("unexpected end of input, expected path segment after `::`"),
     "<call site>", "<call site>"},
    {"AttributeInValue", QUARN_MAIN, "flavor = #[a] \"current_thread\"", "async fn main() {}",
     entry_fn("fn main()", "{}", kCurrent) + " " +
         compile_error("unexpected attribute inside of attribute"),
     "#", "#"},
    {"GrammarBeforeAsync", QUARN_MAIN, "flavor = ", "fn serve() {}",
     entry_fn("fn serve()", "{}", kCurrent) + " " +
         compile_error("unexpected end of input, expected an expression"),
     "<call site>", "<call site>"},
    // build_config.
    {"AsyncBeforeOptions", QUARN_MAIN, "flavor = 1", "fn serve() {}",
     entry_fn("fn serve()", "{}", kCurrent) + " " +
         compile_error("the `async` keyword is missing from the function declaration"),
     "fn", "fn"},
    {"OptionRefusedAfterARewrite", QUARN_TEST, "worker_threads = 4", "async fn t() { x }",
     test_fn("fn t()", "{ x }", kCurrent) + " " +
         compile_error("The `worker_threads` option requires the `multi_thread` runtime flavor. "
                       "Use `#[quarn::test(flavor = \"multi_thread\")]`"),
     "4", "4"},
    {"MainRtWithoutFlavor", QUARN_MAIN_RT, "", "async fn main() {}",
     entry_fn("fn main()", "{}", kCurrent) + " " +
         compile_error("The default runtime flavor is `multi_thread`, but the `rt-multi-thread` "
                       "feature is disabled."),
     "<call site>", "<call site>"},
};

class DriverTest : public ::testing::TestWithParam<DriverCase> {};

TEST_P(DriverTest, RewritesOrFallsBackWithOneError) {
  const DriverCase& c = GetParam();
  // The item is the fixture's own source and the arguments are added to it, so text_of can name an
  // error's tokens whichever of the two they came from.
  Fixture fx(c.item);
  const TokenStream args = fx.lex_more(c.args);
  MemoryHost host(fx.ctx());
  const HostResult result = host.expand(c.which, args, fx.tokens());
  // A fault or a panic leaves no output worth comparing, so both end the test before the tokens
  // are looked at.
  ASSERT_EQ(result.fault, "");
  ASSERT_FALSE(result.panicked) << result.panic;
  EXPECT_TRUE(same_tokens(fx.ctx(), result.tokens, c.expected));
  // A case without an error ends here; its last eight trees belong to the function and not to a
  // compile error.
  if (c.start.empty()) return;
  // `::core::compile_error!{"…"}` at the end: the path at the first span, the braces at the last.
  ASSERT_GE(result.tokens.size(), 8u);
  // Those eight trees are `:`, `:`, `core`, `:`, `:`, `compile_error`, `!` and the braces. Index 0
  // is the first colon and 6 the `!`, which both have the error's first span; 7 is the brace group
  // with its last.
  const TokenTree* error = &result.tokens[result.tokens.size() - 8];
  EXPECT_EQ(fx.text_of(error[0].span), c.start);
  EXPECT_EQ(fx.text_of(error[6].span), c.start);
  EXPECT_EQ(fx.text_of(error[7].span), c.end);
}

INSTANTIATE_TEST_SUITE_P(Drivers, DriverTest, ::testing::ValuesIn(kDrivers),
                         [](const auto& info) { return std::string(info.param.name); });

// Equal source text would not show that the trees were handed back and not made again, so this
// compares each span with the one that went in.
TEST(DriverTest, UnreadableItemGoesBackAsTheVeryTreesReceived) {
  Fixture fx("struct S { a: (u8, u16) }");
  MemoryHost host(fx.ctx());
  const HostResult result = host.expand(QUARN_MAIN, {}, fx.tokens());
  ASSERT_EQ(result.fault, "");
  // The struct is three trees at the top level (`struct`, `S` and the braces), and the compile
  // error adds eight, so 11 are expected.
  ASSERT_EQ(result.tokens.size(), fx.tokens().size() + 8);
  for (size_t i = 0; i < fx.tokens().size(); ++i) {
    EXPECT_EQ(result.tokens[i].span, fx.tokens()[i].span) << i;
  }
  EXPECT_EQ(host.fetches(), 0u) << "the struct's fields were read";
}

// `fn main() { let x = {{…{}…}}; x }`, the inner block `depth` groups deep.
std::string deep_main(size_t depth) {
  // A depth of 1 gives `let x = {}; x`. The number of trees at the body's own level does not
  // depend on `depth`, so a difference in work between two depths can come only from entering the
  // groups.
  return "async fn main() { let x = " + std::string(depth, '{') + std::string(depth, '}') + "; x }";
}

TEST(DriverTest, TheBodysGroupsAreNeverEntered) {
  size_t shallow_fetches = 0;
  // The shallow depth has to come first, because its fetch count is what the deep one is compared
  // with.
  for (size_t depth : {1, 100000}) {
    Fixture fx(deep_main(depth));
    MemoryHost host(fx.ctx());
    const HostResult result = host.expand(QUARN_MAIN, {}, fx.tokens());
    ASSERT_EQ(result.fault, "");
    ASSERT_FALSE(result.panicked) << result.panic;
    if (depth == 1) shallow_fetches = host.fetches();
    // Holds trivially in the first round. In the second, code that walked into the blocks would
    // show up as extra fetches.
    EXPECT_EQ(host.fetches(), shallow_fetches) << "depth " << depth;
    EXPECT_EQ(host.body_questions(), 1u) << "depth " << depth;
  }
  // The parameter list; of the body, only the host's answer about it.
  EXPECT_EQ(shallow_fetches, 1u);
}

// Whether the body's braces leave the core as the host's own group (by handle), found by
// the span of the item's last tree, the body.
bool body_goes_back_by_handle(Fixture& fx, const TokenStream& item) {
  // Calls the C interface directly, because the tests need the kind of each output record: a group
  // sent back by handle and the same group made anew can have equal tokens. The body must be the
  // last tree of `item`.
  MemoryHost host(fx.ctx());
  const QuarnLevel args = host.encode_level({});
  const QuarnLevel level = host.encode_level(item);
  const QuarnInput input{QUARN_MAIN,
                         args,
                         level,
                         host.host(),
                         MemoryHost::fetch_callback(),
                         MemoryHost::ask_body_callback()};
  // The caller owns the result, and each path below that got one ends in quarn_result_free.
  QuarnResult* result = quarn_expand(&input);
  // An ASSERT works only in a function returning void, so a null result is reported with EXPECT
  // and left by an ordinary return.
  EXPECT_NE(result, nullptr);
  if (result == nullptr) return false;
  QuarnOutput output{};
  quarn_result_view(result, &output);
  bool by_handle = false;
  for (size_t i = 0; i < output.len; ++i) {
    const QuarnWireOut& record = output.records[i];
    // The kind alone would not do, since other groups of the item, such as its parameter list, may
    // go back by handle too. The span picks out the body.
    by_handle |= record.kind == QUARN_OUT_GROUP_HOST && record.span == item.back().span;
  }
  // `output` is a view of the result, so its records are read before this line and only the bool
  // outlives it.
  quarn_result_free(result);
  return by_handle;
}

// For items that can be written as plain source, where the fixture's own tokens are the whole
// item.
bool body_goes_back_by_handle(std::string_view item) {
  Fixture fx(item);
  return body_goes_back_by_handle(fx, fx.tokens());
}

// `async fn main() { BODY }`, where a `«` part of BODY is an invisible group of the rest
// of the part, as a macro's `$s:stmt` or `$($t)*` leaves one.
TokenStream main_with_body(Fixture& fx, const std::vector<std::string_view>& parts) {
  TokenStream item = fx.lex_more("async fn main()");
  TokenStream body;
  for (std::string_view part : parts) {
    // `«` is two bytes in UTF-8, so the first two bytes are the whole mark and `substr(2)` is what
    // follows it. The group runs to the end of its part and needs no closing mark.
    if (part.substr(0, 2) == "«") {
      body.push_back(fx.ctx().make_group(Delimiter::None, fx.lex_more(part.substr(2)), kCallSite));
    } else {
      append(body, fx.lex_more(part));
    }
  }
  // The braces are lexed for a span of their own. With the call site, body_goes_back_by_handle
  // could not tell the body from other trees that have that span.
  const Span braces = fx.lex_more("{}").front().span;
  item.push_back(fx.ctx().make_group(Delimiter::Brace, std::move(body), braces));
  return item;
}

TEST(DriverTest, AnUnchangedBodyGoesBackByHandle) {
  EXPECT_TRUE(body_goes_back_by_handle("async fn main() { let a = 1; a }"));
  EXPECT_TRUE(body_goes_back_by_handle("async fn main() {}"));
  // Lifting the inner attribute out changes the body's trees, so it is made anew.
  EXPECT_FALSE(body_goes_back_by_handle("async fn main() { #![allow(unused)] a }"));
}

TEST(DriverTest, ABodyCutInsideAnInvisibleGroupIsMadeAnew) {
  Fixture fx("");
  // A group kept whole leaves the body's trees as they were.
  EXPECT_TRUE(body_goes_back_by_handle(fx, main_with_body(fx, {"x", "«y", "; z"})));
  // The `;` that opens the group ends `x`, and the group's other trees join the body's
  // level: sent back as it came, the body would hold the group and its `;` uncut.
  EXPECT_FALSE(body_goes_back_by_handle(fx, main_with_body(fx, {"x", "«; y", "z"})));
}

// A body given in the parts that main_with_body takes, with the spans that the code generated
// around it must get from its last statement.
struct LastStatementCase {
  std::string_view name;
  std::vector<std::string_view> body;
  // Source text under the builder's first span and the final block's span.
  std::string_view start;
  std::string_view end;
  // The body made anew, as source; empty when it goes back as the host's own group.
  std::string_view made_body;
};

void PrintTo(const LastStatementCase& c, std::ostream* os) { *os << c.name; }

// In `a.b(c)` the last statement runs from `a` to `(c)`, and a trailing semicolon counts as its
// end. An empty statement counts too: `a; b c; d; ;` ends in a lone `;`, which gives both spans.
// When a group is cut open its trees join the statements around it: in `let x = 1 «; y» z + w` the
// `;` ends the `let`, so the last statement is `y z + w`, from `y` to `w`. An empty body has no
// statement and falls back to the call site.
const LastStatementCase kLastStatements[] = {
    {"TailExpression", {"let a = (1, 2);", "a.b(c)"}, "a", "(c)", ""},
    {"TrailingSemicolon", {"let a = 1;", "f(a);"}, "f", ";", ""},
    {"OneTree", {"x"}, "x", "x", ""},
    // Only the last two stops and the first tree of a long body cross.
    {"ManyStatements", {"let a = 1;", "let b = 2;", "f(a);", "g(b)"}, "g", "(b)", ""},
    {"ManyStatementsTrailingSemicolon", {"let a = 1;", "let b = 2;", "f(a);"}, "f", ";", ""},
    {"EmptyStatementsFirst", {";", ";", ";", "x y"}, "x", "y", ""},
    {"EmptyLastStatement", {"a;", "b c;", "d;", ";"}, ";", ";", ""},
    {"SplicedAfterManyStatements", {"a;", "b;", "c", "«; y", "z"}, "y", "z", "{ a; b; c; y z }"},
    {"EmptyBody", {}, "<call site>", "<call site>", ""},
    {"GroupKeptWholeBeforeTheLast", {"«a b", ";", "c"}, "c", "c", ""},
    {"OuterAttributeOnAStatement", {"#[a] let x = 1;", "x"}, "x", "x", ""},
    {"SplicedInvisibleGroup", {"let x = 1", "«; y", "z + w"}, "y", "w", "{ let x = 1; y z + w }"},
    {"InnerAttribute", {"#![allow(unused)]", "let a = 1;", "a"}, "a", "a", "{ let a = 1; a }"},
};

class LastStatementTest : public ::testing::TestWithParam<LastStatementCase> {};

// Through the host, which answers about a body that goes back unchanged instead of sending
// its level: the scaffolding's spans are the last statement's, as with every tree read.
TEST_P(LastStatementTest, ScaffoldingTakesTheLastStatementsSpans) {
  const LastStatementCase& c = GetParam();
  Fixture fx("");
  const TokenStream item = main_with_body(fx, c.body);
  MemoryHost host(fx.ctx());
  const HostResult result = host.expand(QUARN_MAIN, {}, item);
  ASSERT_EQ(result.fault, "");
  ASSERT_FALSE(result.panicked) << result.panic;
  // `… fn main() { let body = async {…}; #[allow(…)] { return quarn::runtime::… } }`
  ASSERT_FALSE(result.tokens.empty());
  // The function's own braces are the last tree of a successful output. If the expansion had
  // fallen back, a compile error would stand there and the size below would not match.
  const TokenStream& wrapper = fx.ctx().contents(result.tokens.back());
  // The nine trees are `let`, `body`, `=`, `async`, the body, `;`, `#`, the brackets of `allow`
  // and the final block, so the body is at 4, the `#` at 6 and the block at 8.
  ASSERT_EQ(wrapper.size(), 9u);
  if (c.made_body.empty()) {
    // Equal contents_index means the very group that was sent in, which a comparison of tokens
    // could not tell from a copy.
    EXPECT_EQ(wrapper[4].contents_index, item.back().contents_index) << "the body was made anew";
  } else {
    EXPECT_TRUE(same_tokens(fx.ctx(), TokenStream{wrapper[4]}, c.made_body));
  }
  EXPECT_EQ(fx.text_of(wrapper[6].span), c.end);
  const TokenStream& final_block = fx.ctx().contents(wrapper[8]);
  ASSERT_GE(final_block.size(), 2u);
  // Tree 0 of the final block is `return` and tree 1 is the first of the builder's path, `quarn`,
  // which must have the span where the last statement starts.
  EXPECT_EQ(fx.text_of(final_block[1].span), c.start);
}

INSTANTIATE_TEST_SUITE_P(Drivers, LastStatementTest, ::testing::ValuesIn(kLastStatements),
                         [](const auto& info) { return std::string(info.param.name); });

struct TestAttributeCase {
  std::string_view attribute;
  bool is_test;
};

void PrintTo(const TestAttributeCase& c, std::ostream* os) { *os << c.attribute; }

// The accepted paths are a bare `test`, or `core` or `std` followed by `prelude`, an edition
// segment such as `v1` or `rust_2024`, and `test`, with or without a leading `::`. The refused
// rows each change one thing: arguments or a value, a raw identifier, another root, a missing or
// different segment, or one segment too many.
const TestAttributeCase kTestAttributes[] = {
    {"#[test]", true},
    {"#[core::prelude::v1::test]", true},
    {"#[::core::prelude::v1::test]", true},
    {"#[::std::prelude::v1::test]", true},
    {"#[std::prelude::rust_2024::test]", true},
    {"#[::test]", false},
    {"#[test(x)]", false},
    {"#[test = 1]", false},
    {"#[r#test]", false},
    {"#[std::test]", false},
    {"#[alloc::prelude::v1::test]", false},
    {"#[core::prelude::v1::main]", false},
    {"#[core::prelude::v1::test::more]", false},
    {"#[core::other::v1::test]", false},
    {"#[tests]", false},
};

class TestAttributeTest : public ::testing::TestWithParam<TestAttributeCase> {};

TEST_P(TestAttributeTest, RecognisesTheTestAttributesPaths) {
  // The function is there to give the attribute something to stand on. It needs no `async`,
  // because ItemFn::parse accepts a function without it and build_config is what refuses one.
  Fixture fx(std::string(GetParam().attribute) + " fn f() {}");
  Result<ItemFn> item = ItemFn::parse(fx.ctx(), fx.tokens());
  ASSERT_TRUE(item) << item.error().text();
  // Exactly one attribute must have been read before the first is indexed below.
  ASSERT_EQ(item->outer_attributes.size(), 1u);
  EXPECT_EQ(is_test_attribute(item->outer_attributes[0]), GetParam().is_test);
}

// There is no name generator here, since attribute text is not valid in a test name: the cases are
// numbered, and PrintTo shows which attribute a number stands for.
INSTANTIATE_TEST_SUITE_P(Drivers, TestAttributeTest, ::testing::ValuesIn(kTestAttributes));

// current_thread is accepted for main and test in both builds, so a fallback with this flavor and
// nothing else cannot run into the rules that refuse options.
TEST(DriverTest, FallbackIsTheCurrentThreadFlavorAlone) {
  const FinalConfig config = fallback_config();
  EXPECT_EQ(config.flavor, RuntimeFlavor::CurrentThread);
  EXPECT_FALSE(config.worker_threads);
  EXPECT_FALSE(config.start_paused);
  EXPECT_FALSE(config.crate_path);
  EXPECT_FALSE(config.unhandled_panic);
}

}  // namespace
}  // namespace quarn::entry
