// The function an entry attribute is put on: attributes, visibility and signature as syntax,
// the body only as its top-level trees cut into statements, never parsed, or, when it goes
// back to the host unchanged, as the host's answer about it.
#pragma once

#include "base/vec.h"
#include "diag/error.h"
#include "syntax/attr.h"
#include "syntax/signature.h"
#include "syntax/vis.h"
#include "token/token.h"

namespace quarn::entry {

// The spans of the first and the last tree of the body's last statement; the call site for
// a body without statements.
struct LastStatement {
  Span start = kCallSite;
  Span end = kCallSite;
};

// A printable view of the body; lives no longer than the ItemFn it came from.
struct Body {
  const TokenTree* group;  // the body group as the host gave it
  const Vec<TokenStream>* statements;
  // Whether `group` goes back as it came: it is the host's own group, and its statements
  // would be exactly its trees.
  bool by_handle = false;

  // One brace group at the whole-body span holding every statement, in order. When the
  // statements are the host's group unchanged, that group goes back by handle: the same
  // trees, and its contents need not cross the seam again.
  void print(Context& ctx, TokenStream& out) const;
};

class ItemFn {
 public:
  Vec<syntax::Attribute> outer_attributes;
  syntax::Visibility visibility = syntax::Visibility::inherited();
  syntax::Signature signature;              // callers may change it before printing (clear_async)
  Vec<syntax::Attribute> inner_attributes;  // the `#![...]` opening the body
  // The rest of the body cut after each top-level `;`: none is empty, and every one but the
  // last ends with `;`. A host's body that goes back as it came is not cut (the host's
  // answer about it gives `last_statement`, and its level never crosses): then there are
  // none here.
  Vec<TokenStream> statements;
  // The body group as the host gave it (its spans are the braces'), and whether the
  // statements are exactly its trees (no inner attribute lifted out, no invisible group
  // opened for its `;`).
  TokenTree body_group;
  bool body_verbatim = false;
  LastStatement last_statement;

  // The whole of `item` as one function: a tree left after the body is "unexpected token".
  // Only the body's top level is read; the groups inside it are never entered.
  static Result<ItemFn> parse(Context& ctx, const TokenStream& item);

  // The outer attributes, then the inner ones (still inner), in source order.
  Vec<const syntax::Attribute*> attrs() const;
  Body body() const {
    return Body{&body_group, &statements, body_verbatim && body_group.handle != kNoHandle};
  }

  // Outer attributes, the inner ones lifted out as outer ones, `added_attributes`, the
  // visibility, the signature as it is now, and a brace group at the body's whole span
  // holding `body_statements` then `final_block`. The item's own statements are not printed.
  TokenStream into_tokens(Context& ctx, const TokenStream& added_attributes,
                          const TokenStream& body_statements, const TokenStream& final_block) &&;
};

}  // namespace quarn::entry
