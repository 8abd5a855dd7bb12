// Function signatures: real-world shapes read and print back span for span; the parts callers
// use; clearing `async`; the errors.
#include "syntax/signature.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/error_case.h"
#include "support/fixture.h"

namespace quarn::syntax {
namespace {

// Signature::print appends to a stream its caller supplies, so this gives each call a fresh one
// and hands back the result as a value to compare.
TokenStream printed(const Signature& sig) {
  TokenStream out;
  sig.print(out);
  return out;
}

// Both views point at string literals, which last for the whole program, so the table can be
// constexpr and the test library may copy rows freely. `name` ends up in the test's full name,
// where gtest takes only letters, digits and underscores, and it must not occur twice in the
// table.
struct SignatureCase {
  std::string_view name;
  std::string_view source;
};

// Signatures as they are written in real code, each of which must read whole and print back
// unchanged.
constexpr SignatureCase kRealWorld[] = {
    {"Plain", "fn main()"},
    {"Async", "async fn main()"},
    {"PubCrateStyleReturn", "fn run(config: Config) -> Result<(), Box<dyn std::error::Error>>"},
    {"Generic", "fn largest<T: PartialOrd + Copy>(list: &[T]) -> T"},
    {"Lifetimes", "fn longest<'a, 'b: 'a>(x: &'a str, y: &'b str) -> &'a str"},
    {"WhereClause",
     "fn spawn<F, T>(f: F) -> JoinHandle<T> where F: FnOnce() -> T + Send + 'static, T: Send + "
     "'static,"},
    {"ImplTraitReturn", "fn evens(v: &[u32]) -> impl Iterator<Item = &u32> + '_"},
    {"ImplTraitArgument", "async fn serve(listener: impl Into<TcpListener>, n: usize)"},
    {"UnsafeExternC", "unsafe extern \"C\" fn callback(data: *mut c_void, len: usize) -> i32"},
    {"ExternWithoutAbi", "extern fn old_style(x: u8)"},
    {"RawAbi", "extern r\"system\" fn window_proc(hwnd: HWND)"},
    {"ConstFn", "const fn new() -> Self"},
    {"ConstUnsafe", "const unsafe fn from_raw_parts(ptr: *const u8, len: usize) -> &'static [u8]"},
    {"AsyncUnsafe",
     "async unsafe fn read_at(&self, buf: &mut [u8], offset: u64) -> io::Result<usize>"},
    {"RawName", "fn r#match(r#type: u8)"},
    {"Receivers", "fn get(&self)"},
    {"MutReceiver", "fn push(&mut self, value: T)"},
    {"LifetimeReceiver", "fn iter<'a>(&'a self) -> Iter<'a, T>"},
    {"LifetimeMutReceiver", "fn split(&'a mut self) -> (&'a mut [T], &'a mut [T])"},
    {"OwnedReceiver", "fn into_inner(self) -> T"},
    {"MutOwnedReceiver", "fn finish(mut self) -> Vec<u8>"},
    {"TypedReceiver", "fn poll(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Self::Output>"},
    {"MutTypedReceiver", "fn consume(mut self: Box<Self>)"},
    {"TuplePattern", "fn add((a, b): (i32, i32)) -> i32"},
    {"StructPattern", "fn norm(Point { x, y }: Point) -> f64"},
    {"RefPattern", "fn first(&(a, _): &(u8, u8)) -> u8"},
    {"WildcardParam", "fn ignore(_: u8, _unused: &str)"},
    {"MutParam", "fn fill(mut buf: Vec<u8>, n: usize)"},
    {"AttributedParam", "fn handler(#[cfg(feature = \"x\")] x: u8, #[allow(unused)] y: u8)"},
    {"TrailingComma", "fn long(a: u8, b: u16,)"},
    {"Unspaced", "fn tight<'a:'b,T:Clone>(x:&'a T,y:*const u8)->&'b T"},
    {"Variadic", "unsafe extern \"C\" fn printf(format: *const c_char, ...) -> c_int"},
    {"NamedVariadic", "unsafe extern \"C\" fn logv(level: c_int, args: ...)"},
    {"ConstGeneric", "fn zeros<const N: usize>() -> [u8; N]"},
    {"ConstGenericDefault", "fn chunk<T, const N: usize = 4>(v: &[T]) -> [T; N]"},
    {"TypeDefault", "fn with_hasher<S = RandomState>(s: S)"},
    {"HigherRanked", "fn apply<F>(f: F) where for<'a> F: Fn(&'a str) -> &'a str"},
    {"FnPointerParam", "fn call(f: unsafe extern \"C\" fn(i32) -> i32, g: for<'a> fn(&'a u8))"},
    {"DynReturn", "fn boxed() -> Box<dyn Fn(u8) -> u8 + Send + Sync + 'static>"},
    {"NeverReturn", "fn exit(code: i32) -> !"},
    {"QualifiedPath", "fn get<I: Iterator>(it: I) -> Option<<I as Iterator>::Item>"},
    {"Turbofish", "fn parse(s: &str) -> Result<u64, <u64 as FromStr>::Err>"},
    {"ArrayAndSlice", "fn sum(a: [u8; 4 * 2], b: &[[u8; 3]]) -> u64"},
    {"Tuples", "fn pair() -> ((), (u8,), (u8, u16))"},
    {"RawPointers", "fn raw(p: *const u8, q: *mut *mut T)"},
    {"MacroType", "fn mac(x: ty!(u8)) -> ty![u16]"},
    {"AsyncTest", "async fn it_works() -> Result<(), Box<dyn std::error::Error + Send + Sync>>"},
    {"GenericAsyncWhere",
     "async fn retry<F, Fut, T, E>(mut f: F, tries: usize) -> Result<T, E> where F: FnMut() "
     "-> Fut, Fut: Future<Output = Result<T, E>>"},
    {"MaybeSized", "fn show<T: ?Sized + Display>(t: &T)"},
    {"UseBound", "fn capture<'a, T>(x: &'a T) -> impl Sized + use<'a, T>"},
    {"AssociatedConstraint", "fn sorted<I: IntoIterator<Item: Ord>>(i: I) -> Vec<I::Item>"},
    {"GenericAssociated", "fn lend<L>(l: L) where L: for<'a> Lender<Item<'a> = &'a u8>"},
};

// The two TEST_P bodies below share this suite, so a row added to kRealWorld is read twice: once
// as lexed, and once with its lifetimes wrapped in invisible groups.
class RealWorldTest : public ::testing::TestWithParam<SignatureCase> {};

// Two comparisons are needed because each is blind to what the other sees. same_tokens compares
// kinds, texts, spacing and delimiters but no spans; span_texts_deep compares only the source text
// each span stands for.
TEST_P(RealWorldTest, ReadsWholeAndPrintsBackSpanForSpan) {
  const SignatureCase& c = GetParam();
  Fixture fx(c.source);
  Cursor in(fx.ctx(), fx.tokens());
  Result<Signature> sig = read_signature(in);
  // This has to be an ASSERT, since the lines below dereference `sig`. The message adds the source
  // text under the error's start, which tells where in a long signature the reader gave up.
  ASSERT_TRUE(sig) << sig.error().text() << " at `" << fx.text_of(sig.error().start()) << "`";
  // A reader that stops early can still return a signature, for instance one without its where
  // clause, so success alone does not show that the whole source was read.
  EXPECT_TRUE(in.at_end()) << "stopped at `" << fx.text_of(in.span()) << "`";
  const TokenStream out = printed(*sig);
  EXPECT_TRUE(same_tokens(fx.ctx(), out, c.source));
  // A token printed with the call site's span instead of its own would pass the check above, but
  // shows here as `<call site>` where its source text is expected.
  EXPECT_EQ(fx.span_texts_deep(out), fx.span_texts_deep(fx.tokens()));
}

// `trees` with every lifetime in an invisible group, as a macro passes `$l:lifetime` on.
TokenStream lifetimes_as_fragments(Context& ctx, const TokenStream& trees) {
  TokenStream out;
  for (size_t i = 0; i < trees.size(); ++i) {
    const TokenTree& tree = trees[i];
    if (tree.is_group()) {
      // Groups are rebuilt from the inside out, so lifetimes within parentheses, as in `(&'a
      // self)`, are wrapped as well as those at the top level.
      out.push_back(ctx.regroup(tree, lifetimes_as_fragments(ctx, ctx.contents(tree))));
    } else if (tree.is_punct('\'') && i + 1 < trees.size()) {
      // A lifetime comes as two trees, the `'` and then its name, and both go into one group
      // without delimiters. The group takes the span of the `'`. The `i + 1` test above keeps the
      // read of the second tree inside the stream.
      TokenTree group = ctx.make_group(Delimiter::None, TokenStream{tree, trees[i + 1]}, tree.span);
      out.push_back(group);
      // Steps over the name that has just gone into the group; without this it would be pushed a
      // second time as a tree of its own.
      ++i;
    } else {
      out.push_back(tree);
    }
  }
  return out;
}

// What is expected here is the rewritten input, not the source text: source cannot write an
// invisible group, so the comparison is made with same_trees against trees built by hand.
TEST_P(RealWorldTest, ReadsTheSameWithItsLifetimesAsFragments) {
  const SignatureCase& c = GetParam();
  Fixture fx(c.source);
  const TokenStream input = lifetimes_as_fragments(fx.ctx(), fx.tokens());
  Cursor in(fx.ctx(), input);
  Result<Signature> sig = read_signature(in);
  ASSERT_TRUE(sig) << sig.error().text() << " at `" << fx.text_of(sig.error().start()) << "`";
  EXPECT_TRUE(in.at_end()) << "stopped at `" << fx.text_of(in.span()) << "`";
  const TokenStream out = printed(*sig);
  // Both sides live in the fixture's context, hence the same context twice. As kinds and
  // delimiters must agree, a lifetime's group has to come back as a group; printing only its `'`
  // and name would fail.
  EXPECT_TRUE(same_trees(fx.ctx(), out, fx.ctx(), input));
  // A wrapped lifetime adds three entries in a row: the group's own, then those of the `'` and the
  // name inside it. The group's span must therefore survive along with the inner ones.
  EXPECT_EQ(fx.span_texts_deep(out), fx.span_texts_deep(input));
}

// The lambda replaces gtest's default numbering with the row's name, so a failure reads
// `Signature/RealWorldTest.ReadsWholeAndPrintsBackSpanForSpan/WhereClause` and can be picked out
// with a filter.
INSTANTIATE_TEST_SUITE_P(Signature, RealWorldTest, ::testing::ValuesIn(kRealWorld),
                         [](const auto& info) { return std::string(info.param.name); });

// Reads one signature from the fixture and checks that nothing is left over. An error is passed
// on, not reported here, so each caller asserts on the result before it touches a part.
Result<Signature> read_all(Fixture& fx) {
  Cursor in(fx.ctx(), fx.tokens());
  Result<Signature> sig = read_signature(in);
  // After a failed read the cursor may stand anywhere, so its position counts only when a
  // signature came back. ASSERT macros return void and cannot be used in a function that returns a
  // value, hence EXPECT.
  EXPECT_TRUE(!sig || in.at_end()) << "stopped at `" << fx.text_of(in.span()) << "`";
  return sig;
}

// The source has a second qualifier, a return type and a where clause, so that clearing one
// keyword can be seen to leave the parts on both sides of the name alone.
TEST(ClearAsync, PrintsEverythingButAsync) {
  Fixture fx("async unsafe fn run(x: u8) -> u8 where u8: Copy");
  Result<Signature> sig = read_all(fx);
  ASSERT_TRUE(sig) << sig.error().text();
  ASSERT_TRUE(sig->is_async());
  sig->clear_async();
  EXPECT_FALSE(sig->is_async());
  const TokenStream out = printed(*sig);
  EXPECT_TRUE(same_tokens(fx.ctx(), out, "unsafe fn run(x: u8) -> u8 where u8: Copy"));
  std::vector<std::string> expected = fx.span_texts_deep(fx.tokens());
  // `async` is the first tree of the source, so its span text is the first entry in pre-order.
  // Dropping that entry leaves what the printed signature must still carry, in the same order.
  expected.erase(expected.begin());
  EXPECT_EQ(fx.span_texts_deep(out), expected);
}

// One source fills every optional qualifier, so each can be dereferenced below. Single tokens are
// checked through their spans, which shows that a part was taken from its own place in the source;
// runs of tokens are compared as trees.
TEST(Parts, QualifiersNameParamsAndReturnType) {
  Fixture fx("const async unsafe extern \"C\" fn r#try<T>(&self, v: T) -> Option<T>");
  Result<Signature> sig = read_all(fx);
  ASSERT_TRUE(sig) << sig.error().text();
  EXPECT_EQ(fx.text_of(sig->const_kw->span), "const");
  EXPECT_EQ(fx.text_of(sig->async_kw->span), "async");
  EXPECT_EQ(fx.text_of(sig->unsafe_kw->span), "unsafe");
  EXPECT_EQ(fx.text_of(sig->abi->extern_kw.span), "extern");
  EXPECT_EQ(fx.text_of(sig->abi->name->span), "\"C\"");
  EXPECT_EQ(fx.text_of(sig->fn_kw.span), "fn");
  // The name's span covers the `r#` prefix as well, while rawness is also available as a flag.
  EXPECT_EQ(fx.text_of(sig->name.span), "r#try");
  EXPECT_TRUE(sig->name.raw());
  // The generic parameters keep their angle brackets.
  EXPECT_TRUE(same_tokens(fx.ctx(), sig->generics.params, "<T>"));
  // The span of the parentheses is that of the whole group, so its text runs from `(` to `)` with
  // everything between them.
  EXPECT_EQ(fx.text_of(sig->parens.span), "(&self, v: T)");
  ASSERT_EQ(sig->params.size(), 2u);
  EXPECT_EQ(sig->params[0].kind, ParamKind::Receiver);
  // A parameter's tokens stop short of the comma that separates it from the next, here between
  // `&self` and `v: T`.
  EXPECT_TRUE(same_tokens(fx.ctx(), sig->params[0].tokens, "&self"));
  EXPECT_EQ(sig->params[1].kind, ParamKind::Typed);
  EXPECT_TRUE(same_tokens(fx.ctx(), sig->params[1].tokens, "v: T"));
  ASSERT_TRUE(sig->return_type_tokens());
  EXPECT_TRUE(same_tokens(fx.ctx(), *sig->return_type_tokens(), "Option<T>"));
  // The return type starts after the `->`. Its spans are compared too, since tokens of the right
  // shape with other spans would pass the line above.
  EXPECT_EQ(fx.span_texts(*sig->return_type_tokens()),
            (std::vector<std::string>{"Option", "<", "T", ">"}));
}

TEST(Parts, NoParamsNoReturnType) {
  Fixture fx("fn main()");
  Result<Signature> sig = read_all(fx);
  ASSERT_TRUE(sig);
  EXPECT_FALSE(sig->has_params());
  EXPECT_FALSE(sig->return_type_tokens());
  EXPECT_FALSE(sig->is_async());
  EXPECT_FALSE(sig->abi);
}

// `mut self: Pin<&mut Self>` has the name, colon and type of an ordinary parameter but still
// counts as a Receiver. Its tokens keep the `mut` and the full type.
TEST(Parts, TypedReceiverKeepsItsType) {
  Fixture fx("fn poll(mut self: Pin<&mut Self>)");
  Result<Signature> sig = read_all(fx);
  ASSERT_TRUE(sig);
  ASSERT_EQ(sig->params.size(), 1u);
  EXPECT_EQ(sig->params[0].kind, ParamKind::Receiver);
  EXPECT_TRUE(same_tokens(fx.ctx(), sig->params[0].tokens, "mut self: Pin<&mut Self>"));
}

// The `...` takes an entry in `params` like any parameter, with a kind of its own, and the
// attribute before it is part of its tokens.
TEST(Parts, VariadicIsTheLastParam) {
  Fixture fx("unsafe extern \"C\" fn f(#[a] n: i32, #[b] ...)");
  Result<Signature> sig = read_all(fx);
  ASSERT_TRUE(sig);
  ASSERT_EQ(sig->params.size(), 2u);
  EXPECT_EQ(sig->params[1].kind, ParamKind::Variadic);
  EXPECT_TRUE(same_tokens(fx.ctx(), sig->params[1].tokens, "#[b] ..."));
}

// Each attribute stands after the comma that ends the parameter before it, so `#[cfg(b)]` must
// open the tokens of the second parameter and not trail those of the first.
TEST(Parts, AttributesBelongToTheirParam) {
  Fixture fx("fn f(#[cfg(a)] x: u8, #[cfg(b)] y: u8)");
  Result<Signature> sig = read_all(fx);
  ASSERT_TRUE(sig);
  EXPECT_TRUE(same_tokens(fx.ctx(), sig->params[1].tokens, "#[cfg(b)] y: u8"));
}

// The last column follows from how spans are made. Punctuation has one span per character, so an
// error at `->` points at `-` and one at `...` at `.`. Input that runs out at the top level points
// at the call site, but inside parentheses at the closing one: `fn f(x)` reports its missing `:`
// at `)`.
constexpr ErrorCase kErrors[] = {
    {"NoFn", "struct S;", "expected `fn`", "struct"},
    {"QualifiersOutOfOrder", "unsafe async fn f()", "expected `fn`", "async"},
    {"Empty", "", "unexpected end of input, expected `fn`", "<call site>"},
    {"KeywordName", "fn match()", "expected identifier, found keyword `match`", "match"},
    {"NoName", "fn ()", "expected identifier", "()"},
    {"NoParens", "fn f -> u8", "expected `(`", "-"},
    {"NoParensAtEnd", "fn f", "unexpected end of input, expected `(`", "<call site>"},
    {"BracketsForParens", "fn f[]", "expected `(`", "[]"},
    {"ParamWithoutType", "fn f(x)", "unexpected end of input, expected `:`", ")"},
    {"ParamWithoutColon", "fn f(x u8)", "expected `:`", "u8"},
    {"ParamsWithoutComma", "fn f(x: u8 y: u8)", "expected `,`", "y"},
    {"BadType", "fn f(x: 1)", "expected a type", "1"},
    {"TopLevelAlternatives", "fn f(A | B: u8)", "expected `:`", "|"},
    {"SelfNotFirst", "fn f(x: u8, &self)", "unexpected `self` parameter in function", "&"},
    {"OwnedSelfNotFirst", "fn f(x: u8, self)", "unexpected `self` parameter in function", "self"},
    {"VariadicNotLast", "fn f(..., x: u8)",
     "`...` must be the last argument of a C-variadic "
     "function",
     "."},
    {"ReturnWithoutType", "fn f() ->", "unexpected end of input, expected a type", "<call site>"},
    {"BadGenerics", "fn f<1>()", "expected one of: lifetime, identifier, `const`", "1"},
    {"BadWhere", "fn f() where T Copy {}", "expected `:`", "Copy"},
};

// The subclass gives this family its own suite name, so its table is instantiated apart from those
// of other families that share ErrorCaseTest.
class SignatureErrorTest : public ErrorCaseTest {};

TEST_P(SignatureErrorTest, ReportsMessageAtToken) {
  // The lambda hands back the reader's whole Result, because expect_error needs both the failure
  // and its error. Where the cursor stopped is not checked, as reading is meant to fail part of
  // the way.
  expect_error([](Fixture& fx) {
    Cursor in(fx.ctx(), fx.tokens());
    return read_signature(in);
  });
}

INSTANTIATE_TEST_SUITE_P(Signature, SignatureErrorTest, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quarn::syntax
