// The lexer's main loop: whitespace, comments, identifiers, lifetimes, punctuation and the
// stack of open groups. Literals are scanned in lex_literal.cpp.
#include "lex/lexer.h"

#include <utility>

#include "base/str.h"
#include "base/vec.h"
#include "diag/fill.h"
#include "lex/escape.h"
#include "lex/lex_literal.h"
#include "lex/lex_messages.h"
#include "lex/lex_text.h"
#include "token/group_stack.h"

namespace quarn {
namespace lexing {

// `_`, `crate`, `self`, `Self` and `super` cannot be written raw.
bool can_be_raw(StringView name) {
  return name != "_" && name != "crate" && name != "self" && name != "Self" && name != "super";
}

// Walks the source once, with pos_ as the only cursor. Each lex_ method starts at pos_, pushes
// what it recognises and moves pos_ past it, or returns an error that ends the run. Nested groups
// live in trees_, so brackets open and close entries there instead of causing recursive calls. An
// object serves a single run, since neither pos_ nor trees_ is reset.
class Lexer {
 public:
  Lexer(Context& ctx, StringView src, SpanMaker& spans) : ctx_(ctx), src_(src), spans_(spans) {}

  Result<TokenStream> run();

 private:
  Result<void> lex_token();
  Result<void> lex_comment();
  Result<void> lex_line_comment();
  Result<void> lex_block_comment();
  Result<void> push_doc(size_t begin, size_t end, bool inner, StringView content);
  void open_group(Delimiter delimiter);
  Result<void> close_group(char close);
  Result<void> lex_quote();
  Result<void> lex_lifetime(size_t name_begin, bool raw);
  Result<void> lex_literal();
  Result<void> lex_ident();
  void lex_punct();
  void skip_whitespace();

  Span span(size_t begin, size_t end) { return spans_.span_for(begin, end); }
  Error error(size_t begin, size_t end, String text) {
    return Error::at(span(begin, end), std::move(text));
  }
  Error error(const LexFault& fault) { return error(fault.begin, fault.end, fault.text); }
  // Gives NUL past the end, so lookahead of a few bytes needs no bounds checks at the call sites.
  char byte_at(size_t pos) const { return pos < src_.size() ? src_[pos] : '\0'; }
  bool starts_comment(size_t pos) const {
    return byte_at(pos) == '/' && (byte_at(pos + 1) == '/' || byte_at(pos + 1) == '*');
  }
  // Reports no failure itself; run() asks trees_.lost() after each token.
  QUARN_INLINE void push(const TokenTree& tree) { trees_.written().push_back(tree); }

  Context& ctx_;
  // Token texts and the offsets worked out by pointer subtraction both refer to this buffer.
  StringView src_;
  SpanMaker& spans_;
  size_t pos_ = 0;
  // The trees lexed so far. An open group's tree has its delimiter and its opening span, its
  // text the opening delimiter in the source.
  GroupStack trees_;
};

Result<TokenStream> Lexer::run() {
  // Has to run before any decoding, as code_point_at requires valid UTF-8. The error covers just
  // the first byte of the bad sequence.
  if (const size_t bad = first_invalid_utf8(src_); bad != StringView::npos) {
    return error(bad, bad + 1, String::of_static(lex_msg::kInvalidUtf8));
  }
  constexpr StringView kByteOrderMark = "\xEF\xBB\xBF";
  // Skipped only at the very start, and offsets still count its three bytes. Anywhere else U+FEFF
  // is neither whitespace nor an identifier character and is reported as an unknown start.
  if (src_.substr(0, kByteOrderMark.size()) == kByteOrderMark) pos_ = kByteOrderMark.size();
  for (skip_whitespace(); pos_ < src_.size(); skip_whitespace()) {
    if (Result<void> token = lex_token(); !token) return token.take_error();
    // Before the next token, which may index what this one pushed.
    if (trees_.lost()) return Error::out_of_memory();
  }
  // For `(a [b` the error lands on `[`, the innermost group, using the span stored when it was
  // opened.
  if (trees_.has_open()) {
    return Error::at(trees_.innermost().open, String::of_static(lex_msg::kUnclosedDelimiter));
  }
  return trees_.finish();
}

void Lexer::skip_whitespace() {
  for (CodePoint c = code_point_at(src_, pos_); is_whitespace(c.value);
       c = code_point_at(src_, pos_)) {
    pos_ += c.size;
  }
}

Result<void> Lexer::lex_token() {
  // Testing a single byte is enough: pos_ sits on a character boundary, and every byte of a
  // multi-byte character is 0x80 or above.
  switch (src_[pos_]) {
    case '(':
      open_group(Delimiter::Parenthesis);
      return Result<void>::ok();
    case '[':
      open_group(Delimiter::Bracket);
      return Result<void>::ok();
    case '{':
      open_group(Delimiter::Brace);
      return Result<void>::ok();
    case ')':
    case ']':
    case '}':
      return close_group(src_[pos_]);
    case '\'':
      return lex_quote();
    default:
      break;
  }
  // Order matters from here on. `/` is also punctuation, so comments are tried before it, and
  // `r"x"` or `b'x'` begins with a letter, so literals are tried before identifiers.
  if (starts_comment(pos_)) return lex_comment();
  if (starts_literal(src_, pos_)) return lex_literal();
  const CodePoint c = code_point_at(src_, pos_);
  if (is_ident_start(c.value)) return lex_ident();
  if (is_punct_char(c.value)) {
    lex_punct();
    return Result<void>::ok();
  }
  String shown;
  append_shown_char(shown, c.value);
  // The range covers the whole character, so a two-byte `§` is marked in full.
  return error(pos_, pos_ + c.size, fill(lex_msg::kUnknownStart, {{"{char}", shown}}));
}

Result<void> Lexer::lex_comment() {
  return byte_at(pos_ + 1) == '/' ? lex_line_comment() : lex_block_comment();
}

// `// text`; `/// text` is an outer doc comment unless a fourth `/` follows, `//! text` an
// inner one.
Result<void> Lexer::lex_line_comment() {
  const size_t begin = pos_;
  size_t end = src_.find('\n', begin);
  if (end == StringView::npos) end = src_.size();
  // Stops at the newline, not after it; skip_whitespace() consumes it later.
  pos_ = end;
  const char marker = byte_at(begin + 2);
  const bool outer = marker == '/' && byte_at(begin + 3) != '/';
  if (!outer && marker != '!') return Result<void>::ok();
  size_t content_end = end;
  if (content_end > begin + 3 && src_[content_end - 1] == '\r') --content_end;  // CRLF
  // Skips the three marker bytes, so `/// hi` yields " hi" with its leading space kept.
  return push_doc(begin, content_end, marker == '!',
                  src_.substr(begin + 3, content_end - begin - 3));
}

// `/* text */`, nested; `/** text */` is an outer doc comment unless `/***` or `/**/`,
// `/*! text */` an inner one.
Result<void> Lexer::lex_block_comment() {
  const size_t begin = pos_;
  const char marker = byte_at(begin + 2);
  const bool outer = marker == '*' && byte_at(begin + 3) != '*' && byte_at(begin + 3) != '/';
  const bool doc = outer || marker == '!';
  size_t depth = 1;
  size_t pos = begin + 2;
  while (depth > 0 && pos + 1 < src_.size()) {
    if (src_[pos] == '/' && src_[pos + 1] == '*') {
      ++depth;
      pos += 2;
    } else if (src_[pos] == '*' && src_[pos + 1] == '/') {
      --depth;
      pos += 2;
    } else {
      ++pos;
    }
  }
  if (depth > 0) {
    return error(begin, src_.size(),
                 String(doc ? lex_msg::kUnterminatedBlockDoc : lex_msg::kUnterminatedBlockComment));
  }
  pos_ = pos;
  if (!doc) return Result<void>::ok();
  return push_doc(begin, pos, marker == '!', src_.substr(begin + 3, pos - 2 - (begin + 3)));
}

// `#[doc = "text"]`, or `#![doc = "text"]` for an inner comment, every token at the comment.
Result<void> Lexer::push_doc(size_t begin, size_t end, bool inner, StringView content) {
  String text;
  text.reserve(content.size());
  for (size_t i = 0; i < content.size(); ++i) {
    // A CR is dropped when an LF follows, so "a\r\nb" becomes "a\nb"; a CR followed by anything
    // else, or ending the content, is an error.
    if (content[i] != '\r') {
      text += content[i];
    } else if (i + 1 == content.size() || content[i + 1] != '\n') {
      // Content is a view into src_, so subtracting the data pointers gives its offset in the
      // source.
      const size_t at = static_cast<size_t>(content.data() - src_.data()) + i;
      return error(at, at + 1, String::of_static(lex_msg::kBareCrInDoc));
    }
  }
  // Asked for once and shared by all the tokens made here, none of which has a place of its own in
  // the source.
  const Span at = span(begin, end);
  String literal;
  append_quoted(literal, text, QuoteStyle::DocComment);
  push(Context::punct('#', Spacing::Alone, at));
  if (inner) push(Context::punct('!', Spacing::Alone, at));
  // The quoted text is built here and occurs nowhere in src_, so it is interned in the context
  // instead of pointing into the source.
  TokenStream attribute{Context::ident("doc", at), Context::punct('=', Spacing::Alone, at),
                        Context::source_literal(ctx_.intern(std::move(literal)), at)};
  push(ctx_.make_group(Delimiter::Bracket, std::move(attribute), at));
  return Result<void>::ok();
}

void Lexer::open_group(Delimiter delimiter) {
  TokenTree group;
  group.kind = TokenKind::Group;
  group.set_delimiter(delimiter);
  group.open = span(pos_, pos_ + 1);
  // Besides showing the delimiter, this view records where the group began; close_group() reads
  // the offset back from it.
  group.text = src_.substr(pos_, 1);
  trees_.open(group);
  ++pos_;
}

Result<void> Lexer::close_group(char close) {
  const char shown[] = {close, '\0'};
  // Taken before the checks because both error paths report at it.
  const Span close_span = span(pos_, pos_ + 1);
  if (!trees_.has_open()) {
    return Error::at(close_span, fill(lex_msg::kUnexpectedClose, {{"{delimiter}", shown}}));
  }
  const TokenTree& opened = trees_.innermost();
  if (closing_char(opened.delimiter()) != close) {
    return Error::at(close_span, fill(lex_msg::kMismatchedClose, {{"{delimiter}", shown}}));
  }
  // Read while the group is still the innermost open one, before trees_.close() takes it off the
  // stack.
  const auto open_at = static_cast<size_t>(opened.text.data() - src_.data());
  ++pos_;
  const Span whole = span(open_at, pos_);
  TokenTree* group = trees_.close(ctx_);
  if (group == nullptr) return Error::out_of_memory();
  group->span = whole;
  group->close = close_span;
  return Result<void>::ok();
}

// A `'` starts a lifetime or a character literal; told apart as rustc does: `'a'`, `'ab'` and
// `'r#a'` are characters (the last two malformed), `'a` and `'r#a` lifetimes.
Result<void> Lexer::lex_quote() {
  const size_t name = pos_ + 1;
  const CodePoint first = code_point_at(src_, name);
  // A quote right after one character means a literal, as in `'a'`. Stepping by first.size makes
  // this work for multi-byte characters too.
  const bool lifetime = byte_at(name + first.size) != '\'' &&
                        (is_ident_start(first.value) || is_dec_digit(first.value));
  if (!lifetime) return lex_literal();
  // Requires an identifier start after `#`, so `'r#1` is not raw and ends up as the unknown prefix
  // `'r`.
  const bool raw = first.value == 'r' && byte_at(name + 1) == '#' &&
                   is_ident_start(code_point_at(src_, name + 2).value);
  const size_t name_begin = raw ? name + 2 : name;
  // Looks past the whole name: `'ab'` closes with a quote and goes to the literal scanner, which
  // can then report it as malformed.
  if (byte_at(ident_chars_end(src_, name_begin)) == '\'') return lex_literal();
  return lex_lifetime(name_begin, raw);
}

// `'a` as proc_macro gives it: a joint `'` and the identifier `a`, each with its own span.
Result<void> Lexer::lex_lifetime(size_t name_begin, bool raw) {
  const size_t end = ident_chars_end(src_, name_begin);
  const StringView name = src_.substr(name_begin, end - name_begin);
  // The name has at least one character, as lex_quote() saw an identifier character or digit
  // first. A raw name cannot fail here.
  if (is_dec_digit(static_cast<unsigned char>(name[0]))) {
    return error(pos_, end, String::of_static(lex_msg::kLifetimeStartsWithNumber));
  }
  if (raw && !can_be_raw(name)) {
    return error(pos_, end, fill(lex_msg::kCannotBeRawLifetime, {{"{name}", name}}));
  }
  if (!raw && byte_at(end) == '#') {
    return error(pos_, end + 1, fill(lex_msg::kUnknownLifetimePrefix, {{"{prefix}", name}}));
  }
  push(Context::punct('\'', Spacing::Joint, span(pos_, pos_ + 1)));
  // The span takes in `r#` although the name does not: for `'r#a` at offset 0 the quote covers 0
  // to 1 and the identifier 1 to 4.
  TokenTree ident = Context::ident(name, span(pos_ + 1, end));
  ident.set_raw(raw);
  push(ident);
  pos_ = end;
  return Result<void>::ok();
}

Result<void> Lexer::lex_literal() {
  const Scanned scanned =
      src_[pos_] == '\'' ? scan_char_literal(src_, pos_) : scan_literal(src_, pos_);
  // Must be tested before scanned.end is used, since a failed scan leaves no meaningful end.
  if (scanned.fault) return error(scanned.fault);
  push(Context::source_literal(src_.substr(pos_, scanned.end - pos_), span(pos_, scanned.end)));
  pos_ = scanned.end;
  return Result<void>::ok();
}

// `name` or `r#name`. A plain identifier right before `#`, `"` or `'` is a reserved prefix.
Result<void> Lexer::lex_ident() {
  const size_t begin = pos_;
  const bool raw = byte_at(begin) == 'r' && byte_at(begin + 1) == '#';
  const size_t name_begin = raw ? begin + 2 : begin;
  const size_t end = ident_chars_end(src_, name_begin);
  const StringView name = src_.substr(name_begin, end - name_begin);
  if (raw && !can_be_raw(name)) {
    return error(begin, end, fill(lex_msg::kCannotBeRaw, {{"{name}", name}}));
  }
  const char next = byte_at(end);
  // Literal forms such as `b"x"` were taken by lex_literal() earlier, so a name reaching this
  // test, like `foo` in `foo"x"`, is no known prefix. The reported range includes the character
  // after it.
  if (!raw && (next == '#' || next == '"' || next == '\'')) {
    return error(begin, end + 1, fill(lex_msg::kUnknownPrefix, {{"{prefix}", name}}));
  }
  TokenTree ident = Context::ident(name, span(begin, end));
  ident.set_raw(raw);
  push(ident);
  pos_ = end;
  return Result<void>::ok();
}

// One character; joint when the next token is punctuation right after it, as rustc has it
// (a comment or a lifetime after it leaves it alone).
void Lexer::lex_punct() {
  const size_t next = pos_ + 1;
  // In `+=` the `+` is joint. In `&'a` and `+// x` the first character stays alone, because `'` is
  // not in the punctuation set and a comment is not a token.
  const bool joint =
      is_punct_char(static_cast<unsigned char>(byte_at(next))) && !starts_comment(next);
  push(Context::punct(src_[pos_], joint ? Spacing::Joint : Spacing::Alone, span(pos_, next)));
  pos_ = next;
}

}  // namespace lexing

Result<TokenStream> lex(Context& ctx, StringView source, SpanMaker& spans) {
  return lexing::Lexer(ctx, source, spans).run();
}

}  // namespace quarn
