// Decoding of fuzz bytes into input trees, and the encoding that seeds a corpus.
//
// Tree opcodes, one byte each, building the item (or, before a split, the arguments):
//   0x00-0x7f, 0xe3-0xff  identifier kIdents[byte % size]
//   0x80-0x95 / 0x96-0xab punct kPuncts[i], alone / joint
//   0xac-0xcf             literal kLiterals[i % size]
//   0xd0-0xd3             open a group: ( { [ or invisible
//   0xd4                  close the innermost group (nothing at the top)
//   0xd5-0xd8             open 64 groups of one delimiter
//   0xd9                  close 64 groups
//   0xda-0xe1             raw identifier kRawIdents[i]
//   0xe2                  split: what was built becomes the arguments, the item starts
// Groups still open at the end are closed.
#include "fuzz/fuzz_input.h"

#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "lex/lexer.h"
#include "macros.h"
#include "wire.h"

namespace quarn::fuzz {
namespace {

// Names the macros and the readers look for, and a few that merely look like them.
constexpr std::string_view kIdents[] = {"fn",
                                        "async",
                                        "pub",
                                        "crate",
                                        "self",
                                        "super",
                                        "Self",
                                        "in",
                                        "where",
                                        "impl",
                                        "dyn",
                                        "mut",
                                        "ref",
                                        "box",
                                        "const",
                                        "unsafe",
                                        "extern",
                                        "let",
                                        "match",
                                        "if",
                                        "else",
                                        "loop",
                                        "while",
                                        "for",
                                        "return",
                                        "await",
                                        "move",
                                        "static",
                                        "struct",
                                        "enum",
                                        "mod",
                                        "use",
                                        "type",
                                        "trait",
                                        "as",
                                        "true",
                                        "false",
                                        "_",
                                        "main",
                                        "test",
                                        "quarn",
                                        "flavor",
                                        "worker_threads",
                                        "start_paused",
                                        "unhandled_panic",
                                        "current_thread",
                                        "multi_thread",
                                        "ignore",
                                        "shutdown_runtime",
                                        "rt",
                                        "core",
                                        "std",
                                        "prelude",
                                        "rust_2021",
                                        "v1",
                                        "Some",
                                        "None",
                                        "Ok",
                                        "Err",
                                        "Result",
                                        "Option",
                                        "Vec",
                                        "Box",
                                        "u8",
                                        "u64",
                                        "usize",
                                        "i32",
                                        "str",
                                        "String",
                                        "f",
                                        "g",
                                        "x",
                                        "y",
                                        "z",
                                        "a",
                                        "b",
                                        "T",
                                        "U",
                                        "doc",
                                        "allow",
                                        "cfg",
                                        "inline",
                                        "should_panic",
                                        "expect",
                                        "test_case",
                                        "derive",
                                        "macro_rules",
                                        "break",
                                        "continue",
                                        "yield",
                                        "union",
                                        "auto",
                                        "safe",
                                        "raw",
                                        "gen",
                                        "try",
                                        "do",
                                        "abstract",
                                        "Flavor",
                                        "FLAVOR",
                                        "Worker_Threads",
                                        "START_PAUSED",
                                        "Crate",
                                        "CurrentThread",
                                        "MultiThread",
                                        "runtime",
                                        "Builder",
                                        "pin",
                                        "UnhandledPanic",
                                        "Ignore",
                                        "ShutdownRuntime",
                                        "Out",
                                        "Mask",
                                        "Disabled",
                                        "_0",
                                        "_1",
                                        "é",
                                        "Straße",
                                        "İ",
                                        "ǅ",
                                        "Ω",
                                        "ſ",
                                        "µ",
                                        "Σ",
                                        "x1",
                                        "__",
                                        "fn_",
                                        "r",
                                        "br",
                                        "cr",
                                        "async_",
                                        "e",
                                        "compile_error",
                                        "println"};

// Exactly 22 characters, one for each opcode from 0x80 to 0x95 and again from 0x96 to 0xab.
// TreeBuilder indexes this text without reducing the index, so its length and those two ranges
// must change together. `&` stands at index 4: 0x84 makes it alone, 0x9a joint.
constexpr std::string_view kPuncts = "!#$%&'*+,-./:;<=>?@^|~";

// Literals as the host hands them over: their source text, negative numbers included.
constexpr std::string_view kLiterals[] = {"\"current_thread\"",
                                          "\"multi_thread\"",
                                          "\"ignore\"",
                                          "\"shutdown_runtime\"",
                                          "\"x\"",
                                          "\"\"",
                                          "\"a\\\"b\\n\"",
                                          "r#\"raw\"#",
                                          "b\"bytes\"",
                                          "c\"cstr\"",
                                          "'c'",
                                          "b'c'",
                                          "0",
                                          "1",
                                          "4",
                                          "10usize",
                                          "18446744073709551616",
                                          "1.5",
                                          "1e10",
                                          "-1",
                                          "0x1F",
                                          "1_000",
                                          "\"\\u{10FFFF}\"",
                                          "\"é\"",
                                          "1u8",
                                          "2.0f32",
                                          "\" multi_thread\"",
                                          "\"Current_Thread\"",
                                          "\"quarn\"",
                                          "\"::quarn\"",
                                          "\"a::b\"",
                                          "\"crate\"",
                                          "\"\\x7f\"",
                                          "br##\"x\"##",
                                          "0b1010",
                                          "'\\u{1F600}'"};

// Eight names for the eight opcodes 0xda to 0xe1, indexed without a modulo, so the list may not
// get shorter than that range. They are kept without the `r#`, which the tree carries as its raw
// mark.
constexpr std::string_view kRawIdents[] = {"type",  "fn",  "async", "main",
                                           "match", "ref", "mut",   "box"};

// Identifiers take both ends of the byte range: the opcodes below kPunctAlone and those from here
// on.
constexpr uint8_t kIdentsHigh = 0xe3;
// From here to kSplit each constant is the first opcode of its range, and the next constant ends
// it. TreeBuilder::run tests them in ascending order and relies on that. Moving one changes what
// the bytes of a saved corpus mean.
constexpr uint8_t kPunctAlone = 0x80;
constexpr uint8_t kPunctJoint = 0x96;
constexpr uint8_t kLiteral = 0xac;
constexpr uint8_t kOpen = 0xd0;
constexpr uint8_t kClose = 0xd4;
// Four opcodes, one per delimiter in the order of kOpen's.
constexpr uint8_t kOpenMany = 0xd5;
constexpr uint8_t kCloseMany = 0xd9;
constexpr uint8_t kRawIdent = 0xda;
constexpr uint8_t kSplit = 0xe2;
// A burst lets a short input nest deeply: ten bytes of 0xd5 open 640 groups, one inside the other.
constexpr size_t kBurst = 64;

// Span ids in the order the trees are made, as the shell numbers the spans it sends.
class SpanCounter final : public SpanMaker {
 public:
  // The positions in the text play no part; only the order of the calls decides the number.
  Span span_for(size_t /*begin*/, size_t /*end*/) override { return next(); }
  // Counts up before it returns, so the first span handed out is the one after kCallSite.
  Span next() { return ++last_; }

 private:
  Span last_ = kCallSite;
};

// The lexer gets the text as interned in the context, not the view into the caller's bytes. Text
// that does not lex becomes nullopt, which read_text passes on.
std::optional<TokenStream> lex_part(Context& ctx, std::string_view text, SpanCounter& spans) {
  Result<TokenStream> lexed = lex(ctx, ctx.intern(std::string(text)), spans);
  if (!lexed) return std::nullopt;
  return std::move(*lexed);
}

// One counter serves both parts, arguments first, so the spans of the item go on where those of
// the arguments stopped.
std::optional<MacroInput> read_text(Context& ctx, uint32_t which, std::string_view text) {
  SpanCounter spans;
  MacroInput input;
  if (takes_args(which)) {
    // The first NUL divides the text: `a`, NUL, `b` gives the arguments `a` and the item `b`. A
    // later NUL stays in the item's text. Without one the whole text is the item and the arguments
    // stay empty.
    const size_t split = text.find('\0');
    if (split != std::string_view::npos) {
      std::optional<TokenStream> args = lex_part(ctx, text.substr(0, split), spans);
      if (!args) return std::nullopt;
      input.args = std::move(*args);
      text.remove_prefix(split + 1);
    }
  }
  std::optional<TokenStream> item = lex_part(ctx, text, spans);
  if (!item) return std::nullopt;
  input.item = std::move(*item);
  return input;
}

// Builds trees from opcodes with an explicit stack of open groups.
class TreeBuilder {
 public:
  // The bottom entry is the top level and no group. It stays for the builder's whole life, so leaf
  // and close can use stack_.back() without a test for an empty stack.
  explicit TreeBuilder(Context& ctx) : ctx_(ctx) { stack_.emplace_back(); }

  // Performs one opcode. Each branch returns, so a later test can take it that the byte lies at or
  // above the earlier bounds, and the subtractions cannot go below zero.
  void run(uint8_t op, bool split_allowed) {
    // Both identifier ranges leave here first; without that, the bytes from 0xe3 up would fall
    // through to the split at the end. The span given here is a placeholder that leaf replaces.
    if (op < kPunctAlone || op >= kIdentsHigh) return leaf(Context::ident(ident(op), kCallSite));
    if (op < kPunctJoint) return punct(op - kPunctAlone, Spacing::Alone);
    if (op < kLiteral) return punct(op - kPunctJoint, Spacing::Joint);
    if (op < kOpen) {
      return leaf(Context::source_literal(kLiterals[(op - kLiteral) % std::size(kLiterals)], 0));
    }
    // The cast relies on the values of Delimiter running from 0 to 3 in the order of the opcodes;
    // write_trees relies on the same when it adds a delimiter to kOpen.
    if (op < kClose) return open(static_cast<Delimiter>(op - kOpen));
    if (op == kClose) return close();
    if (op < kCloseMany) {
      // Each call opens inside the group before it, so this makes a chain 64 deep and not 64
      // neighbours.
      for (size_t i = 0; i < kBurst; ++i) open(static_cast<Delimiter>(op - kOpenMany));
      return;
    }
    if (op == kCloseMany) {
      // With fewer than 64 groups open, the calls left over find only the top level and do
      // nothing.
      for (size_t i = 0; i < kBurst; ++i) close();
      return;
    }
    if (op < kSplit) {
      // The tree starts as a plain identifier and is marked raw afterwards: 0xda gives `r#type`.
      TokenTree raw = Context::ident(kRawIdents[op - kRawIdent], kCallSite);
      raw.set_raw(true);
      return leaf(raw);
    }
    // Groups still open are closed into the arguments, so none reaches across the split. The bytes
    // 0x00 0xe2 0x01 give the arguments `fn` and the item `async`. A second split replaces the
    // arguments with what was built since the first. For a macro without arguments the opcode does
    // nothing.
    if (split_allowed) args_ = finish();
  }

  // Hands over the top level built so far and leaves the builder ready for more, since it runs
  // both at a split and at the end of the input.
  TokenStream finish() {
    while (stack_.size() > 1) close();
    TokenStream trees = std::move(stack_.back().trees);
    // A moved-from stream need not be empty; clearing it lets the item start from nothing after a
    // split.
    stack_.back().trees.clear();
    return trees;
  }

  // Moves the arguments out, so it is meant for one call after the last opcode. Without a split
  // they are empty.
  TokenStream take_args() { return std::move(args_); }

 private:
  // A group under construction: its delimiter, the span of its opening and the trees gathered so
  // far. The bottom entry of the stack uses only the trees.
  struct Open {
    Delimiter delimiter = Delimiter::None;
    Span open = kCallSite;
    TokenStream trees;
  };

  // The modulo matters for the high range, whose bytes exceed the table's size: 0xe3 is 227, and
  // 227 % 134 is 93, which is `raw`.
  static std::string_view ident(uint8_t op) { return kIdents[op % std::size(kIdents)]; }

  void punct(size_t index, Spacing spacing) {
    // `index` must lie below the length of kPuncts; the ranges tested in run see to that.
    leaf(Context::punct(kPuncts[index], spacing, kCallSite));
  }

  void leaf(TokenTree tree) {
    // Spans are given out here and not in run, so a tree is numbered at the moment it joins its
    // level.
    tree.span = spans_.next();
    // A host literal: the texts stay in the dictionaries, which outlive every expansion.
    if (tree.is_literal()) tree.set_literal_form(LiteralForm::Host);
    stack_.back().trees.push_back(tree);
  }

  // The opening takes its span now, ahead of the trees inside.
  void open(Delimiter delimiter) { stack_.push_back(Open{delimiter, spans_.next(), {}}); }

  // Turns the innermost open group into a tree of the level around it. The group's own span comes
  // after those of its contents, and its closing span last: for `(x)` the opening gets the first
  // number, `x` the second, the group the third and the closing the fourth.
  void close() {
    // Only the top level is left: an unmatched close is ignored, and the bottom entry must not be
    // popped.
    if (stack_.size() < 2) return;
    // Moved out before pop_back, which destroys the entry. After that, stack_.back() is the level
    // that receives the group.
    Open done = std::move(stack_.back());
    stack_.pop_back();
    TokenTree group = ctx_.make_group(done.delimiter, std::move(done.trees), spans_.next());
    group.open = done.open;
    group.close = spans_.next();
    stack_.back().trees.push_back(group);
  }

  Context& ctx_;
  // Shared by the arguments and the item, so a split does not restart the numbering.
  SpanCounter spans_;
  std::vector<Open> stack_;
  TokenStream args_;
};

// The opcode of the dictionary entry nearest to `tree`: itself when listed, else one of
// its kind.
uint8_t leaf_op(const TokenTree& tree, std::string_view literal_text) {
  if (tree.is_punct()) {
    const size_t at = kPuncts.find(tree.text);
    // A character that is not in the table falls back to index 0, which is `!`.
    const auto index = static_cast<uint8_t>(at == std::string_view::npos ? 0 : at);
    // The spacing picks the range and the index the place in it: a joint `&` becomes 0x96 + 4,
    // which is 0x9a.
    return (tree.spacing() == Spacing::Joint ? kPunctJoint : kPunctAlone) + index;
  }
  if (tree.is_literal()) {
    for (size_t i = 0; i < std::size(kLiterals); ++i) {
      // The whole source text must match, quotes and suffix included, so `1` and `1u8` have
      // different opcodes. The table's 36 entries fill the range from 0xac to 0xcf, which keeps
      // the sum below kOpen.
      if (kLiterals[i] == literal_text) return static_cast<uint8_t>(kLiteral + i);
    }
    // Only the last character decides for a literal that is not listed: `"hello"` becomes `"x"`
    // (0xb0), while `'q'` or `77` becomes `1` (0xb9).
    const bool quoted = !literal_text.empty() && literal_text.back() == '"';
    return quoted ? kLiteral + 4 : kLiteral + 13;  // "x" or 1
  }
  // A raw identifier that is not listed goes on to the plain names and loses its mark: `r#loop` is
  // written as `loop`.
  if (tree.raw()) {
    for (size_t i = 0; i < std::size(kRawIdents); ++i) {
      if (kRawIdents[i] == tree.text) return static_cast<uint8_t>(kRawIdent + i);
    }
  }
  for (size_t i = 0; i < std::size(kIdents); ++i) {
    if (kIdents[i] == tree.text) return static_cast<uint8_t>(i);
  }
  return static_cast<uint8_t>(70 + tree.text.size() % 8);  // a short name: f, g, x, ...
}

// Writes the opcodes that make TreeBuilder build these trees again, with leaves reduced to entries
// of the dictionaries. The loop keeps its own stack, so nesting does not deepen the call stack.
void write_trees(Context& ctx, const TokenStream& trees, std::string& out) {
  // A level being written and the index of its next tree.
  struct Frame {
    const TokenStream* trees;
    size_t next;
  };
  std::vector<Frame> stack{{&trees, 0}};
  while (!stack.empty()) {
    Frame& frame = stack.back();
    // The level is done. Each level but the outermost was opened by an opcode and so gets its
    // close: `(x)` becomes 0xd0 0x47 0xd4. An empty stream writes nothing.
    if (frame.next == frame.trees->size()) {
      stack.pop_back();
      if (!stack.empty()) out.push_back(static_cast<char>(kClose));
      continue;
    }
    // The index moves on before a group is entered, so the level resumes behind the group once its
    // contents are written.
    const TokenTree& tree = (*frame.trees)[frame.next++];
    if (tree.is_group()) {
      out.push_back(static_cast<char>(kOpen + static_cast<uint8_t>(tree.delimiter())));
      stack.push_back(Frame{&ctx.contents(tree), 0});  // `frame` is not used after this
    } else {
      out.push_back(static_cast<char>(leaf_op(tree, tree.text)));
    }
  }
}

}  // namespace

// Decides for both input forms whether a split counts. Where it does not, a NUL stays part of the
// text and the split opcode is skipped. A selector that is neither of these two counts as taking
// arguments.
bool takes_args(uint32_t which) {
  return which != QUARN_SELECT_DECLARE_OUTPUT_ENUM && which != QUARN_SELECT_CLEAN_PATTERN;
}

std::optional<MacroInput> read_input(Context& ctx, uint32_t which, std::span<const uint8_t> bytes) {
  // No bytes at all still make an input, with empty arguments and an empty item; nullopt is kept
  // for text that does not lex.
  if (bytes.empty()) return MacroInput{};
  // The lowest bit of the first byte picks the form: even for source text, odd for opcodes. The
  // writers below use 0 and 1.
  const bool text = bytes[0] % 2 == 0;
  bytes = bytes.subspan(1);
  if (text) {
    return read_text(ctx, which,
                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  TreeBuilder builder(ctx);
  // Each byte value has a meaning or is skipped, so this form yields an input for whatever bytes
  // come.
  for (const uint8_t op : bytes) builder.run(op, takes_args(which));
  MacroInput input;
  // Closes the groups still open and takes what was built since the last split, or everything when
  // there was none.
  input.item = builder.finish();
  input.args = builder.take_args();
  return input;
}

// The counterpart of read_text: `a` and `b` become the bytes 0x00 0x61 0x00 0x62. The arguments
// may hold no NUL of their own, because the reader splits at the first one.
std::string write_text_input(std::string_view args, std::string_view item) {
  std::string out(1, '\0');
  // Without arguments no separator is written, and the reader takes the whole text as the item.
  if (!args.empty()) {
    out += args;
    out.push_back('\0');
  }
  out += item;
  return out;
}

// The counterpart of the opcode form. For a macro without arguments input.args should be empty:
// the reader skips the split there, and trees written as arguments would end up in front of the
// item.
std::string write_tree_input(Context& ctx, const MacroInput& input) {
  std::string out(1, '\1');
  if (!input.args.empty()) {
    write_trees(ctx, input.args, out);
    // The split follows the arguments, since the builder turns what came before it into them.
    out.push_back(static_cast<char>(kSplit));
  }
  write_trees(ctx, input.item, out);
  return out;
}

}  // namespace quarn::fuzz
