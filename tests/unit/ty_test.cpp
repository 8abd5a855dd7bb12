// Types: every form with its kind, printing span for span, where a type stops, the errors,
// invisible groups, the depth limit.
#include "syntax/ty.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/fixture.h"
#include "syntax/token_readers.h"

namespace quarn::syntax {
namespace {

std::string_view kind_name(TypeKind kind) {
  switch (kind) {
    case TypeKind::Path:
      return "path";
    case TypeKind::Reference:
      return "reference";
    case TypeKind::Pointer:
      return "pointer";
    case TypeKind::Slice:
      return "slice";
    case TypeKind::Array:
      return "array";
    case TypeKind::Tuple:
      return "tuple";
    case TypeKind::Paren:
      return "paren";
    case TypeKind::BareFn:
      return "bare_fn";
    case TypeKind::ImplTrait:
      return "impl";
    case TypeKind::TraitObject:
      return "trait_object";
    case TypeKind::Never:
      return "never";
    case TypeKind::Infer:
      return "infer";
    case TypeKind::Macro:
      return "macro";
    case TypeKind::Group:
      return "group";
  }
  return "?";
}

struct TypeCase {
  std::string_view name;
  std::string_view source;
  std::string_view kind;
  std::string_view rest{};  // the source left after the type
  TypeBounds bounds = TypeBounds::Allow;
};

constexpr TypeCase kTypes[] = {
    {"Path", "std::collections::HashMap<K, V>", "path"},
    {"SelfType", "Self", "path"},
    {"AssociatedOfSelf", "Self::Item", "path"},
    {"GlobalPath", "::core::option::Option<u8>", "path"},
    {"Qualified", "<T as Iterator>::Item", "path"},
    {"QualifiedNested", "<<T as A>::B as C>::D", "path"},
    {"Reference", "&str", "reference"},
    {"ReferenceLifetimeMut", "&'a mut [u8]", "reference"},
    {"ReferenceToReference", "&&'static str", "reference"},
    {"ConstPointer", "*const u8", "pointer"},
    {"MutPointerToPointer", "*mut *const c_char", "pointer"},
    {"Slice", "[u8]", "slice"},
    {"Array", "[u8; 32]", "array"},
    {"ArrayExpressionLength", "[u8; N * size_of::<u64>()]", "array"},
    {"ArrayBlockLength", "[u8; { N + 1 }]", "array"},
    {"Unit", "()", "tuple"},
    {"OneTuple", "(u8,)", "tuple"},
    {"Tuple", "(u8, &str, Vec<T>)", "tuple"},
    {"TupleTrailingComma", "(u8, u16,)", "tuple"},
    {"Paren", "(u8)", "paren"},
    {"ParenBounds", "(dyn Fn() + Send)", "paren"},
    {"BareFn", "fn(u8) -> u8", "bare_fn"},
    {"BareFnUnit", "fn()", "bare_fn"},
    {"UnsafeExternFn", "unsafe extern \"C\" fn(*mut c_void)", "bare_fn"},
    {"ExternFnWithoutAbi", "extern fn()", "bare_fn"},
    {"ForFn", "for<'a> fn(&'a u8) -> &'a u8", "bare_fn"},
    {"BareFnNamedParams", "fn(x: u8, _: u16, #[attr] y: u32)", "bare_fn"},
    {"BareFnNamedParamsUnspaced", "fn(x:&u8, y:*const u8)", "bare_fn"},
    {"BareFnPathParam", "fn(a::B, C::D)", "bare_fn"},
    {"BareFnVariadic", "unsafe extern \"C\" fn(*const c_char, ...) -> c_int", "bare_fn"},
    {"BareFnReturnsBareFn", "fn() -> fn() -> u8", "bare_fn"},
    {"ImplTrait", "impl Iterator<Item = u8> + Send + 'static", "impl"},
    {"ImplFnTrait", "impl Fn(u8) -> u8", "impl"},
    {"ImplUseBound", "impl Sized + use<'a, T, Self>", "impl"},
    {"ImplMaybeSized", "impl ?Sized", "impl"},
    {"ImplForBound", "impl for<'a> Fn(&'a u8)", "impl"},
    {"ImplParenBound", "impl (Iterator<Item = u8>) + Send", "impl"},
    {"Dyn", "dyn Error + Send + Sync + 'static", "trait_object"},
    {"DynTrailingPlus", "dyn Error +", "trait_object"},
    {"DynLifetimeFirst", "dyn 'a + Trait", "trait_object"},
    {"BareTraitObject", "Error + Send", "trait_object"},
    {"ForTraitObject", "for<'a> Fn(&'a u8) + Send", "trait_object"},
    {"ParenTraitObject", "(Error) + Send", "trait_object"},
    {"Never", "!", "never"},
    {"Infer", "_", "infer"},
    {"Macro", "ty!(u8)", "macro"},
    {"PathMacro", "a::ty![u8]", "macro"},
    {"BraceMacro", "ty! { u8 }", "macro"},
    {"RefImplStopsBeforePlus", "&impl Trait + Send", "reference", "+ Send"},
    {"RefDynStopsBeforePlus", "&dyn Trait + Send", "reference", "+ Send"},
    {"PointerStopsBeforePlus", "*const A + B", "pointer", "+ B"},
    {"DenyStopsPathBeforePlus", "u8 + 1", "path", "+ 1", TypeBounds::Deny},
    {"DenyTakesOneImplBound", "impl A + B", "impl", "+ B", TypeBounds::Deny},
    {"DenyTakesOneDynBound", "dyn A + B", "trait_object", "+ B", TypeBounds::Deny},
    {"StopsAtComma", "Vec<u8>, u16", "path", ", u16"},
    {"StopsAtEquals", "u8 = 3", "path", "= 3"},
    {"StopsBeforeWhere", "T where T: Copy", "path", "where T: Copy"},
    {"StopsBeforeBody", "impl Future<Output = ()> { body }", "impl", "{ body }"},
    {"ClosesOneAngleOfAPair", "Vec<Vec<u8>>= x", "path", "= x"},
};

class TypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(TypeTest, ReadsTheKindAndPrintsTheTreesBack) {
  const TypeCase& c = GetParam();
  Fixture fx(c.source);
  Cursor in(fx.ctx(), fx.tokens());
  Result<Type> ty = read_type(in, c.bounds);
  ASSERT_TRUE(ty) << ty.error().text() << " at `" << fx.text_of(ty.error().start()) << "`";
  EXPECT_EQ(kind_name(ty->kind()), c.kind);
  EXPECT_TRUE(same_tokens(fx.ctx(), in.rest(), c.rest));
  TokenStream read = fx.tokens();
  read.truncate(in.position());
  TokenStream out;
  ty->print(out);
  EXPECT_EQ(fx.span_texts_deep(out), fx.span_texts_deep(read));
}

INSTANTIATE_TEST_SUITE_P(Type, TypeTest, ::testing::ValuesIn(kTypes),
                         [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
  std::string_view name;
  std::string_view source;
  std::string_view message;
  std::string_view points_at;
};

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

class TypeErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(TypeErrorTest, ReportsMessageAtToken) {
  const ErrorCase& c = GetParam();
  Fixture fx(c.source);
  Cursor in(fx.ctx(), fx.tokens());
  Result<Type> ty = read_type(in);
  Result<void> end = ty ? expect_end(in) : Result<void>(ty.error());
  ASSERT_FALSE(end) << "read without error: " << c.source;
  EXPECT_EQ(end.error().text(), c.message);
  EXPECT_EQ(fx.text_of(end.error().start()), c.points_at);
}

INSTANTIATE_TEST_SUITE_P(Type, TypeErrorTest, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InvisibleGroup, IsOneWholeType) {
  Fixture fx("dyn A + B");
  TokenStream input{fx.ctx().make_group(Delimiter::None, fx.tokens(), 9)};
  const TokenStream more = fx.lex_more("+ C");
  append(input, more);
  Cursor in(fx.ctx(), input);
  Result<Type> ty = read_type(in, TypeBounds::Deny);
  ASSERT_TRUE(ty) << ty.error().text();
  EXPECT_EQ(ty->kind(), TypeKind::Group);
  ASSERT_EQ(ty->tokens().size(), 1u);
  EXPECT_TRUE(ty->tokens().front().is_group(Delimiter::None));
  EXPECT_EQ(ty->tokens().front().span, 9u);
  EXPECT_EQ(in.position(), 1u);
}

TEST(InvisibleGroup, AfterAReferenceIsTheReferent) {
  Fixture fx("&");
  TokenStream input = fx.tokens();
  input.push_back(fx.ctx().make_group(Delimiter::None, fx.lex_more("dyn A + B"), kCallSite));
  Cursor in(fx.ctx(), input);
  Result<Type> ty = read_type(in);
  ASSERT_TRUE(ty) << ty.error().text();
  EXPECT_EQ(ty->kind(), TypeKind::Reference);
  EXPECT_TRUE(in.at_end());
}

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
    EXPECT_EQ(peek_type(Cursor(fx.ctx(), fx.tokens())), starts) << source;
  }
}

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
  std::string source;
};

// By name: printed as raw bytes, the case's string would show its uninitialized buffer.
void PrintTo(const DeepCase& c, std::ostream* os) { *os << c.name; }

class DepthTest : public ::testing::TestWithParam<DeepCase> {};

TEST_P(DepthTest, DeepNestingIsAnErrorNotACrash) {
  Fixture fx(GetParam().source);
  Cursor in(fx.ctx(), fx.tokens());
  Result<Type> ty = read_type(in);
  ASSERT_FALSE(ty);
  EXPECT_EQ(ty.error().text(), "syntax nested too deeply");
}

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

}  // namespace
}  // namespace quarn::syntax
