// Lexing, finding, expanding and splicing the items of one file.
#include "expand_file.h"

#include <algorithm>
#include <utility>

#include "entry_items.h"
#include "expand_item.h"
#include "layout.h"
#include "lex/lexer.h"
#include "source_groups.h"
#include "span_table.h"

namespace quarn::tool {
namespace {

// The blanks that open the line holding `offset`: the item's own indentation.
std::string_view indentation_at(const SourceFile& file, size_t offset) {
  // The view runs on to the end of the file, but a newline is not a blank, so the search below
  // stops within this line.
  const std::string_view line = std::string_view(file.text()).substr(file.line_start(offset));
  return line.substr(0, std::min(line.find_first_not_of(" \t"), line.size()));
}

}  // namespace

FileExpansion expand_file(const SourceFile& file) {
  FileExpansion result;
  Context ctx;
  SpanTable spans;
  Result<TokenStream> lexed = lex(ctx, file.text(), spans);
  if (!lexed) {
    const Error& error = lexed.error();
    result.errors.push_back(
        Diagnostic{error.text(), spans.range(error.start(), error.end(), {}), {}});
    // `text` stays absent here, which tells a file that does not lex from an empty one.
    return result;
  }
  const TokenStream& trees = *lexed;
  const SourceGroups groups(ctx, trees, spans.size());
  const LayoutSource source{file, spans, groups};
  std::string text;
  size_t copied = 0;
  for (EntryItem& item : find_entry_items(ctx, trees)) {
    // Taken before `item` is moved from below.
    const ByteRange range = spans.range(item.item_start, item.item_end, {});
    ItemExpansion expansion = expand_item(ctx, spans, std::move(item));
    for (Diagnostic& error : expansion.errors) result.errors.push_back(std::move(error));
    // After a panic `copied` stays put, so the next append carries the item as written; compile
    // errors come with tokens and still replace it.
    if (!expansion.tokens) continue;
    // With `copied` at 0 and an item at 40 to 90, this appends bytes 0 to 39, and `copied` becomes
    // 90. Source order keeps the subtraction from wrapping.
    text.append(file.text(), copied, range.begin - copied);
    text += lay_out(ctx, *expansion.tokens, source, indentation_at(file, range.begin));
    copied = range.end;
  }
  text.append(file.text(), copied);
  result.text = std::move(text);
  return result;
}

}  // namespace quarn::tool
