// The option setters, the cross-option rules and the walk over the attribute's items.
#include "entry/config.h"

#include "base/str.h"
#include "diag/fill.h"
#include "entry/lowercase.h"
#include "entry/messages.h"
#include "syntax/messages.h"
#include "syntax/token_readers.h"

namespace quarn::entry {
namespace {

// The setters call this before they parse the value, so a repeated key is reported as such even
// when its second value is malformed too.
Error set_twice(Span span, StringView name) {
  return Error::at(span, fill(msg::kSetMultipleTimes, {{"{name}", name}}));
}

// `message` has to contain `{macro_name}`: fill() asserts that each hole it is given occurs in the
// text.
String with_macro_name(StringView message, StringView macro_name) {
  return fill(message, {{"{macro_name}", macro_name}});
}

TokenStream tokens_of(const syntax::Meta& meta) {
  TokenStream trees;
  meta.print(trees);
  return trees;
}

// The key as written (a raw one with its `r#`), lower-cased: keys ignore case.
String key_of(const syntax::Path& path) {
  // Callers test is_ident() first, which front() relies on. `Flavor` gives "flavor", but
  // `r#Flavor` gives "r#flavor", which equals no option name and so ends up reported as unknown.
  const TokenTree& ident = path.segments.front().ident;
  String text = ident.raw() ? "r#" : "";
  text += ident.text;
  return to_lowercase(text);
}

// Consulted for bare keys only; set_option() has its own chain of comparisons. An option added
// there but not here would, written without a value, be called unknown rather than told that it
// needs one.
bool is_option_key(StringView key) {
  return key == "flavor" || key == "worker_threads" || key == "start_paused" || key == "crate" ||
         key == "unhandled_panic";
}

// `key = literal`, dispatched to the option's setter.
Result<void> set_option(Context& ctx, Configuration& config, const syntax::Meta& meta) {
  if (!meta.path.is_ident())
    return syntax::error_over(ctx, tokens_of(meta), String::of_static(msg::kMustHaveIdent));
  const String key = key_of(meta.path);
  // A key that misses bytes could fail to match its option and be refused under a mangled name, so
  // it stops here before any comparison.
  if (key.lost()) return Error::out_of_memory();
  // Tested before the key: a value that is no literal is refused for any key.
  const TokenTree* literal = meta.value->literal();
  if (literal == nullptr) {
    return syntax::error_over(ctx, meta.value->tokens(), String::of_static(msg::kMustBeLiteral));
  }
  const syntax::Lit lit = syntax::Lit::of(*literal);
  if (lit.lost()) return Error::out_of_memory();
  // The setters get the literal's span, not the key's, so their errors and the spans they store
  // for build() point at the value.
  const Span span = literal->span;
  if (key == "worker_threads") return config.set_worker_threads(lit, span);
  if (key == "flavor") return config.set_flavor(lit, span);
  if (key == "start_paused") return config.set_start_paused(lit, span);
  // Not an option, but recognised so that it gets a message of its own instead of falling through
  // to the unknown-attribute one. Its value plays no part beyond having to be a literal.
  if (key == "core_threads") {
    return syntax::error_over(ctx, tokens_of(meta), String::of_static(msg::kCoreThreadsRenamed));
  }
  if (key == "crate") return config.set_crate_name(ctx, lit, span);
  if (key == "unhandled_panic") return config.set_unhandled_panic(lit, span);
  return syntax::error_over(ctx, tokens_of(meta),
                            fill(msg::kUnknownAttributeWithValue, {{"{name}", key}}));
}

// A bare `key` is never an option; the message says what was probably meant.
Error refuse_bare_path(const Configuration& config, const syntax::Path& path) {
  TokenStream trees;
  path.print(trees);
  if (!path.is_ident()) return Error::over(trees, String::of_static(msg::kMustHaveIdent));
  const String key = key_of(path);
  if (key.lost()) return Error::out_of_memory();
  // These are names of flavors or schedulers rather than keys, so they are matched before the
  // option test and answered with advice on setting the flavor.
  if (key == "threaded_scheduler" || key == "multi_thread") {
    return Error::over(trees, with_macro_name(msg::kSetMultiThreadFlavor, config.macro_name()));
  }
  if (key == "basic_scheduler" || key == "current_thread" || key == "single_threaded") {
    return Error::over(trees, with_macro_name(msg::kSetCurrentThreadFlavor, config.macro_name()));
  }
  // The key is known, only its value is missing: bare `crate` lands here, while bare
  // `core_threads` goes on to the unknown-attribute message.
  if (is_option_key(key))
    return Error::over(trees, fill(msg::kRequiresArgument, {{"{name}", key}}));
  return Error::over(trees, fill(msg::kUnknownAttribute, {{"{name}", key}}));
}

Result<void> apply_item(Context& ctx, Configuration& config, const syntax::Meta& meta) {
  switch (meta.kind) {
    case syntax::MetaKind::NameValue:
      return set_option(ctx, config, meta);
    case syntax::MetaKind::Path:
      return refuse_bare_path(config, meta.path);
    case syntax::MetaKind::List:
      // Leaves the switch for the refusal below: no option takes the list form, whatever its key.
      break;
  }
  return syntax::error_over(ctx, tokens_of(meta), String::of_static(msg::kUnknownAttributeList));
}

}  // namespace

// set_flavor and set_unhandled_panic read alike, a text chosen among names, but keep apart:
// the flavor always has a value, so a flag says whether it was written, while the panic
// behaviour is optional and keeps its span for the cross-option rule; a helper shared by
// them would be a template (see option_values.h) for four common lines.
Result<void> Configuration::set_flavor(const syntax::Lit& lit, Span span) {
  if (flavor_set_) return set_twice(span, "flavor");
  Result<String> text = parse_string(lit, span, "flavor");
  // The error is moved out because Result<String> and Result<void> are distinct types; `text`
  // itself cannot be returned.
  if (!text) return text.take_error();
  const Choice<RuntimeFlavor> flavor = RuntimeFlavor::from_str(*text);
  if (!flavor) return Error::at(span, flavor.message());
  set_.flavor = *flavor;
  // Set only once the name has been accepted, so a refused flavor leaves both the value and the
  // flag as they were.
  flavor_set_ = true;
  return Result<void>::ok();
}

Result<void> Configuration::set_worker_threads(const syntax::Lit& lit, Span span) {
  if (set_.worker_threads) return set_twice(span, "worker_threads");
  Result<uint64_t> count = parse_int(lit, span, "worker_threads");
  if (!count) return count.take_error();
  // Refused before it is stored, so a count that build() sees is at least 1.
  if (*count == 0) return Error::at(span, String::of_static(msg::kZeroWorkerThreads));
  set_.worker_threads = *count;
  // Kept because the clash with the flavor is only found in build(), when the literal is no longer
  // at hand.
  worker_threads_span_ = span;
  return Result<void>::ok();
}

Result<void> Configuration::set_start_paused(const syntax::Lit& lit, Span span) {
  if (set_.start_paused) return set_twice(span, "start_paused");
  Result<bool> paused = parse_bool(lit, span, "start_paused");
  if (!paused) return paused.take_error();
  set_.start_paused = *paused;
  start_paused_span_ = span;
  return Result<void>::ok();
}

// Unlike its neighbours this setter stores no span: no rule in build() concerns the crate path, so
// nothing reports on it later.
Result<void> Configuration::set_crate_name(Context& ctx, const syntax::Lit& lit, Span span) {
  if (set_.crate_path) return set_twice(span, "crate");
  Result<syntax::Path> path = parse_path(ctx, lit, span, "crate");
  if (!path) return path.take_error();
  set_.crate_path = std::move(*path);
  return Result<void>::ok();
}

Result<void> Configuration::set_unhandled_panic(const syntax::Lit& lit, Span span) {
  if (set_.unhandled_panic) return set_twice(span, "unhandled_panic");
  Result<String> text = parse_string(lit, span, "unhandled_panic");
  if (!text) return text.take_error();
  const Choice<UnhandledPanic> behaviour = UnhandledPanic::from_str(*text);
  if (!behaviour) return Error::at(span, behaviour.message());
  set_.unhandled_panic = *behaviour;
  unhandled_panic_span_ = span;
  return Result<void>::ok();
}

// Runs after all items have been applied, because the rules compare options that may be written in
// either order: with `worker_threads = 2, flavor = "current_thread"` the flavor is not yet known
// when the count is set. The first broken rule is the one reported.
Result<FinalConfig> Configuration::build() const {
  const bool current_thread = set_.flavor == RuntimeFlavor::CurrentThread;
  if (current_thread && set_.worker_threads) {
    return Error::at(worker_threads_span_,
                     with_macro_name(msg::kWorkerThreadsNeedMultiThread, macro_name()));
  }
  // Comes before the two rules below, so where only the current-thread flavor is allowed, a wrong
  // flavor is reported ahead of the options that depend on it.
  if (!current_thread && flavors_ == Flavors::CurrentThreadOnly) {
    // The rule holds whether or not `worker_threads` was given.
    return Error::at(kCallSite, String::of_static(flavor_set_ ? msg::kMultiThreadUnavailable
                                                              : msg::kDefaultFlavorUnavailable));
  }
  if (set_.start_paused && !current_thread) {
    return Error::at(start_paused_span_,
                     with_macro_name(msg::kStartPausedNeedsCurrentThread, macro_name()));
  }
  if (set_.unhandled_panic && !current_thread) {
    return Error::at(unhandled_panic_span_,
                     with_macro_name(msg::kUnhandledPanicNeedsCurrentThread, macro_name()));
  }
  return set_;
}

Result<FinalConfig> build_config(Context& ctx, const ItemFn& item, Vec<syntax::Meta>&& args,
                                 EntryKind entry, Flavors flavors) {
  // Checked before any argument is looked at, so a function that is not async gets this error
  // alone, even if its options are wrong too.
  if (!item.signature.is_async()) {
    return Error::at(item.signature.fn_kw.span, String::of_static(msg::kMissingAsync));
  }
  Configuration config(entry, flavors);
  for (const syntax::Meta& meta : args) {
    // Items are applied in source order and the first refusal ends the walk, so at most one error
    // comes back and build() never sees a partly applied configuration. `applied` is declared in
    // the condition to stay alive for take_error() in the body.
    if (Result<void> applied = apply_item(ctx, config, meta); !applied) {
      return applied.take_error();
    }
  }
  return config.build();
}

}  // namespace quarn::entry
