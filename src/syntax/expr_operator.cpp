// Gluing puncts into operators and ranking them.
#include "syntax/expr_operator.h"

namespace quarn::syntax {

namespace {

// Every compound the compiler's lexer makes of two or three puncts, longest first.
constexpr StringView kGluedOperatorPuncts[] = {
    "<<=", ">>=", "...", "..=", "==", "!=", "<=", ">=", "&&", "||", "<<", ">>",
    "+=",  "-=",  "*=",  "/=",  "%=", "^=", "&=", "|=", "..", "::", "->", "=>",
};

struct BinaryOpRank {
  StringView text;
  Prec prec;
};

// Rows are matched by their whole text, so their order does not matter here, unlike in the table
// of compounds.
constexpr BinaryOpRank kBinaryOpRanks[] = {
    {"=", Prec::Assign},   {"+=", Prec::Assign},  {"-=", Prec::Assign},  {"*=", Prec::Assign},
    {"/=", Prec::Assign},  {"%=", Prec::Assign},  {"^=", Prec::Assign},  {"&=", Prec::Assign},
    {"|=", Prec::Assign},  {"<<=", Prec::Assign}, {">>=", Prec::Assign}, {"..", Prec::Range},
    {"..=", Prec::Range},  {"||", Prec::Or},      {"&&", Prec::And},     {"==", Prec::Compare},
    {"!=", Prec::Compare}, {"<", Prec::Compare},  {">", Prec::Compare},  {"<=", Prec::Compare},
    {">=", Prec::Compare}, {"|", Prec::BitOr},    {"^", Prec::BitXor},   {"&", Prec::BitAnd},
    {"<<", Prec::Shift},   {">>", Prec::Shift},   {"+", Prec::Sum},      {"-", Prec::Sum},
    {"*", Prec::Product},  {"/", Prec::Product},  {"%", Prec::Product},
};

// Must equal the length of the longest compound above: a longer entry could never match, as the
// run is cut here.
constexpr size_t kLongestGlued = 3;

// Up to three characters of joint puncts starting at the cursor.
size_t joint_punct_run(const Cursor& in, char (&chars)[kLongestGlued]) {
  size_t count = 0;
  for (size_t ahead = 0; ahead < kLongestGlued; ++ahead) {
    const TokenTree* tree = in.peek_ahead(ahead);
    if (tree == nullptr || !tree->is_punct() || tree->text.size() != 1) break;
    chars[count++] = tree->text[0];
    // A punct is counted before its spacing is tested, because spacing tells only whether the next
    // one joins: the last `=` of `==` may stand alone.
    if (tree->spacing() != Spacing::Joint) break;
  }
  return count;
}

}  // namespace

StringView peek_glued_punct(const Cursor& in) {
  if (in.at_end() || !in.peek().is_punct()) return {};
  if (in.peek().spacing() == Spacing::Alone) return in.peek().text;
  char chars[kLongestGlued] = {};
  const size_t count = joint_punct_run(in, chars);
  // The run views a local array, so it must not be returned; the results below point into the
  // table or the token instead.
  const StringView run(chars, count);
  for (StringView glued : kGluedOperatorPuncts) {
    // The longest-first order decides here: for `<<=`, an earlier `<<` would match the first two
    // characters and leave the `=` behind.
    if (run.substr(0, glued.size()) == glued) return glued;
  }
  return in.peek().text;
}

Optional<BinaryOp> peek_binary_op(const Cursor& in) {
  if (!in.at_end() && in.peek().is_ident("as")) return BinaryOp{Prec::Cast, 1, false};
  const StringView glued = peek_glued_punct(in);
  for (const BinaryOpRank& rank : kBinaryOpRanks) {
    if (rank.text == glued) {
      // A punct tree holds one character, so the text's length is also the number of trees to
      // bump: 3 for `<<=`.
      return BinaryOp{rank.prec, static_cast<uint8_t>(glued.size()), glued == "..="};
    }
  }
  // Also reached when no punct is next, since no row has an empty text.
  return kAbsent;
}

bool peek_range_op(const Cursor& in) {
  const StringView glued = peek_glued_punct(in);
  return glued == ".." || glued == "..=";
}

}  // namespace quarn::syntax
