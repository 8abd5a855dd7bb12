// Function signatures: qualifiers, ABI, name, generics, parameters, return type,
// where-clause.
#pragma once

#include <cstdint>

#include "base/optional.h"
#include "base/vec.h"
#include "diag/error.h"
#include "syntax/cursor.h"
#include "syntax/generics.h"
#include "syntax/ty.h"
#include "token/token.h"

namespace quarn::syntax {

// `extern` with its optional ABI string: `extern`, `extern "C"`, `extern r"C"`.
struct Abi {
  TokenTree extern_kw;
  Optional<TokenTree> name;
};

enum class ParamKind : uint8_t {
  Receiver,  // `self`, `mut self`, `&self`, `&'a mut self`, `self: Box<Self>`
  Typed,     // `x: u8`, `(a, b): (u8, u8)`, `#[attr] mut v: Vec<T>`
  Variadic,  // `...`, `args: ...`: the last parameter of a C-variadic function
};

struct FnParam {
  ParamKind kind;
  TokenStream tokens;  // the whole parameter as read, attributes included, without a comma
};

// `-> Type`.
struct ReturnType {
  TokenStream arrow;  // `-` and `>`
  Type ty;
};

class Signature {
 public:
  Optional<TokenTree> const_kw;
  Optional<TokenTree> async_kw;
  Optional<TokenTree> unsafe_kw;
  Optional<Abi> abi;
  TokenTree fn_kw;
  TokenTree name;  // raw names (`r#match`) too
  Generics generics;
  TokenTree parens;  // the parameter group as read
  Vec<FnParam> params;
  Optional<ReturnType> output;

  bool is_async() const { return async_kw.has_value(); }
  // The caller's one change: printing then leaves `async` out and nothing else.
  void clear_async() { async_kw.reset(); }
  bool has_params() const { return !params.empty(); }
  // The type after `->`, or null when there is no return type.
  const TokenStream* return_type_tokens() const { return output ? &output->ty.tokens() : nullptr; }

  // Re-emits the trees read, with their spans; the parameter group is the group read.
  void print(TokenStream& out) const;
};

// `const`? `async`? `unsafe`? (`extern` ABI?)? `fn` name generics? `(params)` (`-> Type`)?
// where-clause?, stopping before the body or `;`.
Result<Signature> read_signature(Cursor& in);

}  // namespace quarn::syntax
