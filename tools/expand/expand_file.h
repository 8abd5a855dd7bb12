// A whole file through the tool: lexed with one span per token, its entry items expanded,
// and the file printed again with the expansions in their places.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "diagnostic.h"
#include "source_file.h"

namespace quarn::tool {

struct FileExpansion {
  // Everything outside the expanded items exactly as written, each item replaced by its
  // expansion in the tool's own layout; absent when the file does not lex.
  std::optional<std::string> text;
  std::vector<Diagnostic> errors;  // in source order
};

FileExpansion expand_file(const SourceFile& file);

}  // namespace quarn::tool
