// The seam as the Rust shell drives it: quarn_expand with an in-memory host, and the wire
// codec's round trip of host handles, made trees and deep nesting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture.h"
#include "support/memory_host.h"
#include "wire.h"
#include "wire_codec.h"

namespace quarn {
namespace {

constexpr std::string_view kMainFail = "The #[quarn::main] macro requires rt or rt-multi-thread.";
constexpr std::string_view kTestFail = "The #[quarn::test] macro requires rt or rt-multi-thread.";

struct FailCase {
  std::string_view name;
  QuarnMacro which;
  std::string_view args;
  std::string_view item;
  std::string_view message;
};

// NOLINTNEXTLINE(readability-identifier-naming): gtest finds a parameter printer by this name.
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

// The message depends on the macro alone. Malformed arguments, an empty item, a struct and a
// module must all give the same answer, because neither stream is looked into.
constexpr FailCase kFailCases[] = {
    {"MainOnFunction", QUARN_MAIN_FAIL, "", "async fn main() { println!(\"hi\"); }", kMainFail},
    {"MainIgnoresMalformedArgs", QUARN_MAIN_FAIL, "flavor = \"x\", ,, 5", "async fn main() {}",
     kMainFail},
    {"MainOnNothing", QUARN_MAIN_FAIL, "", "", kMainFail},
    {"TestOnStruct", QUARN_TEST_FAIL, "", "struct S { a: u8 }", kTestFail},
    {"TestOnModuleWithArgs", QUARN_TEST_FAIL, "(nested [args])", "mod m { fn f() {} }", kTestFail},
};

class FailAttributeTest : public ::testing::TestWithParam<FailCase> {};

TEST_P(FailAttributeTest, AnswersWithCompileErrorAloneAtCallSite) {
  const FailCase& c = GetParam();
  Fixture fx(c.item);
  // The arguments are lexed into the same fixture as the item, so the host can resolve the spans
  // and groups of both.
  const TokenStream args = fx.lex_more(c.args);
  MemoryHost host(fx.ctx());
  const HostResult result = host.expand(c.which, args, fx.tokens());
  // A fault is the host's complaint about the records it received, while a panic is the macro's
  // own answer. Both are ruled out before the tokens are compared.
  ASSERT_EQ(result.fault, "");
  ASSERT_FALSE(result.panicked) << result.panic;
  EXPECT_TRUE(same_tokens(fx.ctx(), result.tokens,
                          "::core::compile_error!{\"" + std::string(c.message) + "\"}"));
  for (const std::string& text : fx.span_texts_deep(result.tokens)) EXPECT_EQ(text, "<call site>");
  // Calling `back()` on an empty stream would be undefined, so the test stops here if there are no
  // tokens.
  ASSERT_FALSE(result.tokens.empty());
  // The last tree is the brace group around the message, whose delimiter spans are kept apart from
  // its main span.
  EXPECT_EQ(result.tokens.back().open, kCallSite);
  EXPECT_EQ(result.tokens.back().close, kCallSite);
  EXPECT_EQ(host.fetches(), 0u) << "the item or the arguments were read";
}

INSTANTIATE_TEST_SUITE_P(Seam, FailAttributeTest, ::testing::ValuesIn(kFailCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With 100000 nested braces in the item, even one fetched level would show in the count. The macro
// has to answer from its identity alone.
TEST(SeamTest, DeepItemIsNeverRead) {
  constexpr size_t kDepth = 100000;
  Fixture fx("fn f() " + std::string(kDepth, '{') + std::string(kDepth, '}'));
  MemoryHost host(fx.ctx());
  const HostResult result = host.expand(QUARN_TEST_FAIL, {}, fx.tokens());
  ASSERT_EQ(result.fault, "");
  EXPECT_TRUE(same_tokens(fx.ctx(), result.tokens,
                          "::core::compile_error!{\"" + std::string(kTestFail) + "\"}"));
  EXPECT_EQ(host.fetches(), 0u);
}

// A macro number that the core does not know must come back as a well-formed panic, not as a fault
// in the output.
TEST(SeamTest, UnknownMacroIsAnInternalErrorPanic) {
  Fixture fx("fn f() {}");
  MemoryHost host(fx.ctx());
  const HostResult result = host.expand(99, {}, fx.tokens());
  ASSERT_EQ(result.fault, "");
  EXPECT_TRUE(result.panicked);
  EXPECT_EQ(result.panic, "quarn-macros internal error: unknown macro");
}

// The core's view of a host's level: decoded trees whose groups fetch through the host.
class CoreSide {
 public:
  // Each member is built from the one before it, and the context keeps a pointer to `source_`. The
  // object must therefore stay where it was built, as a copy's context would still point into the
  // original.
  explicit CoreSide(MemoryHost& host)
      : host_(host),
        host_source_(host.host(), MemoryHost::fetch_callback()),
        source_(host_source_.source()),
        ctx_(&source_) {}

  // One level crosses at a time. Groups in the result are not filled in until their contents are
  // asked for, and then they fetch through the host.
  TokenStream decode(const TokenStream& host_trees) {
    TokenStream trees;
    decode_level(host_.encode_level(host_trees), trees);
    return trees;
  }

  // The core's trees back on the host's side, as the shell decodes its output.
  HostResult send_back(const TokenStream& trees) {
    // Nested trees become a flat run of records, with their text gathered in one pool. Both must
    // outlive the decode call, which is given bare pointers to them.
    Vec<QuarnWireOut> records;
    String pool;
    encode_stream(ctx_, trees, records, pool);
    return host_.decode(records.data(), records.size(),
                        reinterpret_cast<const uint8_t*>(pool.data()), pool.size());
  }

  Context& ctx() { return ctx_; }

 private:
  // Members are initialised in the order declared here, whatever the constructor's list says, so
  // moving `ctx_` or `source_` up would use a member before it exists.
  MemoryHost& host_;
  HostGroupSource host_source_;
  GroupSource source_;
  Context ctx_;
};

// A mixture of raw identifier, lifetime, joint marks, nested and flat groups, an escaped string
// and suffixed and negative numbers, so that one round trip meets each kind of tree.
constexpr std::string_view kMixed = "a r#b 'c :: (d [e]) {f} \"s\\n\" 1u8 -2.5 ";

TEST(WireTest, CoreSeesTheHostsTreesAndSpans) {
  Fixture fx(kMixed);
  MemoryHost host(fx.ctx());
  CoreSide core(host);
  const TokenStream trees = core.decode(fx.tokens());
  // The sizes must match before the loop indexes both streams by the same `i`.
  ASSERT_EQ(trees.size(), fx.tokens().size());
  for (size_t i = 0; i < trees.size(); ++i) {
    EXPECT_EQ(trees[i].span, fx.tokens()[i].span) << i;
    EXPECT_EQ(trees[i].open, fx.tokens()[i].open) << i;
    EXPECT_EQ(trees[i].close, fx.tokens()[i].close) << i;
  }
  // Each side is given with its own context, since a group's contents can be looked up only in the
  // context that holds them.
  EXPECT_TRUE(same_trees(core.ctx(), trees, fx.ctx(), fx.tokens()));
}

TEST(WireTest, UnreadGroupsAndLiteralsGoBackByHandle) {
  Fixture fx(kMixed);
  MemoryHost host(fx.ctx());
  CoreSide core(host);
  const HostResult back = core.send_back(core.decode(fx.tokens()));
  ASSERT_EQ(back.fault, "");
  // This has to come before anything reads the groups: a count of zero shows that they went out
  // and back without being opened.
  EXPECT_EQ(host.fetches(), 0u);
  ASSERT_EQ(back.tokens.size(), fx.tokens().size());
  for (size_t i = 0; i < back.tokens.size(); ++i) {
    const TokenTree& sent = fx.tokens()[i];
    const TokenTree& got = back.tokens[i];
    EXPECT_EQ(got.span, sent.span) << i;
    // Groups and literals return as handles to the host's trees, so their identity can be checked.
    // Identifiers and punctuation are compared by span here and by token at the end.
    if (sent.is_group() || sent.is_literal()) {
      // The very tree the host gave: same contents, same text, every span kept.
      EXPECT_EQ(got.contents_index, sent.contents_index) << i;
      // Comparing addresses, not characters, shows that the text is the host's own storage and not
      // an equal copy.
      EXPECT_EQ(got.text.data(), sent.text.data()) << i;
      EXPECT_EQ(got.open, sent.open) << i;
      EXPECT_EQ(got.close, sent.close) << i;
    }
  }
  EXPECT_TRUE(same_tokens(fx.ctx(), back.tokens, kMixed));
}

TEST(WireTest, EnteringAGroupFetchesItOnce) {
  Fixture fx("(a [b] c)");
  MemoryHost host(fx.ctx());
  CoreSide core(host);
  const TokenStream trees = core.decode(fx.tokens());
  const TokenStream& inside = core.ctx().contents(trees[0]);
  // The second request must give the very same stream, so a reference to a level stays useful
  // after it is asked for again.
  EXPECT_EQ(&core.ctx().contents(trees[0]), &inside);
  EXPECT_EQ(host.fetches(), 1u);
  EXPECT_TRUE(same_tokens(core.ctx(), inside, "a [b] c"));
  // The span of the inner group came through the fetch and still means the same source text to the
  // host, although `[b]` itself has not been entered.
  EXPECT_EQ(fx.text_of(inside[1].span), "[b]");
}

TEST(WireTest, ALevelReadWithoutNamesIsFetchedAgainForThem) {
  Fixture fx("(a b)");
  MemoryHost host(fx.ctx());
  CoreSide core(host);
  const TokenStream trees = core.decode(fx.tokens());
  const TokenStream& nameless = core.ctx().contents_without_names(trees[0]);
  ASSERT_EQ(nameless.size(), 2u);
  EXPECT_TRUE(nameless[0].is_ident());
  // Without names a level still tells the kinds of its trees, but an identifier's text is empty
  // and must not be relied on.
  EXPECT_EQ(nameless[0].text, "");
  EXPECT_EQ(&core.ctx().contents_without_names(trees[0]), &nameless);
  EXPECT_EQ(host.fetches(), 1u);

  // The level is already there but lacks names, so this costs a second fetch. From then on the
  // named level answers both kinds of request, and the count stays at two.
  const TokenStream& named = core.ctx().contents(trees[0]);
  EXPECT_TRUE(same_tokens(core.ctx(), named, "a b"));
  EXPECT_EQ(host.fetches(), 2u);
  EXPECT_EQ(&core.ctx().contents_without_names(trees[0]), &named) << "names serve both";
  EXPECT_EQ(host.fetches(), 2u);
}

TEST(WireDeathTest, ANamelessIdentAskedForItsNameFailsTheCheck) {
  // Without checks the comparison below would not end the process, so there would be no death to
  // observe.
  if (!kChecksOn) GTEST_SKIP() << "checks are off in this build";
  Fixture fx("(a b)");
  MemoryHost host(fx.ctx());
  CoreSide core(host);
  const TokenStream trees = core.decode(fx.tokens());
  const TokenStream& nameless = core.ctx().contents_without_names(trees[0]);
  EXPECT_TRUE(nameless[0].is_ident()) << "asking for the kind alone is fine";
  // gtest runs the statement in a child process and looks for the message in its error output. The
  // cast drops the result, which plays no part.
  EXPECT_DEATH(static_cast<void>(nameless[0].is_ident("a")), "check failed");
}

TEST(WireTest, RegroupedHostContentsCrossAsAMadeGroup) {
  Fixture fx("(a [b])");
  MemoryHost host(fx.ctx());
  CoreSide core(host);
  const TokenStream trees = core.decode(fx.tokens());
  // This is a copy, so adding `z` leaves the level cached in the context as the host gave it.
  TokenStream content = core.ctx().contents(trees[0]);
  content.push_back(Context::ident("z", kCallSite));
  const HostResult back = core.send_back({core.ctx().regroup(trees[0], content)});
  ASSERT_EQ(back.fault, "");
  EXPECT_TRUE(same_tokens(fx.ctx(), back.tokens, "(a [b] z)"));
  // The rebuilt group keeps the spans of the original, so it still shows `(a [b])`, while the
  // added `z` shows the call site. The `b` appears because the host knows the contents of the
  // `[b]` returned to it by handle.
  EXPECT_EQ(fx.span_texts_deep(back.tokens),
            (std::vector<std::string>{"(a [b])", "a", "[b]", "b", "<call site>"}));
  EXPECT_EQ(host.fetches(), 1u) << "only the regrouped level is read, not `[b]`";
}

TEST(WireTest, NewSpanOnAHostTreeReplacesAllItsSpans) {
  Fixture fx("(a) \"s\"");
  MemoryHost host(fx.ctx());
  CoreSide core(host);
  TokenStream trees = core.decode(fx.tokens());
  // The loop takes references, since changing copies would leave `trees` as it was. Setting the
  // span must reach the delimiter spans too, as the checks below ask for all three.
  for (TokenTree& tree : trees) tree.set_span(kCallSite);
  const HostResult back = core.send_back(trees);
  ASSERT_EQ(back.fault, "");
  EXPECT_EQ(host.fetches(), 0u);
  for (const TokenTree& tree : back.tokens) {
    EXPECT_EQ(tree.span, kCallSite);
    EXPECT_EQ(tree.open, kCallSite);
    EXPECT_EQ(tree.close, kCallSite);
  }
  // The new span stops at the group itself. The `a` inside was never fetched and keeps its place
  // in the source.
  EXPECT_EQ(fx.span_texts(fx.ctx().contents(back.tokens[0])), (std::vector<std::string>{"a"}));
}

TEST(WireTest, MadeTreesCrossAsValues) {
  Fixture fx("x");
  MemoryHost host(fx.ctx());
  CoreSide core(host);
  Context& ctx = core.ctx();
  // The span is taken from a decoded tree so that it is one the host handed out. A made-up number
  // would be refused as unknown.
  const Span x = core.decode(fx.tokens())[0].span;
  // Nothing in this list comes from a host tree, so every entry must be spelled out in the output.
  // The lifetime `'a` is made as a joint quote followed by an identifier.
  TokenStream made{
      Context::ident("r#type", x),
      Context::punct(':', Spacing::Joint, x),
      Context::punct(':', Spacing::Alone, x),
      ctx.string_literal("say \"hi\"\n", x),
      ctx.usize_literal(42, kCallSite),
      Context::source_literal("1.5f32", x),
      ctx.make_group(Delimiter::Bracket,
                     {Context::punct('\'', Spacing::Joint, x), Context::ident("a", x)}, x)};
  const HostResult back = core.send_back(made);
  ASSERT_EQ(back.fault, "");
  EXPECT_TRUE(
      same_tokens(fx.ctx(), back.tokens, R"(r#type :: "say \"hi\"\n" 42usize 1.5f32 ['a])"));
  EXPECT_EQ(fx.span_texts(back.tokens),
            (std::vector<std::string>{"x", "x", "x", "x", "<call site>", "x", "x"}));
}

constexpr size_t kDeep = 100000;

TEST(WireDepthTest, DeepHostLevelsDecodeOneAtATime) {
  Fixture fx(std::string(kDeep, '(') + std::string(kDeep, ')'));
  MemoryHost host(fx.ctx());
  CoreSide core(host);
  const TokenStream top = core.decode(fx.tokens());
  const TokenStream* level = &top;
  size_t depth = 0;
  // The innermost group is empty and ends the walk, but it has to be fetched to find that out. For
  // `(())` the walk makes two steps and two fetches, so both counts equal the number of pairs.
  while (!level->empty()) {
    level = &core.ctx().contents(level->front());
    ++depth;
  }
  EXPECT_EQ(depth, kDeep);
  EXPECT_EQ(host.fetches(), kDeep);
}

TEST(WireDepthTest, DeepMadeGroupsEncodeAndDecode) {
  Fixture fx(std::string(kDeep, '[') + "x" + std::string(kDeep, ']'));
  MemoryHost host(fx.ctx());
  CoreSide core(host);
  TokenStream nested{Context::ident("x", kCallSite)};
  // The nest is built from the inside out, each round moving the stream into a new group. None of
  // these groups has a host handle, so all 100000 cross as opening and closing records.
  for (size_t i = 0; i < kDeep; ++i) {
    nested = {core.ctx().make_group(Delimiter::Bracket, std::move(nested), kCallSite)};
  }
  const HostResult back = core.send_back(nested);
  ASSERT_EQ(back.fault, "");
  EXPECT_TRUE(same_trees(fx.ctx(), back.tokens, fx.ctx(), fx.tokens()));
}

// Output that breaks the seam's contract: the shell would panic, so the host reports it.
struct BrokenOutputCase {
  std::string_view name;
  QuarnWireOut record;
  std::string_view text;
  std::string_view fault;
};

// NOLINTNEXTLINE(readability-identifier-naming): gtest finds a parameter printer by this name.
void PrintTo(const BrokenOutputCase& c, std::ostream* os) { *os << c.name; }

// A record that carries text and no handle. Only its length is given, so the text is read from the
// start of the pool.
constexpr QuarnWireOut leaf(uint8_t kind, uint32_t text_len, uint32_t span = kCallSite) {
  return QuarnWireOut{kind, 0, 0, 0, span, 0, text_len, kNoHandle};
}

// A group or handle record at the call site.
constexpr QuarnWireOut structural(uint8_t kind, uint8_t flag, uint32_t handle) {
  // The flag is the delimiter when a group is opened. Closing and handle records pass zero.
  return QuarnWireOut{kind, flag, 0, 0, kCallSite, 0, 0, handle};
}

// Each record is sent alone to a host that has handed out nothing, so even handle 0 is unknown.
// `TextOutside` claims five bytes from a pool of one, and an opening or closing record by itself
// leaves the groups unbalanced.
constexpr BrokenOutputCase kBrokenOutputs[] = {
    {"InventedSpan", leaf(QUARN_OUT_IDENT, 1, 999), "x", "unknown span in the output"},
    {"UnknownGroupHandle", structural(QUARN_OUT_GROUP_HOST, 0, 5), "",
     "unknown handle in the output"},
    {"UnknownLeafHandle", structural(QUARN_OUT_LEAF_HOST, 0, 0), "",
     "unknown handle in the output"},
    {"UnclosedGroup", structural(QUARN_OUT_GROUP_OPEN, 0, 0), "",
     "unbalanced groups in the output"},
    {"StrayClose", structural(QUARN_OUT_GROUP_CLOSE, 0, 0), "", "unbalanced groups in the output"},
    {"BadDelimiter", structural(QUARN_OUT_GROUP_OPEN, 4, 0), "", "unknown delimiter"},
    {"TextOutside", leaf(QUARN_OUT_IDENT, 5), "x", "text outside the output"},
    {"BadIdent", leaf(QUARN_OUT_IDENT, 3), "a-b", "invalid identifier"},
    {"BadPunct", QuarnWireOut{QUARN_OUT_PUNCT, 0, 'a', 0, kCallSite, 0, 0, kNoHandle}, "",
     "invalid punct"},
    {"BadUsize", leaf(QUARN_OUT_USIZE, 2), "4u", "bad usize literal"},
    {"BadSourceLiteral", leaf(QUARN_OUT_LITERAL_SOURCE, 3), "a b", "bad literal"},
    {"NotUtf8", leaf(QUARN_OUT_STRING, 1), "\xff", "text is not UTF-8"},
    {"UnknownKind", leaf(42, 0), "", "unknown output record"},
};

// Levels a host must never hand over: each is an internal error, not a crash.
struct BrokenInputCase {
  std::string_view name;
  QuarnWireToken token;
};

// The mirror of the table above, for what the core receives. The delimiter 4 and the kind 9 lie
// outside the known values, and `TextOutside` asks for five bytes where the test supplies one.
constexpr BrokenInputCase kBrokenInputs[] = {
    {"TextOutside", QuarnWireToken{QUARN_IDENT, 0, 0, 0, kCallSite, 0, 5, kNoHandle, 0, 0}},
    {"UnknownKind", QuarnWireToken{9, 0, 0, 0, kCallSite, 0, 0, kNoHandle, 0, 0}},
    {"UnknownDelimiter", QuarnWireToken{QUARN_GROUP, 4, 0, 0, kCallSite, 0, 0, 0, 0, 0}},
    {"LetterPunct", QuarnWireToken{QUARN_PUNCT, 0, 'a', 0, kCallSite, 0, 0, kNoHandle, 0, 0}},
    {"NulPunct", QuarnWireToken{QUARN_PUNCT, 0, 0, 0, kCallSite, 0, 0, kNoHandle, 0, 0}},
};

TEST(SeamTest, BrokenInputIsAnInternalError) {
  for (const BrokenInputCase& c : kBrokenInputs) {
    const QuarnLevel level{&c.token, 1, reinterpret_cast<const uint8_t*>("x"), 1};
    TokenStream out;
    // An empty result means success and other text describes the error. The check asks only that
    // the level is refused, so the wording may change freely.
    EXPECT_FALSE(decode_level(level, out).empty()) << c.name;
  }
}

class BrokenOutputTest : public ::testing::TestWithParam<BrokenOutputCase> {};

TEST_P(BrokenOutputTest, HostReportsTheFault) {
  const BrokenOutputCase& c = GetParam();
  Fixture fx("");
  MemoryHost host(fx.ctx());
  // The record goes straight to the host's decoder, without the core's encoder, because the point
  // is output that breaks the contract.
  const HostResult result =
      host.decode(&c.record, 1, reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size());
  EXPECT_EQ(result.fault, c.fault);
}

INSTANTIATE_TEST_SUITE_P(Seam, BrokenOutputTest, ::testing::ValuesIn(kBrokenOutputs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quarn
