// Error reports in the compiler's form: the message, the location, the source lines with
// carets under the reported range.
#pragma once

#include <string>

#include "source_file.h"
#include "span_table.h"

namespace quarn::tool {

struct Diagnostic {
  std::string message;
  ByteRange range;
  std::string help;  // printed as `= help: …` below the source; empty for none
};

// `error: message`, ` --> file:line:col`, the lines of the range with carets (a range over
// several lines drawn with the compiler's margin lines), the help, and a blank line.
std::string render(const SourceFile& file, const Diagnostic& diagnostic);

}  // namespace quarn::tool
