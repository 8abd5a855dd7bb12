// Which attribute names lead to the entry macros in a scope: the paths through the crates,
// and the names a `use` brings in (`use quarn::main;`, `use quarn::{main, test as check};`).
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "macros.h"
#include "token/token.h"

namespace quarn::tool {

// `main`, `main_rt`, `test` and `test_rt`: the macro each name stands for in the crates.
std::optional<Macro> entry_macro(std::string_view name);

// `quarn`, which re-exports the attributes, and `quarn_macros`, which defines them.
bool is_entry_crate(std::string_view name);

class EntryNames {
 public:
  // Adds what the `use` declarations among the trees of one module or block import from
  // the entry crates; a `use` applies to its whole scope, wherever it stands in it.
  void add_imports(Context& ctx, const TokenStream& level);

  std::optional<Macro> find(std::string_view name) const;

 private:
  void add(std::string_view name, Macro which);

  std::vector<std::pair<std::string_view, Macro>> names_;
};

}  // namespace quarn::tool
