// The C entry point: dispatch by macro, and nothing but a result ever leaves it.
#include "macros.h"

#include <exception>
#include <new>
#include <utility>

#include "entry/driver.h"
#include "select/clean_pattern.h"
#include "select/output_enum.h"
#include "token/error.h"
#include "token/internal_error.h"
#include "token/vec.h"
#include "wire.h"
#include "wire_codec.h"

struct QuarnResult {
  quarn::Vec<QuarnWireOut> records;
  std::string text;
  bool panicked = false;
};

namespace quarn {
namespace {

constexpr std::string_view kMainFail = "The #[quarn::main] macro requires rt or rt-multi-thread.";
constexpr std::string_view kTestFail = "The #[quarn::test] macro requires rt or rt-multi-thread.";

// The failure attributes answer every use with their message at the attribute; the
// arguments and the item are never read.
Expansion fail_attribute(Context& ctx, std::string_view message) {
  Expansion expansion;
  Error::at(kCallSite, std::string(message)).to_compile_error(ctx, expansion.tokens);
  return expansion;
}

void set_panic(QuarnResult& result, std::string_view message) {
  result.records.clear();
  result.text.assign(message);
  result.panicked = true;
}

// The seam numbers the macros as the core does.
static_assert(static_cast<uint32_t>(Macro::Main) == QUARN_MAIN);
static_assert(static_cast<uint32_t>(Macro::MainRt) == QUARN_MAIN_RT);
static_assert(static_cast<uint32_t>(Macro::Test) == QUARN_TEST);
static_assert(static_cast<uint32_t>(Macro::TestRt) == QUARN_TEST_RT);
static_assert(static_cast<uint32_t>(Macro::MainFail) == QUARN_MAIN_FAIL);
static_assert(static_cast<uint32_t>(Macro::TestFail) == QUARN_TEST_FAIL);
static_assert(static_cast<uint32_t>(Macro::SelectDeclareOutputEnum) ==
              QUARN_SELECT_DECLARE_OUTPUT_ENUM);
static_assert(static_cast<uint32_t>(Macro::SelectCleanPattern) == QUARN_SELECT_CLEAN_PATTERN);

void run(const QuarnInput& input, QuarnResult& result) {
  HostGroupSource source(input.host, input.fetch);
  Context ctx(&source);
  TokenStream args;
  TokenStream item;
  decode_level(input.args, args);
  decode_level(input.item, item);
  if (input.macro_id > QUARN_SELECT_CLEAN_PATTERN) throw InternalError("unknown macro");
  Expansion expansion = expand(ctx, static_cast<Macro>(input.macro_id), args, std::move(item));
  if (expansion.panicked()) return set_panic(result, expansion.panic);
  encode_stream(ctx, expansion.tokens, result.records, result.text);
}

}  // namespace

Expansion expand(Context& ctx, Macro which, const TokenStream& args, TokenStream input) {
  switch (which) {
    case Macro::Main:
      return Expansion{entry::main(ctx, args, std::move(input), true), {}};
    case Macro::MainRt:
      return Expansion{entry::main(ctx, args, std::move(input), false), {}};
    case Macro::Test:
      return Expansion{entry::test(ctx, args, std::move(input), true), {}};
    case Macro::TestRt:
      return Expansion{entry::test(ctx, args, std::move(input), false), {}};
    case Macro::MainFail:
      return fail_attribute(ctx, kMainFail);
    case Macro::TestFail:
      return fail_attribute(ctx, kTestFail);
    case Macro::SelectDeclareOutputEnum:
      return select::declare_output_enum(ctx, input);
    case Macro::SelectCleanPattern:
      return select::clean_pattern_macro(ctx, input);
    default:
      throw InternalError("this macro is not served");
  }
}

}  // namespace quarn

namespace {

// Turns what escaped an expansion into its panic message; null when even that fails.
QuarnResult* fail_with(QuarnResult* result, std::string_view what) {
  try {
    quarn::set_panic(*result, "quarn-macros internal error: " + std::string(what));
    return result;
  } catch (...) {
    delete result;
    return nullptr;
  }
}

}  // namespace

extern "C" QuarnResult* quarn_expand(const QuarnInput* input) {
  QuarnResult* result = new (std::nothrow) QuarnResult;
  if (result == nullptr) return nullptr;
  try {
    quarn::run(*input, *result);
  } catch (const quarn::InternalError& error) {
    return fail_with(result, error.what());
  } catch (const std::bad_alloc&) {
    result->records = {};
    result->text.clear();
    result->text.shrink_to_fit();
    result->panicked = true;  // an empty message: the shell reports it as out of memory
  } catch (const std::exception& error) {
    return fail_with(result, error.what());
  } catch (...) {
    return fail_with(result, "an unknown exception");
  }
  return result;
}

extern "C" void quarn_result_view(const QuarnResult* result, QuarnOutput* out) {
  out->records = result->records.data();
  out->len = result->records.size();
  out->text = reinterpret_cast<const uint8_t*>(result->text.data());
  out->text_len = result->text.size();
  out->panicked = result->panicked ? 1 : 0;
}

extern "C" void quarn_result_free(QuarnResult* result) { delete result; }
