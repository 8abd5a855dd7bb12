// Recognising the path separator `::`, which the lexer gives as two joint colons.
#pragma once

#include <cstddef>

#include "token/token.h"

namespace quarn::tool {

// `::` at `index` of `trees`; false where `trees` ends first.
inline bool is_path_sep(const TokenStream& trees, size_t index) {
  return index + 1 < trees.size() && trees[index].is_punct(':') &&
         trees[index].spacing() == Spacing::Joint && trees[index + 1].is_punct(':');
}

}  // namespace quarn::tool
