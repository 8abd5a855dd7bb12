// The C entry point: dispatch by macro, and nothing but a result ever leaves it: a failed
// expansion (see Context), out of memory wherever that happened, becomes a panic.
#include "macros.h"

#include <utility>

#include "base/memory.h"
#include "base/str.h"
#include "base/vec.h"
#include "diag/error.h"
#include "entry/driver.h"
#include "entry/messages.h"
#include "select/clean_pattern.h"
#include "select/output_enum.h"
#include "token/internal_messages.h"
#include "wire.h"
#include "wire_codec.h"

// What one expansion hands to the host, which must release it with `quarn_result_free`. `text` has
// two uses: with `panicked` set it is the panic's message, otherwise it is the text
// `encode_stream` wrote along with the records.
struct QuarnResult {
  quarn::Vec<QuarnWireOut> records;
  quarn::String text;
  bool panicked = false;
};

namespace quarn {
namespace {

// The failure attributes answer every use with their message at the attribute; the
// arguments and the item are never read.
Expansion fail_attribute(Context& ctx, StringView message) {
  // The error becomes tokens, and `panic` stays empty, so this counts as a successful expansion
  // and the user sees a compile error instead of a panic.
  Expansion expansion;
  Error::at(kCallSite, String::of_static(message)).to_compile_error(ctx, expansion.tokens);
  return expansion;
}

// The seam numbers the macros as the core does.
static_assert(static_cast<uint32_t>(Macro::Main) == QUARN_MAIN);
// `run` casts the host's number straight to `Macro`, so a renumbering on one side alone has to
// stop the build here.
static_assert(static_cast<uint32_t>(Macro::MainRt) == QUARN_MAIN_RT);
static_assert(static_cast<uint32_t>(Macro::Test) == QUARN_TEST);
static_assert(static_cast<uint32_t>(Macro::TestRt) == QUARN_TEST_RT);
static_assert(static_cast<uint32_t>(Macro::MainFail) == QUARN_MAIN_FAIL);
static_assert(static_cast<uint32_t>(Macro::TestFail) == QUARN_TEST_FAIL);
static_assert(static_cast<uint32_t>(Macro::SelectDeclareOutputEnum) ==
              QUARN_SELECT_DECLARE_OUTPUT_ENUM);
static_assert(static_cast<uint32_t>(Macro::SelectCleanPattern) == QUARN_SELECT_CLEAN_PATTERN);

void run(const QuarnInput& input, Context& ctx, QuarnResult& result) {
  TokenStream args;
  TokenStream item;
  if (const StringView fault = decode_level(input.args, args); !fault.empty()) {
    return ctx.fail(fault);
  }
  if (const StringView fault = decode_level(input.item, item); !fault.empty()) {
    return ctx.fail(fault);
  }
  if (ctx.failed()) return;  // no use expanding half an input
  if (input.macro_id > QUARN_SELECT_CLEAN_PATTERN) return ctx.fail(internal_msg::kUnknownMacro);
  Expansion expansion = expand(ctx, static_cast<Macro>(input.macro_id), args, std::move(item));
  if (ctx.failed()) return;
  if (expansion.panicked()) {
    result.text = std::move(expansion.panic);
    result.panicked = true;
    return;
  }
  encode_stream(ctx, expansion.tokens, result.records, result.text);
}

// A failed expansion's panic. Out of memory, or with no memory left for the message, it has
// an empty message, which the shell words.
void set_failure(const Context& ctx, QuarnResult& result) {
  // Encoding may have got partway, and a panic must not carry records.
  result.records = Vec<QuarnWireOut>();
  result.text = String();
  result.panicked = true;
  if (ctx.ran_out_of_memory()) return;
  result.text = internal_msg::kPrefix + ctx.failure();
  // Joining the prefix and the reason may itself run out of memory; a fresh empty string then
  // stands in for the damaged one.
  if (result.text.lost()) result.text = String();
}

}  // namespace

// Only the main and test macros read `args`; the `Rt` variants differ from them just in allowing
// the current-thread flavor alone. The empty second member of their results is the panic text, so
// they report user errors through their tokens.
Expansion expand(Context& ctx, Macro which, const TokenStream& args, TokenStream input) {
  switch (which) {
    case Macro::Main:
      return Expansion{entry::main(ctx, args, std::move(input), entry::Flavors::Both), {}};
    case Macro::MainRt:
      return Expansion{entry::main(ctx, args, std::move(input), entry::Flavors::CurrentThreadOnly),
                       {}};
    case Macro::Test:
      return Expansion{entry::test(ctx, args, std::move(input), entry::Flavors::Both), {}};
    case Macro::TestRt:
      return Expansion{entry::test(ctx, args, std::move(input), entry::Flavors::CurrentThreadOnly),
                       {}};
    case Macro::MainFail:
      return fail_attribute(ctx, msg::kMainFail);
    case Macro::TestFail:
      return fail_attribute(ctx, msg::kTestFail);
    case Macro::SelectDeclareOutputEnum:
      return select::declare_output_enum(ctx, input);
    case Macro::SelectCleanPattern:
      return select::clean_pattern_macro(ctx, input);
    default:
      ctx.fail(internal_msg::kMacroNotServed);
      return Expansion{};
  }
}

}  // namespace quarn

extern "C" QuarnResult* quarn_expand(const QuarnInput* input) {
  QuarnResult* result = quarn::make<QuarnResult>();
  if (result == nullptr) return nullptr;
  quarn::HostGroupSource host(input->host, input->fetch, input->ask_body);
  const quarn::GroupSource source = host.source();
  quarn::Context ctx(&source);
  quarn::run(*input, ctx, *result);
  if (ctx.failed()) quarn::set_failure(ctx, *result);
  return result;
}

// Copies nothing: `records` and `text` point into `result` and are valid only until it is freed.
// Read the text by `text_len`, since no terminator is promised.
extern "C" void quarn_result_view(const QuarnResult* result, QuarnOutput* out) {
  out->records = result->records.data();
  out->len = result->records.size();
  out->text = reinterpret_cast<const uint8_t*>(result->text.data());
  out->text_len = result->text.size();
  out->panicked = result->panicked ? 1 : 0;
}

// Pairs with the `make` in `quarn_expand`. It also ends every view taken from this result.
extern "C" void quarn_result_free(QuarnResult* result) { quarn::destroy(result); }
