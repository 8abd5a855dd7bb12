// Reading the marked function, cutting its body into statements, printing it back.
#include "entry/item_fn.h"

#include <utility>

#include "syntax/cursor.h"
#include "syntax/messages.h"
#include "syntax/token_readers.h"
#include "token/group_source.h"

namespace quarn::entry {
namespace {

// The body group, looked for through invisible groups of one tree (`$body:block`).
const TokenTree* peek_body(const syntax::Cursor& in) {
  const TokenTree* tree = syntax::peek_unwrapped(in);
  return tree != nullptr && tree->is_group(Delimiter::Brace) ? tree : nullptr;
}

// An invisible group whose first tree is `;`: that `;` ends a statement, and the group's
// other trees are cut as if they stood in the body itself.
bool opens_with_semicolon(Context& ctx, const TokenTree& tree) {
  if (!tree.is_group(Delimiter::None)) return false;
  const TokenStream& inside = ctx.contents(tree);
  return !inside.empty() && inside.front().is_punct(';');
}

// Whether `tree` ends a run of trees that go into a statement whole: a `;`, or an invisible
// group, which may open with one.
QUARN_INLINE bool ends_run(const TokenTree& tree) {
  return tree.is_punct(';') || tree.is_group(Delimiter::None);
}

// Cuts after every `;` of the body's top level. Groups are taken whole, unopened; only an
// invisible group is looked into, for a leading `;`. The trees between such stops are copied
// as one run. The splices of invisible groups are kept on an explicit stack, so no nesting
// depth grows the call stack.
Vec<TokenStream> cut_statements(Context& ctx, WalkLevel body, bool& spliced) {
  Vec<TokenStream> statements;
  // One statement a stop, and the tail: splices aside, the vector never grows.
  size_t stops = 0;
  for (size_t i = body.next; i < body.trees->size(); ++i) stops += ends_run((*body.trees)[i]);
  statements.reserve(stops + 1);
  // The statement under way is the last one, filled in place.
  statements.push_back(TokenStream());
  if (statements.empty()) return {};  // out of memory
  auto end_statement = [&](const TokenTree& semicolon) {
    statements.back().push_back(Context::punct(';', Spacing::Alone, semicolon.span));
    statements.push_back(TokenStream());
  };
  WalkStack pending(body);
  while (!pending.empty()) {
    WalkLevel& level = pending.top();
    const TokenTree* const first = level.trees->data() + level.next;
    const TokenTree* const last = level.trees->data() + level.trees->size();
    const TokenTree* stop = first;
    while (stop != last && !ends_run(*stop)) ++stop;
    append(statements.back(), first, stop);
    level.next += static_cast<size_t>(stop - first);
    if (stop == last) {
      pending.pop();
      continue;
    }
    const TokenTree& tree = level.take();
    if (tree.is_punct(';')) {
      end_statement(tree);
    } else if (opens_with_semicolon(ctx, tree)) {
      const TokenStream& inside = ctx.contents(tree);
      spliced = true;
      end_statement(inside.front());
      pending.push(WalkLevel{&inside, 1});  // `level` is not used after this
    } else {
      statements.back().push_back(tree);
    }
  }
  if (statements.back().empty()) statements.pop_back();
  return statements;
}

}  // namespace

void Body::print(Context& ctx, TokenStream& out) const {
  if (by_handle) {
    out.push_back(*group);
    return;
  }
  TokenStream content;
  for (const TokenStream& statement : *statements) {
    append(content, statement);
  }
  out.push_back(ctx.make_group(Delimiter::Brace, std::move(content), group->span));
}

Result<ItemFn> ItemFn::parse(Context& ctx, const TokenStream& item) {
  syntax::Cursor in(ctx, item);
  Result<Vec<syntax::Attribute>> outer = syntax::read_outer_attributes(in);
  if (!outer) return outer.take_error();
  Result<syntax::Visibility> visibility = syntax::read_visibility(in);
  if (!visibility) return visibility.take_error();
  Result<syntax::Signature> signature = syntax::read_signature(in);
  if (!signature) return signature.take_error();

  const TokenTree* body = peek_body(in);
  if (body == nullptr) return in.error(msg::kExpectedBlock);
  syntax::take_unwrapped(in);
  // A host's body that goes back as it came needs only the host's answer about it; one that
  // may open with an inner attribute or hold a `;` in an invisible group is read (its names
  // never: its trees go back by handle).
  BodyShape shape;
  if (ctx.ask_body(*body, shape) && !shape.opens_with_pound && !shape.has_invisible_group) {
    if (Result<void> end = syntax::expect_end(in); !end) return end.take_error();
    return ItemFn{std::move(*outer),
                  std::move(*visibility),
                  std::move(*signature),
                  {},
                  {},
                  *body,
                  true,
                  LastStatement{shape.last_start, shape.last_end}};
  }
  const TokenStream& body_trees = ctx.contents_without_names(*body);
  syntax::Cursor inside(ctx, body_trees);
  Result<Vec<syntax::Attribute>> inner = syntax::read_inner_attributes(inside);
  if (!inner) return inner.take_error();
  bool spliced = false;
  Vec<TokenStream> statements =
      cut_statements(ctx, WalkLevel{&body_trees, inside.position()}, spliced);
  const bool verbatim = inner->empty() && !spliced;
  LastStatement last;
  // Out of memory the last statement may have lost its trees.
  if (!statements.empty() && !statements.back().empty()) {
    last = {statements.back().front().span, statements.back().back().span};
  }

  if (Result<void> end = syntax::expect_end(in); !end) return end.take_error();
  return ItemFn{std::move(*outer),
                std::move(*visibility),
                std::move(*signature),
                std::move(*inner),
                std::move(statements),
                *body,
                verbatim,
                last};
}

Vec<const syntax::Attribute*> ItemFn::attrs() const {
  Vec<const syntax::Attribute*> all;
  all.reserve(outer_attributes.size() + inner_attributes.size());
  for (const syntax::Attribute& attr : outer_attributes) all.push_back(&attr);
  for (const syntax::Attribute& attr : inner_attributes) all.push_back(&attr);
  return all;
}

TokenStream ItemFn::into_tokens(Context& ctx, const TokenStream& added_attributes,
                                const TokenStream& body_statements,
                                const TokenStream& final_block) && {
  TokenStream out;
  for (const syntax::Attribute& attr : outer_attributes) attr.print(out);
  for (const syntax::Attribute& attr : inner_attributes) attr.print_outer(out);
  append(out, added_attributes);
  visibility.print(out);
  signature.print(out);
  TokenStream content = body_statements;
  append(content, final_block);
  out.push_back(ctx.make_group(Delimiter::Brace, std::move(content), body_group.span));
  return out;
}

}  // namespace quarn::entry
