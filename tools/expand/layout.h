// The tool's own layout of an expansion, for when rustfmt is not at hand: one statement or
// attribute per line, blocks indented, spaces where people put them.
#pragma once

#include <string>
#include <string_view>

#include "source_file.h"
#include "source_groups.h"
#include "span_table.h"
#include "token/token.h"

namespace quarn::tool {

// Where an expansion's unchanged groups are found in the source, to be printed as written.
struct LayoutSource {
  const SourceFile& file;
  const SpanTable& spans;
  const SourceGroups& groups;
};

// `indent` starts every line after the first (the first continues the caller's line).
std::string lay_out(Context& ctx, const TokenStream& trees, const LayoutSource& source,
                    std::string_view indent);

// Columns of leading blanks, a tab counting four.
size_t indent_width(std::string_view line);

}  // namespace quarn::tool
