// Types: every form, printing span for span, where a type stops, the errors,
// invisible groups, the depth limit.
#include "syntax/ty.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/error_case.h"
#include "support/fixture.h"
#include "syntax/token_readers.h"

namespace quarn::syntax {
namespace {

// Reads Rust types from short sources and checks where the reader stops, that printing gives back
// the same trees with the same spans, and what an error says and points at. Rows of `kTypes` go
// through `read_type` and then `print`, while rows of `kErrors` also pass through `expect_end`, so
// that leftovers count as errors. Separate tests hold `skip_type` and `peek_type` to the same
// grammar. The last ones mark out nesting from both sides: sources that must be refused with an
// error and sources that must still be read whole.
struct TypeCase {
  std::string_view name;
  std::string_view source;
  std::string_view rest{};  // the source left after the type
  // Under `Deny` a type ends before a `+`: `u8 + 1` leaves `+ 1` unread, and `impl A + B` keeps
  // only its first bound.
  TypeBounds bounds = TypeBounds::Allow;
};

// Even under `Allow`, the type behind a `&` or `*const` takes no `+`, so `&dyn Trait + Send` ends
// before `+ Send`; parentheses are what let a `+` in, as in `(dyn Fn() + Send)`. A trailing `+`
// after a bound belongs to the type. In `Vec<Vec<u8>>= x` each argument list closes with one `>`
// of the joint run, leaving `= x`.
constexpr TypeCase kTypes[] = {
    {"Path", "std::collections::HashMap<K, V>"},
    {"SelfType", "Self"},
    {"AssociatedOfSelf", "Self::Item"},
    {"GlobalPath", "::core::option::Option<u8>"},
    {"Qualified", "<T as Iterator>::Item"},
    {"QualifiedNested", "<<T as A>::B as C>::D"},
    {"Reference", "&str"},
    {"ReferenceLifetimeMut", "&'a mut [u8]"},
    {"ReferenceToReference", "&&'static str"},
    {"ConstPointer", "*const u8"},
    {"MutPointerToPointer", "*mut *const c_char"},
    {"Slice", "[u8]"},
    {"Array", "[u8; 32]"},
    {"ArrayExpressionLength", "[u8; N * size_of::<u64>()]"},
    {"ArrayBlockLength", "[u8; { N + 1 }]"},
    {"Unit", "()"},
    {"OneTuple", "(u8,)"},
    {"Tuple", "(u8, &str, Vec<T>)"},
    {"TupleTrailingComma", "(u8, u16,)"},
    {"Paren", "(u8)"},
    {"ParenBounds", "(dyn Fn() + Send)"},
    {"BareFn", "fn(u8) -> u8"},
    {"BareFnUnit", "fn()"},
    {"UnsafeExternFn", "unsafe extern \"C\" fn(*mut c_void)"},
    {"ExternFnWithoutAbi", "extern fn()"},
    {"ForFn", "for<'a> fn(&'a u8) -> &'a u8"},
    {"BareFnNamedParams", "fn(x: u8, _: u16, #[attr] y: u32)"},
    {"BareFnNamedParamsUnspaced", "fn(x:&u8, y:*const u8)"},
    {"BareFnPathParam", "fn(a::B, C::D)"},
    {"BareFnVariadic", "unsafe extern \"C\" fn(*const c_char, ...) -> c_int"},
    {"BareFnReturnsBareFn", "fn() -> fn() -> u8"},
    {"ImplTrait", "impl Iterator<Item = u8> + Send + 'static"},
    {"ImplFnTrait", "impl Fn(u8) -> u8"},
    {"ImplUseBound", "impl Sized + use<'a, T, Self>"},
    {"ImplMaybeSized", "impl ?Sized"},
    {"ImplForBound", "impl for<'a> Fn(&'a u8)"},
    {"ImplParenBound", "impl (Iterator<Item = u8>) + Send"},
    {"Dyn", "dyn Error + Send + Sync + 'static"},
    {"DynTrailingPlus", "dyn Error +"},
    {"DynLifetimeFirst", "dyn 'a + Trait"},
    {"BareTraitObject", "Error + Send"},
    {"ForTraitObject", "for<'a> Fn(&'a u8) + Send"},
    {"ParenTraitObject", "(Error) + Send"},
    {"Never", "!"},
    {"Infer", "_"},
    {"Macro", "ty!(u8)"},
    {"PathMacro", "a::ty![u8]"},
    {"BraceMacro", "ty! { u8 }"},
    {"RefImplStopsBeforePlus", "&impl Trait + Send", "+ Send"},
    {"RefDynStopsBeforePlus", "&dyn Trait + Send", "+ Send"},
    {"PointerStopsBeforePlus", "*const A + B", "+ B"},
    {"DenyStopsPathBeforePlus", "u8 + 1", "+ 1", TypeBounds::Deny},
    {"DenyTakesOneImplBound", "impl A + B", "+ B", TypeBounds::Deny},
    {"DenyTakesOneDynBound", "dyn A + B", "+ B", TypeBounds::Deny},
    {"StopsAtComma", "Vec<u8>, u16", ", u16"},
    {"StopsAtEquals", "u8 = 3", "= 3"},
    {"StopsBeforeWhere", "T where T: Copy", "where T: Copy"},
    {"StopsBeforeBody", "impl Future<Output = ()> { body }", "{ body }"},
    {"ClosesOneAngleOfAPair", "Vec<Vec<u8>>= x", "= x"},
};

class TypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(TypeTest, ReadsWhereTheTypeEndsAndPrintsTheTreesBack) {
  const TypeCase& c = GetParam();
  Fixture fx(c.source);
  Cursor in(fx.ctx(), fx.tokens());
  Result<Type> ty = read_type(in, c.bounds);
  ASSERT_TRUE(ty) << ty.error().text() << " at `" << fx.text_of(ty.error().start()) << "`";
  // A row without `rest` expects nothing left over, which means that the type must take the whole
  // source.
  EXPECT_TRUE(same_tokens(fx.ctx(), in.rest(), c.rest));
  TokenStream read = fx.tokens();
  // Cutting the input at the cursor's position leaves just the trees the reader consumed, to
  // compare with what it prints.
  read.truncate(in.position());
  TokenStream out;
  ty->print(out);
  // The comparison goes into groups and covers spans, so a token rebuilt with the right text but
  // another span fails here.
  EXPECT_EQ(fx.span_texts_deep(out), fx.span_texts_deep(read));
}

INSTANTIATE_TEST_SUITE_P(Type, TypeTest, ::testing::ValuesIn(kTypes),
                         [](const auto& info) { return std::string(info.param.name); });

// The last column is the source text where the error starts. An error inside brackets that end too
// early points at the closing one, as `[u8;]` does at `]`, while input that ends at the top level
// gives the call site. For a token made of several trees it is the first: `-` for `->`, the quote
// for `'a`.
constexpr ErrorCase kErrors[] = {
    {"Empty", "", "unexpected end of input, expected a type", "<call site>"},
    {"Literal", "1", "expected a type", "1"},
    {"Keyword", "struct", "expected a type", "struct"},
    {"Brace", "{ }", "expected a type", "{ }"},
    {"PointerWithoutMutability", "*u8", "expected `mut` or `const`", "u8"},
    {"ReferenceToNothing", "&", "unexpected end of input, expected a type", "<call site>"},
    {"ArrayWithoutSemicolon", "[u8, 4]", "expected `;`", ","},
    {"ArrayWithoutLength", "[u8;]", "unexpected end of input, expected an expression", "]"},
    {"TupleWithoutComma", "(u8 u16)", "expected `,`", "u16"},
    {"BareFnWithoutParens", "fn -> u8", "expected `(`", "-"},
    {"ExternWithoutFn", "extern \"C\" u8", "expected `fn`", "u8"},
    {"ForWithoutType", "for<'a>", "unexpected end of input, expected identifier", "<call site>"},
    {"VariadicNotLast", "fn(..., u8)", "unexpected token", ","},
    {"ImplWithoutBound", "impl",
     "unexpected end of input, expected one of: lifetime, `?`, "
     "`for`, `(`, `use`, path",
     "<call site>"},
    {"DynWithLiteral", "dyn 1", "expected one of: lifetime, `?`, `for`, `(`, `use`, path", "1"},
    {"UseBoundUnclosed", "impl use<'a", "unexpected end of input, expected `>`", "<call site>"},
    {"ParenBoundWithLifetime", "impl ('a)", "expected a type", "'"},
    {"MacroWithoutGroup", "m!", "unexpected token", "!"},
};

class TypeErrorTest : public ErrorCaseTest {};

TEST_P(TypeErrorTest, ReportsMessageAtToken) {
  expect_error([](Fixture& fx) {
    Cursor in(fx.ctx(), fx.tokens());
    Result<Type> ty = read_type(in);
    // `read_type` is content to stop early, so a source that begins with a valid type needs
    // `expect_end` to turn what is left into "unexpected token".
    return ty ? expect_end(in) : Result<void>(ty.error());
  });
}

INSTANTIATE_TEST_SUITE_P(Type, TypeErrorTest, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// Written bare under `Deny`, `dyn A + B` would end before its `+`. As an invisible group it is
// taken as one tree, keeping the span given to it here, and `+ C` stays unread.
TEST(InvisibleGroup, IsOneWholeType) {
  Fixture fx("dyn A + B");
  TokenStream input{fx.ctx().make_group(Delimiter::None, fx.tokens(), 9)};
  const TokenStream more = fx.lex_more("+ C");
  append(input, more);
  Cursor in(fx.ctx(), input);
  Result<Type> ty = read_type(in, TypeBounds::Deny);
  ASSERT_TRUE(ty) << ty.error().text();
  ASSERT_EQ(ty->tokens().size(), 1u);
  EXPECT_TRUE(ty->tokens().front().is_group(Delimiter::None));
  EXPECT_EQ(ty->tokens().front().span, 9u);
  EXPECT_EQ(in.position(), 1u);
}

// Without the group, `&dyn A + B` would end before the `+`. The group makes both bounds part of
// what the reference points to, so nothing is left.
TEST(InvisibleGroup, AfterAReferenceIsTheReferent) {
  Fixture fx("&");
  TokenStream input = fx.tokens();
  input.push_back(fx.ctx().make_group(Delimiter::None, fx.lex_more("dyn A + B"), kCallSite));
  Cursor in(fx.ctx(), input);
  Result<Type> ty = read_type(in);
  ASSERT_TRUE(ty) << ty.error().text();
  ASSERT_EQ(ty->tokens().size(), 2u) << "the `&` and the group it refers to";
  EXPECT_TRUE(ty->tokens()[1].is_group(Delimiter::None));
  EXPECT_TRUE(in.at_end());
}

// Both functions start from fresh cursors over the same trees and must stop at the comma before
// `rest`. The `->` within the angle brackets matters: its `>` must not be taken for the one
// closing `Vec<`.
TEST(SkipType, StopsWhereReadTypeStops) {
  Fixture fx("&'a mut Vec<fn(u8) -> u8>, rest");
  Cursor skipped(fx.ctx(), fx.tokens());
  ASSERT_TRUE(skip_type(skipped));
  Cursor read(fx.ctx(), fx.tokens());
  ASSERT_TRUE(read_type(read));
  EXPECT_EQ(skipped.position(), read.position());
}

TEST(PeekType, SeesEveryStart) {
  constexpr std::pair<std::string_view, bool> kCases[] = {
      {"u8", true},           {"&u8", true},  {"*const u8", true}, {"[u8]", true},
      {"(u8)", true},         {"!", true},    {"_", true},         {"<T>::X", true},
      {"::a", true},          {"fn()", true}, {"impl A", true},    {"dyn A", true},
      {"for<'a> fn()", true}, {"{}", false},  {"1", false},        {",", false},
      {"where", false},       {"", false},
  };
  for (const auto& [source, starts] : kCases) {
    Fixture fx(source);
    // All rows share one test, so the source is added to the message to tell which of them failed.
    EXPECT_EQ(peek_type(Cursor(fx.ctx(), fx.tokens())), starts) << source;
  }
}

// For example, `repeated("Vec<", "u8", ">", 2)` gives `Vec<Vec<u8>>`. An empty `close` makes a
// chain that nests only to the right, such as `&&u8`.
std::string repeated(std::string_view open, std::string_view middle, std::string_view close,
                     int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += open;
  text += middle;
  for (int i = 0; i < count; ++i) text += close;
  return text;
}

struct DeepCase {
  std::string_view name;
  // Owns its text, unlike the other tables' views, because `repeated` builds it at run time and a
  // view of that temporary would dangle.
  std::string source;
};

// By name: printed as raw bytes, the case's string would show its uninitialized buffer.
void PrintTo(const DeepCase& c, std::ostream* os) { *os << c.name; }

class DepthTest : public ::testing::TestWithParam<DeepCase> {};

// Every source is well formed and merely too deep, so the message must be the one about nesting,
// not a complaint about some token.
TEST_P(DepthTest, DeepNestingIsAnErrorNotACrash) {
  Fixture fx(GetParam().source);
  Cursor in(fx.ctx(), fx.tokens());
  Result<Type> ty = read_type(in);
  ASSERT_FALSE(ty);
  EXPECT_EQ(ty.error().text(), "syntax nested too deeply");
}

// The `impl ` in front of `ParenBounds` makes its parentheses wrap a bound instead of a type, and
// `Qualified` nests on the left: two levels would be `<<T>::X>::X`. References and pointers are
// refused at 20000 here but read at 1000 further down, so a chain has a bound too, somewhere in
// between.
INSTANTIATE_TEST_SUITE_P(
    Type, DepthTest,
    ::testing::Values(DeepCase{"References", repeated("&", "u8", "", 20000)},
                      DeepCase{"Pointers", repeated("*const ", "u8", "", 20000)},
                      DeepCase{"Parens", repeated("(", "u8", ")", 20000)},
                      DeepCase{"Slices", repeated("[", "u8", "]", 20000)},
                      DeepCase{"Generics", repeated("Vec<", "u8", ">", 20000)},
                      DeepCase{"FnOutputs", repeated("fn() -> ", "u8", "", 20000)},
                      DeepCase{"ParenBounds", "impl " + repeated("(", "A", ")", 20000)},
                      DeepCase{"Qualified", repeated("<", "T", ">::X", 20000)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DepthLimit, HandWrittenNestingReads) {
  Fixture fx(repeated("Vec<", "u8", ">", 60));
  Cursor in(fx.ctx(), fx.tokens());
  EXPECT_TRUE(read_type(in));
}

// What rustc takes reads whole: a chain of references or pointers nests nothing and costs
// no depth; groups and generics a level each, hundreds of them.
TEST(DepthLimit, WhatRustcTakesReads) {
  // `&*mut &&` holds four prefixes, so 250 repeats make a chain of 1000 like the others. The last
  // source puts such a chain inside 200 one-element tuples, where counting each `&` as a level
  // would add 1000 to the tuples' 200.
  for (const std::string& source :
       {repeated("&", "u8", "", 1000), repeated("&'a mut ", "[u8]", "", 1000),
        repeated("*const ", "u8", "", 1000), repeated("&*mut &&", "u8", "", 250),
        repeated("[", "u8", "; 1]", 200), repeated("Vec<&", "u8", ">", 200),
        repeated("(", repeated("&", "u8", "", 1000), ",)", 200)}) {
    Fixture fx(source);
    Cursor in(fx.ctx(), fx.tokens());
    Result<Type> ty = read_type(in);
    // Only the first 40 characters are shown, since these sources run to hundreds or thousands.
    EXPECT_TRUE(ty) << ty.error().text() << " in " << source.substr(0, 40) << "...";
    // Success alone would not prove a whole read, because `read_type` may stop early and still
    // succeed.
    EXPECT_TRUE(in.at_end());
  }
}

}  // namespace
}  // namespace quarn::syntax
