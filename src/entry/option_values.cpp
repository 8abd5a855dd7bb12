// The option enumerations and the literal readers.
#include "entry/option_values.h"

#include <utility>

#include "base/str.h"
#include "diag/fill.h"
#include "entry/messages.h"
#include "lex/lexer.h"
#include "syntax/messages.h"
#include "syntax/token_readers.h"

namespace quarn::entry {
namespace {

// For messages whose one hole is `{value}`; `value_error` does the same for `{field}` and adds the
// span.
String fill_value(StringView message, StringView value) {
  return fill(message, {{"{value}", value}});
}

Error value_error(Span span, StringView message, StringView field) {
  return Error::at(span, fill(message, {{"{field}", field}}));
}

// Plain decimal digits as u64, with the reasons of Rust's `u64::from_str`; null on success.
const StringView* parse_digits(StringView digits, uint64_t& value) {
  value = 0;
  for (const char c : digits) {
    // Digits are judged from the left and the first problem wins: twenty nines followed by `x` are
    // too large, because the overflow is met before the `x`.
    if (c < '0' || c > '9') return &msg::kIntInvalidDigit;
    const auto digit = static_cast<uint64_t>(c - '0');
    // Tests before multiplying, since the product itself could wrap. With value
    // 1844674407370955161, a next digit 5 gives the limit 1844674407370955161 and passes, making
    // UINT64_MAX; a next digit 6 lowers the limit to 1844674407370955160 and is refused.
    if (value > (UINT64_MAX - digit) / 10) return &msg::kIntTooLarge;
    value = value * 10 + digit;
  }
  return nullptr;
}

// A negative integer token, as a macro may make one (`-1`): its digits carry the minus sign,
// which a count refuses as Rust's parser does.
bool is_negative_int(const syntax::Lit& lit) {
  const StringView text = lit.token().text;
  // At least two characters, so that something is left to classify once the minus is cut off.
  if (lit.kind() != syntax::LitKind::Unknown || text.size() < 2 || text[0] != '-') return false;
  // A copy of the token without its minus is classified again: `-1` becomes `1`, an integer. When
  // the rest is anything else the answer is false, and `parse_int` then reports the literal
  // without a reason.
  TokenTree digits = lit.token();
  digits.text = text.substr(1);
  return syntax::Lit::of(digits).kind() == syntax::LitKind::Int;
}

// `source` as exactly one path without a qualified self (`<T as U>::V`); else `refused`.
Result<syntax::Path> read_whole_path(Context& ctx, StringView source, Span span, Error refused) {
  SingleSpan spans(span);
  Result<TokenStream> tokens = lex(ctx, source, spans);
  if (!tokens) return refused;
  syntax::Cursor in(ctx, *tokens);
  Result<syntax::Path> path = syntax::read_path(in, syntax::PathStyle::Type);
  if (!path) return refused;
  if (!path->qself.empty() || !syntax::expect_end(in)) return refused;
  return path;
}

}  // namespace

Choice<RuntimeFlavor> RuntimeFlavor::from_str(StringView text) {
  if (text == "current_thread") return Choice<RuntimeFlavor>::of(CurrentThread);
  if (text == "multi_thread") return Choice<RuntimeFlavor>::of(MultiThread);
  if (text == "single_thread") {
    return Choice<RuntimeFlavor>::refused(String::of_static(msg::kSingleThreadFlavor));
  }
  if (text == "basic_scheduler") {
    return Choice<RuntimeFlavor>::refused(String::of_static(msg::kBasicSchedulerFlavor));
  }
  if (text == "threaded_scheduler") {
    return Choice<RuntimeFlavor>::refused(String::of_static(msg::kThreadedSchedulerFlavor));
  }
  // Text that matched neither a flavor nor one of the names with a message of its own.
  return Choice<RuntimeFlavor>::refused(fill_value(msg::kNoSuchFlavor, text));
}

Choice<UnhandledPanic> UnhandledPanic::from_str(StringView text) {
  if (text == "ignore") return Choice<UnhandledPanic>::of(Ignore);
  if (text == "shutdown_runtime") return Choice<UnhandledPanic>::of(ShutdownRuntime);
  return Choice<UnhandledPanic>::refused(fill_value(msg::kNoSuchUnhandledPanic, text));
}

TokenStream UnhandledPanic::into_tokens(const TokenStream& crate_path) const {
  TokenStream out = crate_path;
  // `out` is a copy, so the caller's crate path stays whole; `builder_of` has printed the same
  // stream at the head of the chain.
  push_path_sep(out, kCallSite);
  out.push_back(Context::ident("runtime", kCallSite));
  push_path_sep(out, kCallSite);
  out.push_back(Context::ident("UnhandledPanic", kCallSite));
  push_path_sep(out, kCallSite);
  // Whatever is not `Ignore` prints as `ShutdownRuntime`, so a third enumerator would need its own
  // case here.
  out.push_back(Context::ident(value_ == Ignore ? "Ignore" : "ShutdownRuntime", kCallSite));
  return out;
}

Result<uint64_t> parse_int(const syntax::Lit& lit, Span span, StringView field) {
  // Set beforehand for the negative case, which skips `parse_digits` and falls through to the
  // error at the end: `-1` reports an invalid digit. For an integer, the result of `parse_digits`
  // replaces it.
  const StringView* reason = &msg::kIntInvalidDigit;
  uint64_t value = 0;
  if (lit.kind() == syntax::LitKind::Int) {
    reason = parse_digits(lit.value(), value);
    if (reason == nullptr) return value;
  } else if (!is_negative_int(lit)) {
    return value_error(span, msg::kIntValue, field);
  }
  return Error::at(span,
                   fill(msg::kIntValueWithReason, {{"{field}", field}, {"{error}", *reason}}));
}

Result<String> parse_string(const syntax::Lit& lit, Span span, StringView field) {
  switch (lit.kind()) {
    case syntax::LitKind::Str:
    case syntax::LitKind::Unknown: {
      // A literal of no known form has no resolved value, so its token text is copied as written.
      String text = lit.kind() == syntax::LitKind::Str ? lit.value() : String(lit.token().text);
      // A copy that ran out of memory must not pass for a shorter or empty option value.
      if (text.lost()) return Error::out_of_memory();
      return text;
    }
    default:
      return value_error(span, msg::kStringValue, field);
  }
}

Result<syntax::Path> parse_path(Context& ctx, const syntax::Lit& lit, Span span, StringView field) {
  if (lit.kind() != syntax::LitKind::Str) return value_error(span, msg::kPathValue, field);
  // Made before anything is tried: whatever fails below, this is the one message.
  Error refused = Error::at(
      span, fill(msg::kPathValueWithText, {{"{field}", field}, {"{value}", lit.value()}}));
  if (refused.lost()) return Error::out_of_memory();
  if (!lit.suffix().empty()) return refused;
  return read_whole_path(ctx, ctx.intern(lit.value()), span, std::move(refused));
}

Result<bool> parse_bool(const syntax::Lit& lit, Span span, StringView field) {
  if (lit.kind() != syntax::LitKind::Bool) return value_error(span, msg::kBoolValue, field);
  return lit.bool_value();
}

}  // namespace quarn::entry
