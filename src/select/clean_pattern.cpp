// Pattern cleaning: a walk over the pattern tree that drops binding-mode keywords.
#include "select/clean_pattern.h"

namespace quarn::select {

// The recursion follows the tree the reader built, whose depth the reader bounds.
void clean_pattern(syntax::Pat& pat) {
  switch (pat.kind) {
    case syntax::PatKind::Ident:
      pat.ref_kw.reset();
      pat.mut_kw.reset();
      break;
    case syntax::PatKind::Reference:
      pat.mut_kw.reset();
      break;
    case syntax::PatKind::Struct:
      for (syntax::FieldPat& field : pat.fields) clean_pattern(field.pat);
      return;
    // `(ref x)` keeps its binding mode; `(ref x,)` is a tuple and is cleaned.
    case syntax::PatKind::Paren:
      return;
    default:
      break;
  }
  for (syntax::Pat& inner : pat.pats) clean_pattern(inner);
}

Expansion clean_pattern_macro(Context& ctx, const TokenStream& input) {
  Result<syntax::Pat> pat = syntax::parse_single_pattern(ctx, input);
  if (!pat) return Expansion{input, {}};  // an unreadable pattern goes back as it came
  clean_pattern(*pat);
  Expansion cleaned;
  pat->print(ctx, cleaned.tokens);
  return cleaned;
}

}  // namespace quarn::select
