// Laying out token trees with an explicit stack of open groups.
#include "layout.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "lex/leaf_text.h"
#include "spacing.h"

namespace quarn::tool {
namespace {

constexpr std::string_view kIndentStep = "    ";
// A brace group whose contents print longer than this takes lines of its own.
constexpr size_t kInlineBraceLimit = 60;

// A tree that starts a new statement or item after a block: `if a {} let b = 1;`,
// `fn f() {} ::core::compile_error! {…}`, `{} {}`. Anything else continues the expression:
// `} else {`, `};`, `}.await`, `} + 1`.
bool starts_after_block(const TokenTree& tree) {
  if (tree.is_ident()) return !tree.is_ident("else") && !tree.is_ident("as");
  if (tree.is_group()) return tree.delimiter() == Delimiter::Brace;
  return tree.is_punct('#') || (tree.is_punct(':') && tree.spacing() == Spacing::Joint);
}

void append_leaf(std::string& out, const TokenTree& tree) {
  String text;
  append_leaf_text(text, tree);
  out += text;
}

bool inside_any(const std::vector<ByteRange>& ranges, size_t offset) {
  return std::any_of(ranges.begin(), ranges.end(), [offset](const ByteRange& range) {
    return range.begin < offset && offset < range.end;
  });
}

class Layout {
 public:
  Layout(Context& ctx, const LayoutSource& source, std::string_view indent)
      : ctx_(ctx), source_(source), indent_(indent) {}

  std::string run(const TokenStream& trees);

 private:
  struct Frame {
    const TokenStream* trees;
    size_t next;
    const TokenTree* group;  // null for the input itself
    bool multiline;          // a statement, attribute or arm per line
    bool list;               // arms or fields: a line per `,`, as no `;` ends statements
    bool in_attribute;       // after a `#` that opened a line
    Spacer spacer;
  };

  void print_tree(Frame& frame, const TokenTree& tree);
  void open_group(Frame& frame, const TokenTree& group);
  void close_group();
  // What a tree just printed in `frame` does to the line: ends it after a statement, an
  // attribute, an arm or a block.
  void after_tree(Frame& frame, const TokenTree& tree);
  bool print_verbatim(Frame& frame, const TokenTree& group);
  bool print_doc_comment(Frame& frame, const TokenTree& pound);
  bool fits_inline(const TokenStream& contents);
  void newline();
  void separate(Frame& frame, const TokenTree& tree);

  Context& ctx_;
  const LayoutSource& source_;
  std::string_view indent_;
  std::string out_;
  size_t depth_ = 0;
  bool pending_newline_ = false;
  std::vector<Frame> stack_;
};

std::string Layout::run(const TokenStream& trees) {
  stack_.push_back(Frame{&trees, 0, nullptr, true, false, false, Spacer{}});
  while (!stack_.empty()) {
    Frame& frame = stack_.back();
    if (frame.next == frame.trees->size()) {
      close_group();
      continue;
    }
    print_tree(frame, (*frame.trees)[frame.next++]);  // may push: `frame` is stale after
  }
  return out_;
}

void Layout::newline() {
  out_ += '\n';
  out_ += indent_;
  for (size_t level = 0; level < depth_; ++level) out_ += kIndentStep;
  pending_newline_ = false;
}

void Layout::separate(Frame& frame, const TokenTree& tree) {
  if (pending_newline_) {
    newline();
    frame.spacer.line_start();
  }
  if (frame.spacer.space_before(tree)) out_ += ' ';
}

void Layout::print_tree(Frame& frame, const TokenTree& tree) {
  if (tree.is_group()) {
    if (tree.delimiter() != Delimiter::None) separate(frame, tree);
    if (tree.delimiter() != Delimiter::None && print_verbatim(frame, tree)) return;
    open_group(frame, tree);
    return;
  }
  separate(frame, tree);
  if (frame.multiline && tree.is_punct('#') && frame.spacer.at_line_start()) {
    if (print_doc_comment(frame, tree)) return;
    frame.in_attribute = true;
  }
  append_leaf(out_, tree);
  frame.spacer.printed(tree);
  after_tree(frame, tree);
}

bool Layout::print_verbatim(Frame& frame, const TokenTree& group) {
  const std::optional<VerbatimGroup> found = source_.groups.find(ctx_, group, source_.spans);
  if (!found) return false;
  const std::string_view text =
      std::string_view(source_.file.text())
          .substr(found->range.begin, found->range.end - found->range.begin);
  const std::string_view source_line =
      std::string_view(source_.file.text()).substr(source_.file.line_start(found->range.begin));
  const size_t from = indent_width(source_line);
  const size_t to = indent_width(indent_) + kIndentStep.size() * depth_;
  size_t line_begin = 0;
  while (true) {
    const size_t line_end = text.find('\n', line_begin);
    std::string_view line = text.substr(line_begin, line_end - line_begin);
    if (line_begin != 0 && !line.empty() &&
        !inside_any(found->multiline_literals, found->range.begin + line_begin)) {
      // Move the line by the difference in indentation, never past its first non-blank.
      const size_t blanks = std::min(line.find_first_not_of(' '), line.size());
      if (to >= from) {
        out_.append(to - from, ' ');
      } else {
        line.remove_prefix(std::min(from - to, blanks));
      }
    }
    out_ += line;
    if (line_end == std::string_view::npos) break;
    out_ += '\n';
    line_begin = line_end + 1;
  }
  frame.spacer.closed(group);
  after_tree(frame, group);
  return true;
}

// A doc comment as lexed (`#`, for an inner one `!`, and brackets, all at the comment) is
// printed as written; an inner one that the expansion made outer (lifted out of the body)
// in the outer form.
bool Layout::print_doc_comment(Frame& frame, const TokenTree& pound) {
  const TokenStream& trees = *frame.trees;
  size_t next = frame.next;
  const bool inner =
      next < trees.size() && trees[next].is_punct('!') && trees[next].span == pound.span;
  if (inner) ++next;
  if (next == trees.size() || pound.span == kCallSite) return false;
  const TokenTree& brackets = trees[next];
  if (!brackets.is_group(Delimiter::Bracket) || brackets.span != pound.span ||
      brackets.open != pound.span || brackets.close != pound.span) {
    return false;
  }
  const ByteRange range = source_.spans.range(pound.span, {});
  std::string text = source_.file.text().substr(range.begin, range.end - range.begin);
  // Generated tokens may all carry one token's span too; only a comment starts so.
  if (text.size() < 3 || (text.compare(0, 2, "//") != 0 && text.compare(0, 2, "/*") != 0)) {
    return false;
  }
  if (!inner && text[2] == '!') text[2] = text[1];  // `//!` as `///`, `/*!` as `/**`
  out_ += text;
  frame.next = next + 1;
  frame.spacer.closed(brackets);
  pending_newline_ = true;  // a line comment ends only at the line's end
  return true;
}

// No statement, attribute or block at its top, and short: counted, not printed, and only
// up to the limit, so a deep group is not walked once per brace around it.
bool Layout::fits_inline(const TokenStream& contents) {
  for (const TokenTree& tree : contents) {
    if (tree.is_punct(';') || tree.is_punct('#') || tree.is_group(Delimiter::Brace)) return false;
  }
  size_t length = 0;
  std::vector<const TokenStream*> pending{&contents};
  while (!pending.empty() && length <= kInlineBraceLimit) {
    const TokenStream& trees = *pending.back();
    pending.pop_back();
    for (const TokenTree& tree : trees) {
      length += tree.is_group() ? 3 : tree.text.size() + 1;  // delimiters or a separator
      if (tree.is_group()) pending.push_back(&ctx_.contents(tree));
    }
  }
  return length <= kInlineBraceLimit;
}

void Layout::open_group(Frame& frame, const TokenTree& group) {
  const TokenStream& contents = ctx_.contents(group);
  const Delimiter delimiter = group.delimiter();
  bool multiline = false;
  if (delimiter == Delimiter::Brace && !contents.empty()) multiline = !fits_inline(contents);
  if (delimiter == Delimiter::None) multiline = frame.multiline;
  if (delimiter != Delimiter::None) out_ += opening_char(delimiter);
  const bool list = multiline && delimiter == Delimiter::Brace &&
                    std::none_of(contents.begin(), contents.end(),
                                 [](const TokenTree& tree) { return tree.is_punct(';'); });
  Frame inner{&contents, 0, &group, multiline, list, false, Spacer{}};
  if (delimiter == Delimiter::None) inner.spacer = frame.spacer;
  if (multiline && delimiter == Delimiter::Brace) {
    ++depth_;
    pending_newline_ = true;
  } else if (delimiter == Delimiter::Brace && !contents.empty()) {
    out_ += ' ';  // `{ x }`
  }
  stack_.push_back(inner);
}

void Layout::close_group() {
  const Frame inner = stack_.back();
  stack_.pop_back();
  if (inner.group == nullptr) return;
  Frame& outer = stack_.back();
  const Delimiter delimiter = inner.group->delimiter();
  if (delimiter == Delimiter::None) {
    outer.spacer = inner.spacer;
    return;
  }
  if (inner.multiline) {
    --depth_;
    newline();
  } else if (delimiter == Delimiter::Brace && !inner.trees->empty()) {
    out_ += ' ';
  }
  out_ += closing_char(delimiter);
  outer.spacer.closed(*inner.group);
  after_tree(outer, *inner.group);
}

void Layout::after_tree(Frame& frame, const TokenTree& tree) {
  if (!frame.multiline) return;
  const TokenTree* next = frame.next < frame.trees->size() ? &(*frame.trees)[frame.next] : nullptr;
  if (tree.is_punct(';') || (frame.list && tree.is_punct(',') && !frame.spacer.in_generics())) {
    pending_newline_ = true;
  } else if (frame.in_attribute && tree.is_group(Delimiter::Bracket)) {
    frame.in_attribute = false;
    pending_newline_ = true;
  } else if (tree.is_group(Delimiter::Brace) && next != nullptr && starts_after_block(*next)) {
    pending_newline_ = true;
  }
}

}  // namespace

size_t indent_width(std::string_view line) {
  size_t width = 0;
  for (const char c : line) {
    if (c == ' ') {
      ++width;
    } else if (c == '\t') {
      width += 4;
    } else {
      break;
    }
  }
  return width;
}

std::string lay_out(Context& ctx, const TokenStream& trees, const LayoutSource& source,
                    std::string_view indent) {
  return Layout(ctx, source, indent).run(trees);
}

}  // namespace quarn::tool
