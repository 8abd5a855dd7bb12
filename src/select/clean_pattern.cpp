// Pattern cleaning: a walk over the pattern tree that drops binding-mode keywords.
#include "select/clean_pattern.h"

#include <variant>
#include <vector>

namespace quarn::select {
namespace {

void clean_all(std::vector<syntax::Pat>& pats) {
  for (syntax::Pat& pat : pats) clean_pattern(pat);
}

// The recursion follows the tree the reader built, whose depth the reader bounds.
struct PatCleaner {
  void operator()(syntax::PatIdent& ident) const {
    ident.ref_kw.reset();
    ident.mut_kw.reset();
    if (ident.sub) clean_pattern(*ident.sub);
  }
  void operator()(syntax::PatReference& reference) const {
    reference.mut_kw.reset();
    clean_pattern(*reference.inner);
  }
  void operator()(syntax::PatOr& alternatives) const { clean_all(alternatives.cases); }
  void operator()(syntax::PatTuple& tuple) const { clean_all(tuple.list.elems); }
  void operator()(syntax::PatTupleStruct& tuple) const { clean_all(tuple.list.elems); }
  void operator()(syntax::PatSlice& slice) const { clean_all(slice.list.elems); }
  void operator()(syntax::PatStruct& pat) const {
    for (syntax::FieldPat& field : pat.fields) clean_pattern(*field.pat);
  }
  // `(ref x)` keeps its binding mode; `(ref x,)` is a tuple and is cleaned.
  void operator()(syntax::PatParen& /*paren*/) const {}
  void operator()(syntax::PatTokens& /*tokens*/) const {}
};

}  // namespace

void clean_pattern(syntax::Pat& pat) { std::visit(PatCleaner{}, pat.node); }

Expansion clean_pattern_macro(Context& ctx, const TokenStream& input) {
  Result<syntax::Pat> pat = syntax::parse_single_pattern(ctx, input);
  if (!pat) return Expansion{input, {}};
  clean_pattern(*pat);
  Expansion cleaned;
  pat->print(ctx, cleaned.tokens);
  return cleaned;
}

}  // namespace quarn::select
