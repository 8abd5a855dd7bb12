// Reading the `use` declarations that import the entry attributes.
#include "entry_names.h"

#include <array>

#include "path_sep.h"

namespace quarn::tool {
namespace {

// Works out which names in a scope lead to the entry attributes. add_imports scans one level of
// trees for `use` declarations of the entry crates and records matching names or aliases through
// add; find then looks a name up in that record. kEntryMacros serves both entry_macro and the `*`
// import. Recorded names are views, so the characters behind them must outlive the EntryNames
// object.
struct NamedMacro {
  std::string_view name;
  Macro which;
};

constexpr std::array<NamedMacro, 4> kEntryMacros{{
    {"main", Macro::Main},
    {"main_rt", Macro::MainRt},
    {"test", Macro::Test},
    {"test_rt", Macro::TestRt},
}};

// Gives null past the end, so callers can look ahead without checking bounds first.
const TokenTree* at(const TokenStream& trees, size_t index) {
  return index < trees.size() ? &trees[index] : nullptr;
}

bool is_ident(const TokenTree* tree) { return tree != nullptr && tree->is_ident(); }

bool is_punct(const TokenTree* tree, char c) { return tree != nullptr && tree->is_punct(c); }

}  // namespace

std::optional<Macro> entry_macro(std::string_view name) {
  for (const NamedMacro& entry : kEntryMacros) {
    if (entry.name == name) return entry.which;
  }
  return std::nullopt;
}

bool is_entry_crate(std::string_view name) { return name == "quarn" || name == "quarn_macros"; }

std::optional<Macro> EntryNames::find(std::string_view name) const {
  // Searches from the newest entry back, so a name added twice resolves to its later import.
  for (auto it = names_.rbegin(); it != names_.rend(); ++it) {
    if (it->first == name) return it->second;
  }
  return std::nullopt;
}

void EntryNames::add(std::string_view name, Macro which) {
  // `use quarn::main as _;` binds no name that an attribute could be written with.
  if (name != "_") names_.emplace_back(name, which);
}

// `use [::]crate::NAME [as ALIAS];`, `use [::]crate::*;` and `use [::]crate::{…};` whose
// entries are such names, aliases or `*`; anything longer is not an entry attribute.
void EntryNames::add_imports(Context& ctx, const TokenStream& level) {
  // One import tree: NAME, NAME as ALIAS, or `*`, at `index` of `trees`.
  auto add_tree = [this](const TokenStream& trees, size_t index) {
    const TokenTree* first = at(trees, index);
    if (is_punct(first, '*')) {
      for (const NamedMacro& entry : kEntryMacros) add(entry.name, entry.which);
      return;
    }
    if (!is_ident(first) || first->raw()) return;
    const std::optional<Macro> which = entry_macro(first->text);
    if (!which) return;
    // The tree after the name decides: `as` plus an identifier records the alias, while `,`, `;`
    // or the end records the name itself. In `use quarn::main::x;` a colon follows, so nothing is
    // added.
    const TokenTree* as = at(trees, index + 1);
    if (as != nullptr && as->is_ident("as") && is_ident(at(trees, index + 2))) {
      add(trees[index + 2].text, *which);
    } else if (as == nullptr || as->is_punct(',') || as->is_punct(';')) {
      add(first->text, *which);
    }
  };
  for (size_t use = 0; use < level.size(); ++use) {
    if (!level[use].is_ident("use")) continue;
    size_t next = use + 1;
    if (is_path_sep(level, next)) next += 2;
    const TokenTree* crate = at(level, next);
    if (!is_ident(crate) || crate->raw() || !is_entry_crate(crate->text) ||
        !is_path_sep(level, next + 1)) {
      continue;
    }
    // Steps over the crate name and two colons: in `use ::quarn::main;` the crate is tree 3, so
    // the import tree starts at 6.
    next += 3;
    const TokenTree* tree = at(level, next);
    if (tree == nullptr || !tree->is_group(Delimiter::Brace)) {
      add_tree(level, next);
      continue;
    }
    const TokenStream& entries = ctx.contents(*tree);
    for (size_t entry = 0; entry < entries.size(); ++entry) {
      // Only the first tree and those after a comma start an entry; in `{test as main}` the alias
      // `main` is not read as an import.
      if (entry == 0 || entries[entry - 1].is_punct(',')) add_tree(entries, entry);
    }
  }
}

}  // namespace quarn::tool
