// The in-memory host of the seam.
#include "support/memory_host.h"

#include <utility>

#include "lex/lex_text.h"
#include "lex/lexer.h"
#include "support/print.h"

namespace quarn {
namespace {

// The host's source text of a literal made anywhere.
std::string literal_text(Context& ctx, const TokenTree& literal) {
  // These two forms already hold source text. The others hold digits or a value and go through the
  // printer to get their suffix, quotes and escapes.
  if (literal.literal_form() == LiteralForm::Host ||
      literal.literal_form() == LiteralForm::Source) {
    return std::string(literal.text);
  }
  return print_tokens(ctx, TokenStream{literal});
}

// The trees of `text`, or none when it does not lex.
bool lex_alone(std::string_view text, TokenStream& out) {
  Context scratch;
  SingleSpan spans(kCallSite);
  Result<TokenStream> lexed = lex(scratch, text, spans);
  if (!lexed) return false;
  out = std::move(*lexed);
  return true;
}

// What the shell's Ident::new / Ident::new_raw accept.
bool is_valid_ident(std::string_view text, bool raw) {
  TokenStream trees;
  // The lexer is the judge: with the prefix in place the source must give one identifier of the
  // same rawness and text. `a b` gives two trees, and `r#x` passed as not raw comes back raw, so
  // both are refused.
  const std::string source = (raw ? "r#" : "") + std::string(text);
  return lex_alone(source, trees) && trees.size() == 1 && trees[0].is_ident() &&
         trees[0].raw() == raw && trees[0].text == text;
}

// What the shell's Literal::from_str accepts: one literal, perhaps negated.
bool is_valid_literal(std::string_view text) {
  TokenStream trees;
  if (!lex_alone(text, trees)) return false;
  // A negated literal such as `-1` lexes as a punct and a literal, so the sign is dropped before
  // the test for a single literal.
  if (trees.size() == 2 && trees[0].is_punct('-'))
    trees = TokenStream(trees.begin() + 1, trees.end());
  return trees.size() == 1 && trees[0].is_literal();
}

// What the shell's Punct::new accepts.
bool is_punct_text(std::string_view text) {
  return text.size() == 1 &&
         (text[0] == '\'' || lexing::is_punct_char(static_cast<unsigned char>(text[0])));
}

bool is_digits(std::string_view text) {
  // Without this the loop would accept an empty text, having found no character to object to.
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

// Encodes one level only: a group becomes a record with a handle, and its contents are encoded
// when the core fetches them. The result points into the EncodedLevel kept in levels_, so it is
// taken after the loop, once the buffers have stopped growing.
QuarnLevel MemoryHost::encode_level(const TokenStream& trees, bool names) {
  EncodedLevel& level = levels_.emplace_back();
  level.tokens.reserve(trees.size());
  for (const TokenTree& tree : trees) {
    level.tokens.push_back(encode_tree(tree, level.text, names));
  }
  return view(level);
}

QuarnBodyShape MemoryHost::shape_of_body(const TokenStream& trees) {
  // Starts zeroed, so an empty body reports no flags and leaves both spans 0. The two early
  // returns below also leave the spans unset; then only the flag carries the answer.
  QuarnBodyShape shape{};
  // The statement under way: its first tree and, past that, the last one seen; and the last
  // statement a `;` ended.
  const TokenTree* first = nullptr;
  const TokenTree* latest = nullptr;
  const TokenTree* ended_first = nullptr;
  const TokenTree* ended_last = nullptr;
  for (size_t at = 0; at < trees.size(); ++at) {
    const TokenTree& tree = trees[at];
    if (at == 0 && tree.is_punct('#')) {
      shape.opens_with_pound = 1;
      return shape;
    }
    if (tree.is_group(Delimiter::None)) {
      shape.has_invisible_group = 1;
      return shape;
    }
    if (tree.is_punct(';')) {
      // A `;` with nothing before it is a statement that begins and ends on itself.
      ended_first = first != nullptr ? first : &tree;
      ended_last = &tree;
      first = nullptr;
      latest = nullptr;
    } else if (first == nullptr) {
      first = &tree;
    } else {
      latest = &tree;
    }
  }
  // Trees after the last `;` form the final statement and take the place of the one before. For
  // `let a = 1; a + b` the ends are `a` and `b`; for `let a = 1;` they are `let` and `;`. A
  // statement of one tree starts and ends on that tree.
  if (first != nullptr) {
    ended_first = first;
    ended_last = latest != nullptr ? latest : first;
  }
  if (ended_first != nullptr) {
    shape.last_start = ended_first->span;
    shape.last_end = ended_last->span;
    // The core learns these spans here and may put them in its output, where the decoder refuses a
    // span that was never handed over.
    cross(shape.last_start);
    cross(shape.last_end);
  }
  return shape;
}

// Only pointers and lengths are passed, so the level must neither change nor go away while the
// core uses the view.
QuarnLevel MemoryHost::view(const EncodedLevel& level) const {
  return QuarnLevel{level.tokens.data(), level.tokens.size(),
                    reinterpret_cast<const uint8_t*>(level.text.data()), level.text.size()};
}

QuarnWireToken MemoryHost::encode_tree(const TokenTree& tree, std::string& text, bool names) {
  QuarnWireToken token{};
  token.span = tree.span;
  token.handle = kNoHandle;
  // All tokens of a level share one text buffer, and each records its start and, below, how far
  // the buffer grew. For `fn run` the buffer is `fnrun`, and `run` starts at 2 with length 3.
  token.text_start = static_cast<uint32_t>(text.size());
  cross(tree.span);
  switch (tree.kind) {
    case TokenKind::Ident:
      token.kind = QUARN_IDENT;
      token.handle = keep_leaf(tree);
      if (names) {  // as the shell, which leaves out both text and rawness when asked
        token.flag = tree.raw() ? 1 : 0;
        text += tree.text;
      }
      break;
    case TokenKind::Punct:
      token.kind = QUARN_PUNCT;
      token.flag = tree.spacing() == Spacing::Joint ? 1 : 0;
      token.punct = static_cast<uint8_t>(tree.text[0]);
      token.handle = keep_leaf(tree);
      break;
    case TokenKind::Literal:
      token.kind = QUARN_LITERAL;
      token.handle = keep_leaf(tree);
      text += literal_text(ctx_, tree);
      break;
    case TokenKind::Group:
      token.kind = QUARN_GROUP;
      token.flag = static_cast<uint8_t>(tree.delimiter());
      token.open_span = tree.open;
      token.close_span = tree.close;
      // Taken before the push, so it is the index the new entry is about to get.
      token.handle = static_cast<uint32_t>(groups_.size());
      groups_.push_back(tree);
      // A group hands over three spans, and each may come back in the output.
      cross(tree.open);
      cross(tree.close);
      break;
  }
  token.text_len = static_cast<uint32_t>(text.size()) - token.text_start;
  return token;
}

// Leaves and groups are kept in separate tables that both number from 0, so a handle means
// something only together with the kind of its record.
uint32_t MemoryHost::keep_leaf(const TokenTree& tree) {
  leaves_.push_back(tree);
  return static_cast<uint32_t>(leaves_.size() - 1);
}

// Keeps one flag per span id and grows when a higher id turns up. The decoder uses it to tell
// spans the core was given from ids it could not have learned from this host.
void MemoryHost::cross(Span span) {
  if (span >= crossed_spans_.size()) crossed_spans_.resize(span + 1, false);
  crossed_spans_[span] = true;
}

bool MemoryHost::crossed(Span span) const {
  // The call site is known without having been sent. The size test comes first because an id past
  // the end of the table was never handed over.
  return span == kCallSite || (span < crossed_spans_.size() && crossed_spans_[span]);
}

// The callback for a group's contents; `host` is the `this` that expand passed in. It returns 0
// with `out` filled, or 1 for an unknown handle or an exception. A repeated fetch encodes the
// group again and so gives its trees new handles.
int32_t MemoryHost::fetch(void* host, uint32_t handle, uint32_t flags, QuarnLevel* out) {
  auto& self = *static_cast<MemoryHost*>(host);
  try {
    if (handle >= self.groups_.size()) return 1;
    ++self.fetches_;
    const TokenTree group = self.groups_[handle];  // encoding may grow the table
    const TokenStream& trees = self.ctx_.contents(group);
    *out = self.encode_level(trees, (flags & QUARN_FETCH_NO_NAMES) == 0);
    return 0;
  } catch (...) {
    return 1;  // the shell's callback never unwinds into the core
  }
}

// Follows the same protocol as fetch but answers with the body's shape alone, so the tokens are
// not encoded and get no handles. It has its own counter, so tests can tell a question from a
// fetch.
int32_t MemoryHost::ask_body(void* host, uint32_t handle, QuarnBodyShape* out) {
  auto& self = *static_cast<MemoryHost*>(host);
  try {
    if (handle >= self.groups_.size()) return 1;
    ++self.body_questions_;
    const TokenTree group = self.groups_[handle];
    *out = self.shape_of_body(self.ctx_.contents(group));
    return 0;
  } catch (...) {
    return 1;
  }
}

// Rebuilds trees from pre-order records with an explicit stack, as the shell does.
class MemoryHost::Decoder {
 public:
  Decoder(MemoryHost& host, const uint8_t* text, size_t text_len)
      : host_(host), text_(reinterpret_cast<const char*>(text), text_len) {
    // The bottom entry collects the top-level trees. It stands for no group, so its delimiter and
    // span are never used.
    stack_.push_back(Open{});
  }

  // False (and `fault` set) when the record breaks the contract.
  bool add(const QuarnWireOut& record) {
    // Applies to all records, closing ones included, before their kind is looked at.
    if (!host_.crossed(record.span)) return fail("unknown span in the output");
    switch (record.kind) {
      case QUARN_OUT_GROUP_OPEN:
        // The flag must be in range before it is cast to Delimiter on the next line.
        if (record.flag > static_cast<uint8_t>(Delimiter::None)) return fail("unknown delimiter");
        stack_.push_back(Open{static_cast<Delimiter>(record.flag), record.span, {}});
        return true;
      case QUARN_OUT_GROUP_CLOSE:
        return close_group();
      case QUARN_OUT_GROUP_HOST:
        return add_handle(host_.groups_, record);
      case QUARN_OUT_LEAF_HOST:
        return add_handle(host_.leaves_, record);
      default:
        return add_leaf(record);
    }
  }

  bool finish(TokenStream& out) {
    // One entry left means that each opened group was closed; more than one means that a closing
    // record is missing.
    if (stack_.size() != 1) return fail("unbalanced groups in the output");
    out = std::move(stack_.back().trees);
    return true;
  }

  std::string fault;

 private:
  struct Open {
    Delimiter delimiter = Delimiter::None;
    Span span = kCallSite;
    TokenStream trees;
  };

  bool fail(std::string_view what) {
    fault = what;
    return false;
  }

  bool close_group() {
    // At least two entries are needed, because the bottom one is not a group that can be closed.
    if (stack_.size() < 2) return fail("unbalanced groups in the output");
    // The trees are moved out before the pop destroys their entry; after it, back() is the parent
    // that receives the finished group. The group gets the span of its opening record.
    Open open = std::move(stack_.back());
    stack_.pop_back();
    stack_.back().trees.push_back(
        host_.ctx_.make_group(open.delimiter, std::move(open.trees), open.span));
    return true;
  }

  // The input's own tree; a new span replaces all of its spans, as set_span does.
  bool add_handle(const std::vector<TokenTree>& table, const QuarnWireOut& record) {
    if (record.handle >= table.size()) return fail("unknown handle in the output");
    // A copy, so the table keeps the input's tree unchanged and the same handle can be used again
    // with another span.
    TokenTree tree = table[record.handle];
    // Skipped when the span is unchanged, since setting it would also overwrite a group's separate
    // opening and closing spans.
    if (record.span != tree.span) tree.set_span(record.span);
    stack_.back().trees.push_back(tree);
    return true;
  }

  bool add_leaf(const QuarnWireOut& record) {
    // The first operand is widened so that the sum is made in size_t, where a large start plus a
    // length does not wrap as it could in a narrower type.
    if (size_t{record.text_start} + record.text_len > text_.size()) {
      return fail("text outside the output");
    }
    const std::string_view text = text_.substr(record.text_start, record.text_len);
    if (lexing::first_invalid_utf8(text) != std::string_view::npos)
      return fail("text is not UTF-8");
    Context& ctx = host_.ctx_;
    TokenTree tree;
    switch (record.kind) {
      case QUARN_OUT_IDENT:
        if (!is_valid_ident(text, record.flag != 0)) return fail("invalid identifier");
        // The text is copied into the context because the record's bytes belong to the core's
        // result, which expand frees after decoding.
        tree = Context::ident(ctx.intern(std::string(text)), record.span);
        tree.set_raw(record.flag != 0);
        break;
      case QUARN_OUT_PUNCT: {
        const char c = static_cast<char>(record.punct);
        if (!is_punct_text(std::string_view(&c, 1))) return fail("invalid punct");
        tree = Context::punct(c, record.flag != 0 ? Spacing::Joint : Spacing::Alone, record.span);
        break;
      }
      case QUARN_OUT_STRING:
        // The text is the string's value, not its source, so quotes and backslashes in it stand
        // for themselves.
        tree = ctx.string_literal(text, record.span);
        break;
      case QUARN_OUT_USIZE:
        if (!is_digits(text)) return fail("bad usize literal");
        tree = Context::source_literal(ctx.intern(std::string(text)), record.span);
        // The digits are stored bare, and this form is what makes them print and compare as
        // `4usize` instead of `4`.
        tree.set_literal_form(LiteralForm::Usize);
        break;
      case QUARN_OUT_LITERAL_SOURCE:
        if (!is_valid_literal(text)) return fail("bad literal");
        tree = Context::source_literal(ctx.intern(std::string(text)), record.span);
        break;
      default:
        return fail("unknown output record");
    }
    stack_.back().trees.push_back(tree);
    return true;
  }

  MemoryHost& host_;
  std::string_view text_;
  std::vector<Open> stack_;
};

// Stops at the first record that breaks the contract. The trees reach `result` only through
// finish, so a result with a fault from a record has no tokens.
HostResult MemoryHost::decode(const QuarnWireOut* records, size_t len, const uint8_t* text,
                              size_t text_len) {
  HostResult result;
  Decoder decoder(*this, text, text_len);
  for (size_t i = 0; i < len; ++i) {
    if (!decoder.add(records[i])) {
      result.fault = decoder.fault;
      return result;
    }
  }
  if (!decoder.finish(result.tokens)) result.fault = decoder.fault;
  return result;
}

HostResult MemoryHost::decode(const QuarnOutput& output) {
  // After a panic the text buffer holds the message instead of token text, so the records are not
  // decoded at all.
  if (output.panicked == 0) return decode(output.records, output.len, output.text, output.text_len);
  HostResult result;
  result.panicked = true;
  result.panic = output.text_len == 0
                     ? "quarn-macros ran out of memory"
                     : std::string(reinterpret_cast<const char*>(output.text), output.text_len);
  return result;
}

HostResult MemoryHost::expand(uint32_t which, const TokenStream& args, const TokenStream& item) {
  // The initializers run from left to right, so the trees of `args` get lower handles than those
  // of `item`. Passing `this` with the two callbacks lets the core ask for group contents while it
  // runs.
  const QuarnInput input{which, encode_level(args), encode_level(item), this, &fetch, &ask_body};
  QuarnResult* core_result = quarn_expand(&input);
  // With no result there is nothing to view or free, so this returns before either call.
  if (core_result == nullptr) {
    HostResult result;
    result.fault = "the expansion returned no result";
    return result;
  }
  QuarnOutput output{};
  quarn_result_view(core_result, &output);
  // The output points into the core's result, so decoding must be finished before that result is
  // freed on the next line.
  HostResult result = decode(output);
  quarn_result_free(core_result);
  return result;
}

}  // namespace quarn
