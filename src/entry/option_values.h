// The typed values of the entry attributes' options: the two enumerations chosen by text,
// and the readers that turn an option's literal into a count, a text, a path or a flag.
#pragma once

#include <cstdint>

#include "base/str.h"
#include "diag/error.h"
#include "entry/choice.h"
#include "syntax/lit.h"
#include "syntax/path.h"
#include "token/token.h"

namespace quarn::entry {

// The two enumerations are two small classes, not one template over their names: they
// differ in their members (the old flavor names' messages, the panic behaviour's tokens),
// and a shared template would be compiled again for each in every unit that reads options,
// unoptimized in every user's build, to save a few lines.
class RuntimeFlavor {
 public:
  enum Value : uint8_t {
    CurrentThread,  // "current_thread"
    MultiThread,    // "multi_thread"
  };

  constexpr RuntimeFlavor(Value value) : value_(value) {}  // NOLINT: a flavor is its value

  // Byte for byte, case-sensitive. The old names get messages of their own.
  static Choice<RuntimeFlavor> from_str(StringView text);

  constexpr Value value() const { return value_; }
  constexpr bool operator==(const RuntimeFlavor&) const = default;

 private:
  Value value_;
};

class UnhandledPanic {
 public:
  // The names are also the variants of the runtime's own `UnhandledPanic`.
  enum Value : uint8_t {
    Ignore,           // "ignore"
    ShutdownRuntime,  // "shutdown_runtime"
  };

  constexpr UnhandledPanic(Value value) : value_(value) {}  // NOLINT: a behaviour is its value

  static Choice<UnhandledPanic> from_str(StringView text);

  // `{crate_path}::runtime::UnhandledPanic::Ignore` (or `ShutdownRuntime`): the crate path's
  // trees with their spans, every other token at the call site.
  TokenStream into_tokens(const TokenStream& crate_path) const;

  constexpr Value value() const { return value_; }
  constexpr bool operator==(const UnhandledPanic&) const = default;

 private:
  Value value_;
};

// The readers of one option's literal. `field` is the option's canonical name, which the
// messages show; every error stands at `span`, the literal's.

// An integer literal's value, base prefix, `_` and suffix resolved; 0 is a valid count.
Result<uint64_t> parse_int(const syntax::Lit& lit, Span span, StringView field);

// A string literal's value (a suffix ignored), or the text of a literal of no known form.
Result<String> parse_string(const syntax::Lit& lit, Span span, StringView field);

// A string literal holding exactly one path as a type names it (`::a::b`, `c<D>`), lexed
// with every token at `span`, so diagnostics about the path point at the string.
Result<syntax::Path> parse_path(Context& ctx, const syntax::Lit& lit, Span span, StringView field);

// `true` or `false`; a string holding either is refused.
Result<bool> parse_bool(const syntax::Lit& lit, Span span, StringView field);

}  // namespace quarn::entry
