// The option enumerations and the literal readers.
#include "entry/option_values.h"

#include "entry/messages.h"
#include "syntax/messages.h"

namespace quarn::entry {
namespace {

std::string fill_value(std::string_view message, std::string_view value) {
  return msg::fill(message, "{value}", value);
}

}  // namespace

Choice<RuntimeFlavor> RuntimeFlavor::from_str(std::string_view text) {
  if (text == "current_thread") return Choice<RuntimeFlavor>::of(CurrentThread);
  if (text == "multi_thread") return Choice<RuntimeFlavor>::of(MultiThread);
  if (text == "single_thread") {
    return Choice<RuntimeFlavor>::refused(std::string(msg::kSingleThreadFlavor));
  }
  if (text == "basic_scheduler") {
    return Choice<RuntimeFlavor>::refused(std::string(msg::kBasicSchedulerFlavor));
  }
  if (text == "threaded_scheduler") {
    return Choice<RuntimeFlavor>::refused(std::string(msg::kThreadedSchedulerFlavor));
  }
  return Choice<RuntimeFlavor>::refused(fill_value(msg::kNoSuchFlavor, text));
}

Choice<UnhandledPanic> UnhandledPanic::from_str(std::string_view text) {
  if (text == "ignore") return Choice<UnhandledPanic>::of(Ignore);
  if (text == "shutdown_runtime") return Choice<UnhandledPanic>::of(ShutdownRuntime);
  return Choice<UnhandledPanic>::refused(fill_value(msg::kNoSuchUnhandledPanic, text));
}

TokenStream UnhandledPanic::into_tokens(const TokenStream& crate_path) const {
  TokenStream out = crate_path;
  push_path_sep(out, kCallSite);
  out.push_back(Context::ident("runtime", kCallSite));
  push_path_sep(out, kCallSite);
  out.push_back(Context::ident("UnhandledPanic", kCallSite));
  push_path_sep(out, kCallSite);
  out.push_back(Context::ident(value_ == Ignore ? "Ignore" : "ShutdownRuntime", kCallSite));
  return out;
}

}  // namespace quarn::entry
