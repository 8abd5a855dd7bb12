// The options of one entry attribute: collected item by item, then checked against each other
// and against the runtime flavors this build offers.
#pragma once

#include <cstdint>
#include <utility>

#include "base/optional.h"
#include "base/str_view.h"
#include "base/vec.h"
#include "diag/error.h"
#include "entry/item_fn.h"
#include "entry/messages.h"
#include "entry/option_values.h"
#include "syntax/lit.h"
#include "syntax/meta.h"
#include "syntax/path.h"
#include "token/token.h"

namespace quarn::entry {

// The attribute a function carries.
enum class EntryKind : uint8_t {
  Main,  // `#[quarn::main]`, `main_rt`
  Test,  // `#[quarn::test]`, `test_rt`
};

// The runtime flavors this build of the runtime offers.
enum class Flavors : uint8_t {
  Both,               // `main`, `test`
  CurrentThreadOnly,  // `main_rt`, `test_rt`
};

// The validated options; an option that does not apply to the flavor is never present.
struct FinalConfig {
  RuntimeFlavor flavor = RuntimeFlavor::CurrentThread;
  Optional<uint64_t> worker_threads;         // MultiThread only
  Optional<bool> start_paused;               // CurrentThread only, false included
  Optional<syntax::Path> crate_path;         // absent: the generated code names `quarn`
  Optional<UnhandledPanic> unhandled_panic;  // CurrentThread only
};

// Collects the options of one build_config call. Each option is set at most once, and a
// setter changes nothing when it fails.
class Configuration {
 public:
  Configuration(EntryKind entry, Flavors flavors) : entry_(entry), flavors_(flavors) {
    set_.flavor =
        entry == EntryKind::Test ? RuntimeFlavor::CurrentThread : RuntimeFlavor::MultiThread;
  }

  // The attribute as users know it.
  StringView macro_name() const {
    return entry_ == EntryKind::Test ? msg::kTestName : msg::kMainName;
  }

  // Each takes the option's literal and its span, where every error of the setter stands.
  Result<void> set_flavor(const syntax::Lit& lit, Span span);
  Result<void> set_worker_threads(const syntax::Lit& lit, Span span);
  Result<void> set_start_paused(const syntax::Lit& lit, Span span);
  Result<void> set_crate_name(Context& ctx, const syntax::Lit& lit, Span span);
  Result<void> set_unhandled_panic(const syntax::Lit& lit, Span span);

  // The options checked against each other and the available flavors; the first rule that
  // fails gives the error.
  Result<FinalConfig> build() const;

 private:
  EntryKind entry_;
  Flavors flavors_;
  bool flavor_set_ = false;
  // The options as set so far, the default flavor until one is set; build() checks them.
  FinalConfig set_;
  // Where the literals of the options stand, for the errors of the rules between options.
  Span worker_threads_span_ = kCallSite;
  Span start_paused_span_ = kCallSite;
  Span unhandled_panic_span_ = kCallSite;
};

// Checks that `item` is `async`, then feeds `args` to a Configuration in order; the first
// error ends it. Of `item` only the `async` keyword and the `fn` keyword's span are read.
Result<FinalConfig> build_config(Context& ctx, const ItemFn& item, Vec<syntax::Meta>&& args,
                                 EntryKind entry, Flavors flavors);

}  // namespace quarn::entry
