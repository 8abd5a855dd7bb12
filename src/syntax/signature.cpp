// Function signatures.
#include "syntax/signature.h"

#include <utility>

#include "base/str.h"
#include "syntax/attr.h"
#include "syntax/lit.h"
#include "syntax/messages.h"
#include "syntax/pat.h"
#include "syntax/token_readers.h"

namespace quarn::syntax {

namespace {

// Absent without `extern`. Only a string literal is taken as the name: in `extern 5 fn`, the `5`
// stays unread and read_qualifiers then reports kExpectedFn there.
Optional<Abi> eat_abi(Cursor& in) {
  Optional<TokenTree> extern_kw = eat_keyword(in, "extern");
  if (!extern_kw) return kAbsent;
  Abi abi{*extern_kw, kAbsent};
  const TokenTree* name = peek_unwrapped(in);
  if (name != nullptr && name->is_literal() && Lit::of(*name).kind() == LitKind::Str) {
    abi.name = take_unwrapped(in);
  }
  return abi;
}

// `self`, `mut self`, `&self`, `&mut self`, `&'a self`, `&'a mut self`.
// Where a parameter stands: only the first may be a receiver.
enum class ParamPlace : uint8_t { First, Later };

// Looks ahead on a copy, because `&` and `mut` can also begin a pattern: for `mut v: Vec<T>` the
// answer is false and read_typed still starts at `mut`.
bool peek_receiver(const Cursor& in) {
  Cursor ahead = in;
  if (eat_punct(ahead, "&")) eat_lifetime(ahead);
  eat_keyword(ahead, "mut");
  return peek_keyword(ahead, "self");
}

// A receiver, the `: Type` of `self: Box<Self>` (not after `&`) included.
Result<ParamKind> read_receiver(Cursor& in) {
  const bool borrowed = eat_punct(in, "&");
  if (borrowed) eat_lifetime(in);
  eat_keyword(in, "mut");
  eat_keyword(in, "self");
  // After `&self` a `:` is left where it stands, so read_params finds no comma there and reports
  // kExpectedComma.
  if (borrowed || !eat_punct(in, ":")) return ParamKind::Receiver;
  if (Result<void> ty = skip_type(in); !ty) return ty.take_error();
  return ParamKind::Receiver;
}

// `pattern: Type` or `pattern: ...`.
Result<ParamKind> read_typed(Cursor& in) {
  if (Result<Pat> pattern = read_single_pattern(in); !pattern) return pattern.take_error();
  if (!eat_punct(in, ":")) return in.error(msg::kExpectedColon);
  // Tried before skip_type, since `...` starts no type and would fail there.
  if (eat_punct(in, "...")) return ParamKind::Variadic;
  if (Result<void> ty = skip_type(in); !ty) return ty.take_error();
  return ParamKind::Typed;
}

// A receiver (only in the first place), the variadic `...`, or `pattern: Type`.
Result<ParamKind> read_param_body(Cursor& in, ParamPlace place) {
  if (peek_receiver(in)) {
    if (place != ParamPlace::First)
      return Error::at(in.peek().span, String::of_static(msg::kSelfNotFirst));
    return read_receiver(in);
  }
  if (eat_punct(in, "...")) return ParamKind::Variadic;
  return read_typed(in);
}

// One parameter with its attributes.
Result<FnParam> read_param(Cursor& in, ParamPlace place) {
  // Marked before the attributes are skipped, so that the parameter's tokens include them.
  const Cursor start = in;
  if (Result<void> attrs = skip_outer_attributes(in); !attrs) {
    return attrs.take_error();
  }
  Result<ParamKind> kind = read_param_body(in, place);
  if (!kind) return kind.take_error();
  FnParam param{*kind, in.since(start)};
  if (param.tokens.lost()) return in.out_of_memory();
  return param;
}

// The parameters inside the parentheses, commas between them, a trailing one allowed.
Result<Vec<FnParam>> read_params(Cursor& in) {
  Vec<FnParam> params;
  while (!in.at_end()) {
    // Tested when another parameter is about to be read, not right after the variadic one, so `(x:
    // u8, ...,)` passes: the comma is eaten and the loop ends. In `(..., x: u8)` the second round
    // gives the error, placed at the variadic parameter's first tree.
    if (!params.empty() && params.back().kind == ParamKind::Variadic) {
      return Error::at(params.back().tokens.front().span, String::of_static(msg::kVariadicNotLast));
    }
    Result<FnParam> param = read_param(in, params.empty() ? ParamPlace::First : ParamPlace::Later);
    if (!param) return param.take_error();
    params.push_back(std::move(*param));
    if (in.at_end()) break;
    if (!eat_punct(in, ",")) return in.error(msg::kExpectedComma);
  }
  if (params.lost()) return in.out_of_memory();
  return params;
}

// Each qualifier is tried once, in this order. In `unsafe async fn`, `async` is found absent,
// `unsafe` is taken, and the `async` left over fails as kExpectedFn.
Result<void> read_qualifiers(Cursor& in, Signature& sig) {
  sig.const_kw = eat_keyword(in, "const");
  sig.async_kw = eat_keyword(in, "async");
  sig.unsafe_kw = eat_keyword(in, "unsafe");
  sig.abi = eat_abi(in);
  Optional<TokenTree> fn_kw = eat_keyword(in, "fn");
  if (!fn_kw) return in.error(msg::kExpectedFn);
  sig.fn_kw = *fn_kw;
  return Result<void>::ok();
}

Result<void> read_parens(Cursor& in, Signature& sig) {
  if (in.at_end() || !in.peek().is_group(Delimiter::Parenthesis)) {
    return in.error(msg::kExpectedCallParens);
  }
  GroupCursor parens = in.enter();
  Cursor inside = parens.inside;
  // Success means the group was read to its end, so no expect_end is needed here.
  Result<Vec<FnParam>> params = read_params(inside);
  if (!params) return params.take_error();
  sig.parens = parens.group;
  sig.params = std::move(*params);
  in = parens.after;
  return Result<void>::ok();
}

Result<void> read_output(Cursor& in, Signature& sig) {
  const Cursor start = in;
  if (!eat_punct(in, "->")) return Result<void>::ok();
  // Taken before the type is read, so it holds just the two trees of `->`.
  TokenStream arrow = in.since(start);
  Result<Type> ty = read_type(in);
  if (!ty) return ty.take_error();
  sig.output = ReturnType{std::move(arrow), std::move(*ty)};
  return Result<void>::ok();
}

}  // namespace

// Follows the order of reading. The generics come out in two parts because the return type stands
// between the parameters and the where-clause.
void Signature::print(TokenStream& out) const {
  print_optional(out, const_kw);
  print_optional(out, async_kw);
  print_optional(out, unsafe_kw);
  if (abi) {
    out.push_back(abi->extern_kw);
    print_optional(out, abi->name);
  }
  out.push_back(fn_kw);
  out.push_back(name);
  generics.print_params(out);
  // Parameters are printed from the group as read; a change to `params` alone does not show in the
  // output.
  out.push_back(parens);
  if (output) {
    append(out, output->arrow);
    output->ty.print(out);
  }
  generics.print_where_clause(out);
}

// On an error `in` may already have moved: `const X: u8` fails at `X` with `const` eaten. A caller
// that wants to try another reading needs its own copy of the cursor.
Result<Signature> read_signature(Cursor& in) {
  Signature sig;
  if (Result<void> qualifiers = read_qualifiers(in, sig); !qualifiers) {
    return qualifiers.take_error();
  }
  Result<TokenTree> name = read_ident(in);
  if (!name) return name.take_error();
  sig.name = *name;
  Result<TokenStream> params = read_generic_params(in);
  if (!params) return params.take_error();
  sig.generics.params = std::move(*params);
  if (Result<void> parens = read_parens(in, sig); !parens) return parens.take_error();
  if (Result<void> output = read_output(in, sig); !output) return output.take_error();
  Result<TokenStream> where_clause = read_where_clause(in);
  if (!where_clause) return where_clause.take_error();
  sig.generics.where_clause = std::move(*where_clause);
  return sig;
}

}  // namespace quarn::syntax
