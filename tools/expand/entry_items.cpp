// Walking modules and blocks for entry attributes, with an explicit stack of scopes.
#include "entry_items.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "entry_names.h"
#include "path_sep.h"

namespace quarn::tool {
namespace {

struct Scope {
  const TokenStream* trees;
  EntryNames names;
};

// An entry attribute's macro and the group holding its arguments, if it has one.
struct AttributeCall {
  Macro which;
  const TokenTree* args;
};

// `#` right before a bracket group: an outer attribute, or a doc comment as lexed.
bool starts_attribute(const TokenStream& trees, size_t index) {
  return index + 1 < trees.size() && trees[index].is_punct('#') &&
         trees[index + 1].is_group(Delimiter::Bracket);
}

// The attribute's path, then nothing or one delimited group: `quarn::main(…)`, `test`.
std::optional<AttributeCall> entry_call(Context& ctx, const TokenTree& brackets,
                                        const EntryNames& names) {
  const TokenStream& trees = ctx.contents(brackets);
  const bool leading = is_path_sep(trees, 0);
  size_t next = leading ? 2 : 0;
  std::vector<std::string_view> segments;
  while (next < trees.size() && trees[next].is_ident() && !trees[next].raw()) {
    segments.push_back(trees[next].text);
    if (!is_path_sep(trees, next + 1)) {
      ++next;
      break;
    }
    next += 3;
  }
  const TokenTree* args = nullptr;
  if (next < trees.size() && trees[next].is_group() && trees[next].delimiter() != Delimiter::None) {
    args = &trees[next++];
  }
  if (next != trees.size()) return std::nullopt;
  std::optional<Macro> which;
  if (segments.size() == 1 && !leading) which = names.find(segments[0]);
  if (segments.size() == 2 && is_entry_crate(segments[0])) which = entry_macro(segments[1]);
  if (!which) return std::nullopt;
  return AttributeCall{*which, args};
}

// The item's last tree: the first brace group or `;` outside angle brackets (the brace of a
// const argument in `-> A<{ N }>` is not the body; the `>` of `->` closes nothing).
size_t item_end(const TokenStream& trees, size_t from) {
  size_t depth = 0;
  for (size_t index = from; index < trees.size(); ++index) {
    const TokenTree& tree = trees[index];
    const bool after_joint = index > from && trees[index - 1].is_punct() &&
                             trees[index - 1].spacing() == Spacing::Joint &&
                             (trees[index - 1].is_punct('-') || trees[index - 1].is_punct('='));
    if (tree.is_punct('<')) {
      ++depth;
    } else if (tree.is_punct('>') && !after_joint) {
      depth = depth == 0 ? 0 : depth - 1;
    } else if (depth == 0 && (tree.is_punct(';') || tree.is_group(Delimiter::Brace))) {
      return index;
    }
  }
  return trees.size() - 1;
}

// `m! { … }` and `macro_rules! m { … }`: token input of a macro, not items.
bool is_macro_body(const TokenStream& trees, size_t index) {
  if (index >= 1 && trees[index - 1].is_punct('!')) return true;
  return index >= 3 && trees[index - 1].is_ident() && trees[index - 2].is_punct('!') &&
         trees[index - 3].is_ident("macro_rules");
}

bool is_module_body(const TokenStream& trees, size_t index) {
  return index >= 2 && trees[index - 1].is_ident() && trees[index - 2].is_ident("mod");
}

bool imports_parent(const TokenStream& trees) {
  for (size_t index = 0; index + 4 < trees.size(); ++index) {
    if (trees[index].is_ident("use") && trees[index + 1].is_ident("super") &&
        is_path_sep(trees, index + 2) && trees[index + 4].is_punct('*')) {
      return true;
    }
  }
  return false;
}

Scope inner_scope(Context& ctx, const Scope& outer, const TokenStream& trees, size_t index) {
  const TokenStream& inside = ctx.contents(trees[index]);
  Scope scope{&inside, {}};
  if (!is_module_body(trees, index) || imports_parent(inside)) scope.names = outer.names;
  scope.names.add_imports(ctx, inside);
  return scope;
}

EntryItem cut_item(Context& ctx, const TokenStream& trees, size_t first, size_t attribute,
                   size_t last, const AttributeCall& call) {
  EntryItem item{call.which,
                 trees[attribute].span,
                 trees[attribute + 1].span,
                 trees[first].span,
                 trees[last].span,
                 {},
                 {}};
  if (call.args != nullptr) item.args = ctx.contents(*call.args);
  for (size_t index = first; index <= last; ++index) {
    if (index != attribute && index != attribute + 1) item.item.push_back(trees[index]);
  }
  return item;
}

void scan(Context& ctx, const Scope& scope, std::vector<Scope>& pending,
          std::vector<EntryItem>& found) {
  const TokenStream& trees = *scope.trees;
  size_t index = 0;
  while (index < trees.size()) {
    if (!starts_attribute(trees, index)) {
      if (trees[index].is_group(Delimiter::Brace) && !is_macro_body(trees, index)) {
        pending.push_back(inner_scope(ctx, scope, trees, index));
      }
      ++index;
      continue;
    }
    const size_t first = index;
    std::optional<size_t> attribute;
    std::optional<AttributeCall> call;
    for (; starts_attribute(trees, index); index += 2) {
      if (!call) {
        call = entry_call(ctx, trees[index + 1], scope.names);
        if (call) attribute = index;
      }
    }
    if (!call) continue;
    const size_t last = index < trees.size() ? item_end(trees, index) : trees.size() - 1;
    found.push_back(cut_item(ctx, trees, first, *attribute, last, *call));
    index = last + 1;
  }
}

}  // namespace

std::vector<EntryItem> find_entry_items(Context& ctx, const TokenStream& file) {
  std::vector<EntryItem> found;
  std::vector<Scope> pending;
  Scope top{&file, {}};
  top.names.add_imports(ctx, file);
  pending.push_back(std::move(top));
  while (!pending.empty()) {
    const Scope scope = std::move(pending.back());
    pending.pop_back();
    scan(ctx, scope, pending, found);
  }
  // Ids grow with the position of the tokens, and every item starts with a `#`.
  std::sort(found.begin(), found.end(),
            [](const EntryItem& a, const EntryItem& b) { return a.item_start < b.item_start; });
  return found;
}

}  // namespace quarn::tool
