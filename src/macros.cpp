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
#include "token/memory.h"
#include "token/str.h"
#include "token/vec.h"
#include "token/wire_codec.h"

struct QuarnResult {
  quarn::Vec<QuarnWireOut> records;
  quarn::String text;
  bool panicked = false;
};

namespace quarn {
namespace {

constexpr StringView kMainFail = "The #[quarn::main] macro requires rt or rt-multi-thread.";
constexpr StringView kTestFail = "The #[quarn::test] macro requires rt or rt-multi-thread.";

// The failure attributes answer every use with their message at the attribute; the
// arguments and the item are never read.
Expansion fail_attribute(Context& ctx, StringView message) {
  Expansion expansion;
  Error::at(kCallSite, String(message)).to_compile_error(ctx, expansion.tokens);
  return expansion;
}

void set_panic(QuarnResult& result, StringView message) {
  result.records.clear();
  result.text.assign(message);
  result.panicked = true;
}

void run(const QuarnInput& input, QuarnResult& result) {
  HostGroupSource source(input.host, input.fetch);
  Context ctx(&source);
  TokenStream args;
  TokenStream item;
  decode_level(input.args, args);
  decode_level(input.item, item);
  if (input.macro_id > QUARN_SELECT_CLEAN_PATTERN) throw InternalError("unknown macro");
  Expansion expansion = expand(ctx, static_cast<QuarnMacro>(input.macro_id), args, std::move(item));
  if (expansion.panicked()) return set_panic(result, expansion.panic);
  encode_stream(ctx, expansion.tokens, result.records, result.text);
}

}  // namespace

Expansion expand(Context& ctx, QuarnMacro which, const TokenStream& args, TokenStream input) {
  switch (which) {
    case QUARN_MAIN:
      return Expansion{entry::main(ctx, args, std::move(input), true), {}};
    case QUARN_MAIN_RT:
      return Expansion{entry::main(ctx, args, std::move(input), false), {}};
    case QUARN_TEST:
      return Expansion{entry::test(ctx, args, std::move(input), true), {}};
    case QUARN_TEST_RT:
      return Expansion{entry::test(ctx, args, std::move(input), false), {}};
    case QUARN_MAIN_FAIL:
      return fail_attribute(ctx, kMainFail);
    case QUARN_TEST_FAIL:
      return fail_attribute(ctx, kTestFail);
    case QUARN_SELECT_DECLARE_OUTPUT_ENUM:
      return select::declare_output_enum(ctx, input);
    case QUARN_SELECT_CLEAN_PATTERN:
      return select::clean_pattern_macro(ctx, input);
    default:
      throw InternalError("this macro is not served");
  }
}

}  // namespace quarn

namespace {

// Turns what escaped an expansion into its panic message; null when even that fails.
QuarnResult* fail_with(QuarnResult* result, quarn::StringView what) {
  try {
    quarn::set_panic(*result, "quarn-macros internal error: " + what);
    return result;
  } catch (...) {
    quarn::destroy(result);
    return nullptr;
  }
}

}  // namespace

extern "C" QuarnResult* quarn_expand(const QuarnInput* input) {
  QuarnResult* result = quarn::make<QuarnResult>();
  if (result == nullptr) return nullptr;
  try {
    quarn::run(*input, *result);
  } catch (const quarn::InternalError& error) {
    return fail_with(result, error.what());
  } catch (const std::bad_alloc&) {
    result->records = {};
    result->text = quarn::String();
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

extern "C" void quarn_result_free(QuarnResult* result) { quarn::destroy(result); }
