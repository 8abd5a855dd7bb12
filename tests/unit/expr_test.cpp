// Where expressions end, which of them are literals, and how malformed ones are refused.
#include "syntax/expr.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/error_case.h"
#include "support/fixture.h"

namespace quarn::syntax {
namespace {

// Runs read_expr over Rust source and checks where it stops, when its result counts as a literal,
// and which message and span a refusal carries. Tables feed parameterized tests: expect_reads_to
// takes the end cases under a given ExprContext and also compares the printed expression with the
// trees the cursor passed, while expect_error takes the refusals. Separate tests cover attribute
// values and invisible groups. The nesting table repeats a fragment up to 100000 times to tell
// what is read in a loop from what is refused at the depth limit.
struct ExprEndCase {
  std::string_view name;
  std::string_view source;
  std::string_view next;  // source text of the first tree not read; empty at the end
  // True only where the whole expression is one literal; `-1`, `(1)` and `1 + 1` contain one but
  // stay false.
  bool literal = false;
};

// At the end there is no tree to peek at, and the empty view matches an empty `next`. A group
// counts as one tree, so a block left unread shows up as its full text, such as `{}`.
std::string_view text_at_cursor(const Fixture& fx, const Cursor& in) {
  return in.at_end() ? std::string_view() : fx.text_of(in.peek().span);
}

// Returns void because ASSERT_TRUE leaves the function with a plain return; the checks after it
// dereference the result.
void expect_reads_to(const ExprEndCase& c, ExprContext context) {
  Fixture fx(c.source);
  Cursor in(fx.ctx(), fx.tokens());
  // A copy of the cursor from before the read; since() later uses it to cut out the trees that
  // were consumed.
  const Cursor start = in;
  Result<Expr> expr = read_expr(in, context);
  ASSERT_TRUE(expr) << expr.error().text() << " at " << fx.text_of(expr.error().start());
  EXPECT_EQ(text_at_cursor(fx, in), c.next);
  EXPECT_EQ(expr->literal() != nullptr, c.literal);

  // Stopping at the right tree does not show that the expression kept what it read. Printing must
  // give back the same trees, and the span texts are compared on their own, so a token replaced by
  // an equal one from another place is noticed.
  const TokenStream read = in.since(start);
  TokenStream printed;
  expr->print(printed);
  EXPECT_TRUE(same_trees(fx.ctx(), printed, fx.ctx(), read));
  EXPECT_EQ(fx.span_texts(printed), fx.span_texts(read));
}

// The flag follows the whole expression and not its first token: `4, flavor` is a literal that
// ends at the comma, while `1 + 1` starts with one and is none.
constexpr ExprEndCase kLiteralsAndPaths[] = {
    {"Integer", "4, flavor", ",", true},
    {"String", R"("current_thread")", "", true},
    {"RawString", R"(r#"a"#;)", ";", true},
    {"ByteString", R"(b"bytes")", "", true},
    {"CString", R"(c"text")", "", true},
    {"Char", "'x'", "", true},
    {"Float", "2.5e3", "", true},
    {"True", "true, x", ",", true},
    {"False", "false", "", true},
    {"Negative", "-1", "", false},
    {"ParenthesizedLiteral", "(1)", "", false},
    {"LiteralThenOperator", "1 + 1", "", false},
    {"Underscore", "_", "", false},
    {"Path", "a::b::c, d", ",", false},
    {"LeadingColons", "::core::mem::drop", "", false},
    {"Turbofish", "size_of::<u8>()", "", false},
    {"TurbofishNested", "Vec::<Vec<u8>>::new(), x", ",", false},
    {"TurbofishFnSugar", "f::<Box<dyn Fn(u8) -> u8>>", "", false},
    {"QualifiedPath", "<T as Default>::default()", "", false},
    {"QualifiedPathNested", "<<T as A>::B as C>::D", "", false},
    {"QualifiedSlice", "<[u8]>::len(x)", "", false},
    {"QualifiedGenericTrait", "<Vec<u8> as IntoIterator>::into_iter(v)", "", false},
    {"SelfValue", "self.x", "", false},
    {"RawIdentifier", "r#match + 1", "", false},
    {"CrateKeyword", "crate::x", "", false},
};

// Punctuation is one tree per character, so `next` names only the first character of an operator.
// `a => b` stops at `=` instead of reading an assignment, and `a -> b` stops at `-` instead of
// subtracting. In `a..b..c` the second range is left unread. `a<-1` is a comparison with minus
// one. After a cast, `+` goes on with the expression and adds no bound to the type. `&raw` alone
// borrows something named `raw`.
constexpr ExprEndCase kOperators[] = {
    {"Precedence", "a + b * c - d / e % f, g", ",", false},
    {"Comparison", "a == b && c != d || e < f", "", false},
    {"ComparisonOfSums", "a + 1 <= b - 1", "", false},
    {"BitOperators", "a & b | c ^ d << 2 >> 1", "", false},
    {"Assignment", "a = b = c", "", false},
    {"CompoundAssignment", "a += 1, b", ",", false},
    {"ShiftAssignment", "a <<= 1; b", ";", false},
    {"Cast", "x as u8 + 1, y", ",", false},
    {"CastChain", "x as i64 as f64", "", false},
    {"CastToPointer", "p as *const u8", "", false},
    {"CastToReference", "&x as &dyn Debug", "", false},
    {"CastToGeneric", "x as Box<dyn Fn() -> u8>", "", false},
    {"CastToFnPointer", "f as fn(u8) -> u8, g", ",", false},
    {"CastToTuple", "x as (u8, u16)", "", false},
    {"CastToArray", "x as [u8; N + 1]", "", false},
    {"CastToQualifiedPath", "x as <T as Tr>::Out", "", false},
    {"CastThenRange", "x as usize..y", "", false},
    {"CastIsNoBound", "x as u8 + y as u8", "", false},
    {"Unary", "-!*x", "", false},
    {"DoubleNegation", "- -1", "", false},
    {"Borrow", "&mut x", "", false},
    {"DoubleBorrow", "&&x", "", false},
    {"RawBorrow", "&raw const x, &raw mut y", ",", false},
    {"BorrowOfRaw", "&raw", "", false},
    {"Range", "a..b", "", false},
    {"RangeInclusive", "a..=b", "", false},
    {"RangeFrom", "a.., b", ",", false},
    {"RangeTo", "..b", "", false},
    {"RangeFull", "..", "", false},
    {"RangeFullInCall", "f(..)", "", false},
    {"RangesDoNotChain", "a..b..c", ".", false},
    {"RangeOfSums", "a + 1..b * 2", "", false},
    {"RangeOfLazyBoolean", "a || b..c || d", "", false},
    {"AssignRange", "x = ..5", "", false},
    {"LessThanNegative", "a<-1", "", false},
    {"FatArrowEnds", "a => b", "=", false},
    {"ThinArrowEnds", "a -> b", "-", false},
    {"ColonEnds", "a: u8", ":", false},
};

// In `t.0.1` the lexer gives `0.1` as one float token, which has to serve as two tuple indices. A
// `!` after a path makes a macro call only if no `=` follows, so `a != b` stays a comparison. What
// stands inside a macro's delimiters is not read as expressions.
constexpr ExprEndCase kPostfix[] = {
    {"Call", "f(a, b,)(c)", "", false},
    {"EmptyCall", "f()", "", false},
    {"Index", "a[0][i + 1]", "", false},
    {"Field", "a.b.c", "", false},
    {"TupleIndex", "t.0", "", false},
    {"NestedTupleIndex", "t.0.1", "", false},
    {"TupleIndexThenAwait", "t.0.await", "", false},
    {"TupleIndexThenMethod", "t.1.f()", "", false},
    {"MethodCall", "a.b().c(1, 2)", "", false},
    {"MethodTurbofish", "it.collect::<Vec<_>>()", "", false},
    {"Await", "f().await?", "", false},
    {"Try", "a?.b?", "", false},
    {"LiteralMethod", "1.0.max(2.0)", "", false},
    {"IntegerMethod", "1.max(2)", "", false},
    {"MacroParens", "format!(\"{}\", x).len()", "", false},
    {"MacroBrackets", "vec![1, 2, 3]", "", false},
    {"MacroBraces", "m! { anything at all ; }", "", false},
    {"MacroPath", "::std::println!()", "", false},
    {"NotEqualIsNoMacro", "a != b", "", false},
};

// Parentheses, brackets and struct literals are read inside, but a block is taken as one tree
// whatever it holds, which is why `{ => , ; not an expression }` passes. `(a,)` must be accepted
// with its trailing comma.
constexpr ExprEndCase kGroupsAndBlocks[] = {
    {"Unit", "()", "", false},
    {"Tuple", "(a, b), c", ",", false},
    {"OneTuple", "(a,)", "", false},
    {"Array", "[1, 2, 3,]", "", false},
    {"EmptyArray", "[]", "", false},
    {"ArrayRepeat", "[0u8; N * 2]", "", false},
    {"StructLiteral", "S { a, b: 1, ..base }, z", ",", false},
    {"StructLiteralNumbered", "T { 0: a, 1: b }", "", false},
    {"StructLiteralPath", "a::S::<T> { x: 1 }.x", "", false},
    {"StructLiteralAttribute", "S { #[cfg(x)] a }", "", false},
    {"Block", "{ let x = 1; x }", "", false},
    {"BlockIsNotReadInside", "{ => , ; not an expression }", "", false},
    {"UnsafeBlock", "unsafe { f() }", "", false},
    {"ConstBlock", "const { N + 1 }", "", false},
    {"AsyncBlock", "async { 1 }.await", "", false},
    {"AsyncMoveBlock", "async move {}, x", ",", false},
    {"ExpressionAttribute", "#[allow(unused)] x + 1", "", false},
    {"AttributeOnOperand", "a + #[cfg(x)] b", "", false},
};

// The condition of `if` and the scrutinee of `match` take no struct literal at their top level: in
// `if S { a } {}` the condition is `S`, `{ a }` is the block and `{}` remains. Parentheses lift
// that, as in `if (S {}) == s {}`. `break` and `return` take a value only if an expression can
// start there, so `break, x` ends at the comma while `break 'a x + 1` reads to the end.
constexpr ExprEndCase kKeywordLed[] = {
    {"If", "if a {} else {}, z", ",", false},
    {"IfElseIf", "if a {} else if b {} else {}", "", false},
    {"IfWithoutElse", "if a == b { x }; y", ";", false},
    {"IfLet", "if let Some(x) = y {}", "", false},
    {"IfLetChain", "if let Some(x) = y && x > 1 && let Ok(z) = x {}", "", false},
    {"IfLetAlternatives", "if let A | B = y {}", "", false},
    {"IfConditionStructInParens", "if (S {}) == s {}", "", false},
    {"IfConditionEndsBeforeBraces", "if S { a } {}", "{}", false},
    {"IfThenMethod", "if a { b } else { c }.len()", "", false},
    {"Match", "match x { _ => 1 }, y", ",", false},
    {"MatchMethodScrutinee", "match x.get() { }", "", false},
    {"MatchEndsAfterScrutineeBraces", "match S { a } {}", "{}", false},
    {"Loop", "loop {}", "", false},
    {"While", "while i < n {}", "", false},
    {"WhileLet", "while let Some(v) = it.next() {}", "", false},
    {"For", "for (i, x) in v.iter().enumerate() {}", "", false},
    {"ForRangeFrom", "for i in 0.. {}", "", false},
    {"LabeledLoop", "'outer: loop { break 'outer; }", "", false},
    {"LabeledWhile", "'a: while x {}", "", false},
    {"LabeledFor", "'a: for x in y {}", "", false},
    {"LabeledBlock", "'a: { 1 }", "", false},
    {"Break", "break, x", ",", false},
    {"BreakValue", "break 'a x + 1", "", false},
    {"BreakLabel", "break 'a", "", false},
    {"Continue", "continue 'a, x", ",", false},
    {"Return", "return", "", false},
    {"ReturnValue", "return a = b; c", ";", false},
    {"ReturnLabeledBlock", "return 'a: { 1 }", "", false},
    {"Closure", "|a, b| a + b, c", ",", false},
    {"ClosureNoParams", "|| 1", "", false},
    {"ClosureTyped", "|x: u8, (a, b): (u8, u8)| x", "", false},
    {"ClosureGenericType", "|m: HashMap<K, V>| m.len()", "", false},
    {"ClosureFnType", "|f: &dyn Fn(u8) -> u8, g: impl Copy| f(1)", "", false},
    {"ClosurePatterns", "|&x, Point { y, .. }, [a, ..]| y", "", false},
    {"ClosureTrailingComma", "|a, | a", "", false},
    {"ClosureReturnType", "|x| -> u8 { x }, y", ",", false},
    {"ClosureMove", "move || x", "", false},
    {"ClosureAsync", "async move |x| x.await", "", false},
    {"ClosureAsyncNoParams", "async || 1", "", false},
    {"ClosureAttributeParam", "|#[allow(unused)] x| 1", "", false},
    {"ClosureInCall", "f(|x| x, y)", "", false},
    {"ClosureBodyAssignment", "|x| y = x", "", false},
    {"ClosureReturnsClosure", "|x| |y| x + y", "", false},
    {"ClosureCalled", "(|x| x)(1)", "", false},
};

class ExprEndTest : public ::testing::TestWithParam<ExprEndCase> {};

TEST_P(ExprEndTest, StopsBeforeTheNextTree) { expect_reads_to(GetParam(), ExprContext::Normal); }

// A generic lambda, so that one namer serves the different case structs; it needs only a `name`
// field made of letters, digits or underscores.
constexpr auto kCaseName = [](const auto& info) { return std::string(info.param.name); };

// The five tables share the one test body, and the first argument becomes the prefix of the test
// names. Case names therefore have to be unique only within a table.
INSTANTIATE_TEST_SUITE_P(LiteralsAndPaths, ExprEndTest, ::testing::ValuesIn(kLiteralsAndPaths),
                         kCaseName);
INSTANTIATE_TEST_SUITE_P(Operators, ExprEndTest, ::testing::ValuesIn(kOperators), kCaseName);
INSTANTIATE_TEST_SUITE_P(Postfix, ExprEndTest, ::testing::ValuesIn(kPostfix), kCaseName);
INSTANTIATE_TEST_SUITE_P(GroupsAndBlocks, ExprEndTest, ::testing::ValuesIn(kGroupsAndBlocks),
                         kCaseName);
INSTANTIATE_TEST_SUITE_P(KeywordLed, ExprEndTest, ::testing::ValuesIn(kKeywordLed), kCaseName);

// A condition holds no struct literal at its top level, and `let` may lead its operands.
constexpr ExprEndCase kConditions[] = {
    {"PathBeforeBlock", "x {}", "{}", false},
    {"ComparisonBeforeBlock", "a == b {}", "{}", false},
    {"CallBeforeBlock", "f(S { a }) {}", "{}", false},
    {"RangeFromBeforeBlock", "0.. {}", "{}", false},
    {"Let", "let Some(x) = y {}", "{}", false},
    {"LetChain", "let a = b && c && let d = e {}", "{}", false},
    {"LetScrutineeStopsBeforeOr", "let a = b || c", "", false},
    {"Literal", "true {}", "{}", true},
};

// A class of its own although the parameter type is the same: gtest runs a TEST_P for each table
// instantiated on its class, so sharing ExprEndTest would send the tables through both contexts.
class ConditionEndTest : public ::testing::TestWithParam<ExprEndCase> {};

// `x {}` must stop at `{}`, which the normal context would read as a struct literal, and `0.. {}`
// must be a range without an end. In `let a = b || c` the scrutinee is only `b`; the `||` then
// joins the `let` with `c`, so the read still reaches the end.
TEST_P(ConditionEndTest, StopsBeforeTheBlock) {
  expect_reads_to(GetParam(), ExprContext::Condition);
}

INSTANTIATE_TEST_SUITE_P(Condition, ConditionEndTest, ::testing::ValuesIn(kConditions), kCaseName);

// A row gives the source, the message and the text at the error's span. Running out of input
// reports the call site at the top level, but inside a group the closing delimiter, so `S { 0 }`
// points at `}`. A chained comparison is reported at the first character of the second operator,
// which is `!` for `a == b != c`, and a sum in between does not hide it. In `x as u8 < y` the `<`
// opens generic arguments of the type, so the missing piece is `>`.
constexpr ErrorCase kExprErrors[] = {
    {"Empty", "", "unexpected end of input, expected an expression", "<call site>"},
    {"Comma", ", x", "expected an expression", ","},
    {"Keyword", "fn", "expected an expression", "fn"},
    {"LetOutsideCondition", "let x = 1", "expected an expression", "let"},
    {"MissingRightOperand", "a +", "unexpected end of input, expected an expression",
     "<call site>"},
    {"OperatorAfterOperator", "a + * ", "unexpected end of input, expected an expression",
     "<call site>"},
    {"KeywordOperand", "1 + fn", "expected an expression", "fn"},
    {"NotEqualAsPrefix", "!= a", "expected an expression", "!"},
    {"ChainedComparison", "a < b < c", "comparison operators cannot be chained", "<"},
    {"ChainedEquality", "a == b != c", "comparison operators cannot be chained", "!"},
    {"ChainedAfterSum", "a < b + 1 > c", "comparison operators cannot be chained", ">"},
    {"InclusiveRangeWithoutEnd", "a..=", "unexpected end of input, expected an expression",
     "<call site>"},
    {"PrefixRangeAsOperand", "a + ..b", "expected an expression", "."},
    {"CallMissingComma", "f(a b)", "expected `,`", "b"},
    {"TupleMissingComma", "(1 2)", "expected `,`", "2"},
    {"ArrayRepeatExtra", "[1; 2 3]", "unexpected token", "3"},
    {"IndexExtra", "a[1 2]", "unexpected token", "2"},
    {"ErrorInsideCall", "f(1, +)", "expected an expression", "+"},
    {"DotAtEnd", "x.", "unexpected end of input, expected a field name or tuple index",
     "<call site>"},
    {"DotKeyword", "x.fn", "expected a field name or tuple index", "fn"},
    {"DotString", "x.\"a\"", "expected a field name or tuple index", "\"a\""},
    {"TurbofishWithoutCall", "x.f::<T>", "unexpected end of input, expected `(`", "<call site>"},
    {"MacroWithoutGroup", "m! x", "expected `(`, `[` or `{`", "x"},
    {"PathEndsWithColons", "a::", "unexpected end of input, expected path segment after `::`",
     "<call site>"},
    {"QualifiedPathAlone", "<T as A>", "unexpected end of input, expected `::`", "<call site>"},
    {"StructNumberedShorthand", "S { 0 }", "unexpected end of input, expected `:`", "}"},
    {"StructFieldMissingComma", "S { a b }", "expected `,`", "b"},
    {"StructBaseNotLast", "S { ..a, b }", "unexpected token", ","},
    {"StructBadField", "S { + }", "expected a field name or tuple index", "+"},
    {"StructFloatField", "S { 0.1: a }", "expected a field name or tuple index", "0.1"},
    {"IfWithoutBlock", "if x", "unexpected end of input, expected curly braces", "<call site>"},
    {"ElseWithoutBlock", "if x {} else y", "expected curly braces", "y"},
    {"MatchWithoutArms", "match x;", "expected curly braces", ";"},
    {"WhileWithoutBlock", "while x y", "expected curly braces", "y"},
    {"ForWithoutIn", "for x on y {}", "expected `in`", "on"},
    {"ForWithoutPattern", "for in y {}", "expected a pattern", "in"},
    {"LetWithoutEquals", "if let x y {}", "expected `=`", "y"},
    {"LabelWithoutColon", "'a loop {}", "expected `:`", "loop"},
    {"LabelBeforeExpression", "'a: x", "expected `loop`, `while`, `for` or a block after a label",
     "x"},
    {"UnsafeWithoutBlock", "unsafe x", "expected curly braces", "x"},
    {"AsyncMoveWithoutBlock", "async move x", "expected curly braces", "x"},
    {"MoveWithoutClosure", "move x", "expected `|`", "x"},
    {"ClosureParamsUnclosed", "|a b| a", "expected `|`", "b"},
    {"ClosureWithoutBody", "|a|", "unexpected end of input, expected an expression", "<call site>"},
    {"ClosureReturnTypeWithoutBlock", "|| -> u8 1", "expected curly braces", "1"},
    {"CastWithoutType", "x as", "unexpected end of input, expected a type", "<call site>"},
    {"CastToKeyword", "x as + 1", "expected a type", "+"},
    {"CastThenLessThan", "x as u8 < y", "unexpected end of input, expected `>`", "<call site>"},
    {"InnerAttribute", "#![a] x", "expected an expression", "#"},
};

class ExprErrorTest : public ErrorCaseTest {};

TEST_P(ExprErrorTest, ReportsMessageAtToken) {
  // expect_error supplies the fixture; the callable makes its own cursor and hands back the whole
  // Result to be judged.
  expect_error([](Fixture& fx) {
    Cursor in(fx.ctx(), fx.tokens());
    return read_expr(in);
  });
}

INSTANTIATE_TEST_SUITE_P(Expr, ExprErrorTest, ::testing::ValuesIn(kExprErrors), kCaseName);

// In the normal context `#[allow(unused)] x + 1` is a valid expression; as an attribute value the
// leading `#` is refused.
TEST(ExprTest, AttributeValueRefusesAnAttributeInFront) {
  Fixture fx("#[a] 1");
  Cursor in(fx.ctx(), fx.tokens());
  Result<Expr> expr = read_expr(in, ExprContext::AttributeValue);
  ASSERT_FALSE(expr);
  EXPECT_EQ(expr.error().text(), "unexpected attribute inside of attribute");
  EXPECT_EQ(fx.text_of(expr.error().start()), "#");
}

// The refusal covers only the front of the value. Call arguments are read without it, so an
// attribute may stand there.
TEST(ExprTest, AttributeValueReadsAttributesInsideTheValue) {
  Fixture fx("f(#[a] 1)");
  Cursor in(fx.ctx(), fx.tokens());
  EXPECT_TRUE(read_expr(in, ExprContext::AttributeValue));
  EXPECT_TRUE(in.at_end());
}

TEST(ExprTest, ErrorAtGroupEndPointsAtTheClosingDelimiter) {
  Fixture fx("f(a +)");
  Cursor in(fx.ctx(), fx.tokens());
  Result<Expr> expr = read_expr(in);
  ASSERT_FALSE(expr);
  EXPECT_EQ(expr.error().text(), "unexpected end of input, expected an expression");
  // The source is two trees, `f` and the group, so index 1 is the group. Its `close` span is the
  // closing parenthesis alone, not the whole `(a +)`.
  EXPECT_EQ(expr.error().start(), fx.tokens()[1].close);
}

// The literal view: a lone literal, seen through invisible groups; a negated one is none.
struct LiteralViewCase {
  std::string_view name;
  std::string_view source;
  std::string_view literal;  // the literal() text; empty when null
};

// A minus in front hides the literal for numbers as well as for strings and booleans, so `-7`
// gives no literal and a caller cannot mistake it for 7.
constexpr LiteralViewCase kLiteralViews[] = {
    {"Integer", "7", "7"},         {"Bool", "true", "true"},        {"NegativeInteger", "-7", ""},
    {"NegativeFloat", "-2.5", ""}, {"NegatedString", "-\"a\"", ""}, {"NegatedBool", "-true", ""},
    {"DoubleNegation", "--7", ""}, {"NotLiteral", "!7", ""},        {"Path", "x", ""},
};

// Turns a null literal into the empty text the table uses. The view points into the tree's own
// text.
std::string_view text_or_empty(const TokenTree* tree) {
  return tree == nullptr ? std::string_view() : std::string_view(tree->text);
}

class LiteralViewTest : public ::testing::TestWithParam<LiteralViewCase> {};

TEST_P(LiteralViewTest, SeesTheLiteral) {
  const LiteralViewCase& c = GetParam();
  Fixture fx(c.source);
  Cursor in(fx.ctx(), fx.tokens());
  Result<Expr> expr = read_expr(in);
  ASSERT_TRUE(expr) << expr.error().text();
  EXPECT_EQ(text_or_empty(expr->literal()), c.literal);
}

// As `$e` passes an expression on: the same literal views, through two invisible groups.
TEST_P(LiteralViewTest, SeesTheLiteralThroughInvisibleGroups) {
  const LiteralViewCase& c = GetParam();
  Fixture fx(c.source);
  // Source text cannot express an invisible group, so the lexed tokens are wrapped by hand, once
  // here and once more below.
  const TokenTree inner = fx.ctx().make_group(Delimiter::None, fx.tokens(), kCallSite);
  const TokenStream wrapped{fx.ctx().make_group(Delimiter::None, {inner}, kCallSite)};
  Cursor in(fx.ctx(), wrapped);
  Result<Expr> expr = read_expr(in);
  ASSERT_TRUE(expr) << expr.error().text();
  EXPECT_TRUE(in.at_end());
  // The expression keeps the outer group as its single tree; only literal() looks through the two
  // layers.
  EXPECT_EQ(expr->tokens().size(), 1U);
  EXPECT_EQ(text_or_empty(expr->literal()), c.literal);
}

INSTANTIATE_TEST_SUITE_P(Expr, LiteralViewTest, ::testing::ValuesIn(kLiteralViews), kCaseName);

TEST(ExprTest, InvisibleGroupIsOneWholeOperand) {
  Fixture fx("a + b");
  // Stands for `$e * c` with `a + b` passed as `$e`. The group has to hold together as the left
  // operand, although `*` binds tighter than `+` would in plain text.
  const TokenStream trees{fx.ctx().make_group(Delimiter::None, fx.tokens(), kCallSite),
                          Context::punct('*', Spacing::Alone, kCallSite),
                          Context::ident("c", kCallSite)};
  Cursor in(fx.ctx(), trees);
  Result<Expr> expr = read_expr(in);
  ASSERT_TRUE(expr) << expr.error().text();
  EXPECT_TRUE(in.at_end());
  EXPECT_EQ(expr->literal(), nullptr);
}

// Nesting: a loop for what chains at one level, the depth limit for what recurses; never
// a deeper stack than the limit allows.
struct NestingCase {
  std::string_view name;
  std::string_view lead;  // once, before everything
  std::string_view open;  // repeated before the core
  std::string_view core;
  std::string_view close;  // repeated after the core
  size_t times;
  bool reads;  // false: refused as nested too deeply
};

// 200 parentheses must still be read and 100000 refused, so the limit lies between them. Chains
// such as `x + 1 + 1` or `else if` have to pass at any length given here, which rules out one
// stack frame per link. Nested blocks pass because their contents are not read. The array case
// repeated twice is `x as [u8; 1 as [u8; 1 as u8]]`, where types and expressions alternate, so the
// depth has to count across both.
constexpr NestingCase kNestings[] = {
    {"ParensWithinLimit", "", "(", "x", ")", 200, true},
    {"Parens", "", "(", "x", ")", 100000, false},
    {"Brackets", "", "[", "x", "]", 100000, false},
    {"Calls", "", "f(", "x", ")", 100000, false},
    {"StructFields", "", "S { a: ", "x", " }", 100000, false},
    {"Assignments", "", "a = ", "x", "", 100000, false},
    {"Closures", "", "|| ", "x", "", 100000, false},
    {"Returns", "", "return ", "x", "", 100000, false},
    {"IfConditions", "", "if ", "x", " {}", 100000, false},
    {"Prefixes", "", "- ! * & ", "x", "", 100000, true},
    {"Postfixes", "", "", "x", ".a? [0] ()", 100000, true},
    {"Sums", "", "", "x", " + 1", 100000, true},
    {"ElseIfs", "", "", "if a {}", " else if b {}", 100000, true},
    {"FnPointerCasts", "x as ", "fn() -> ", "u8", "", 100000, false},
    {"GenericCasts", "x as ", "Vec<", "u8", ">", 100000, false},
    {"ArrayLengthCasts", "x as ", "[u8; 1 as ", "u8", "]", 100000, false},
    {"BlocksAreSkipped", "", "{", "x", "}", 100000, true},
};

std::string repeat(std::string_view text, size_t times) {
  std::string out;
  out.reserve(text.size() * times);
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

class ExprNestingTest : public ::testing::TestWithParam<NestingCase> {};

TEST_P(ExprNestingTest, ReadsOrRefusesWithoutCrashing) {
  const NestingCase& c = GetParam();
  // Open and close are repeated equally often, which keeps delimiters balanced, while the lead
  // appears once: `x as ` with `Vec<`, `u8` and `>` gives `x as Vec<Vec<u8>>` for two repetitions.
  const std::string source = std::string(c.lead) + repeat(c.open, c.times) + std::string(c.core) +
                             repeat(c.close, c.times);
  Fixture fx(source);
  Cursor in(fx.ctx(), fx.tokens());
  Result<Expr> expr = read_expr(in);
  if (c.reads) {
    ASSERT_TRUE(expr) << expr.error().text();
    EXPECT_TRUE(in.at_end());
  } else {
    // Being refused is not enough: the message must name the depth, so that an ordinary syntax
    // error in a generated source does not pass for the limit.
    ASSERT_FALSE(expr);
    EXPECT_EQ(expr.error().text(), "syntax nested too deeply");
  }
}

INSTANTIATE_TEST_SUITE_P(Expr, ExprNestingTest, ::testing::ValuesIn(kNestings), kCaseName);

}  // namespace
}  // namespace quarn::syntax
