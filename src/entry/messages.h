// Every text the entry attributes show a user; holes are named in braces.
#pragma once

#include "base/str_view.h"

namespace quarn::msg {

// The attributes as users know them, in the messages' {macro_name} hole: never `main_rt`.
inline constexpr StringView kMainName = "quarn::main";
inline constexpr StringView kTestName = "quarn::test";

// Generated code: the runtime crate's path when the `crate` option is not given, and the
// panic message of a runtime that could not be built.
inline constexpr StringView kDefaultCratePath = "quarn";
inline constexpr StringView kRuntimeBuildFailed = "Failed building the Runtime";

// Option values.
inline constexpr StringView kSingleThreadFlavor =
    "The single threaded runtime flavor is called `current_thread`.";
// No hole here, so `RuntimeFlavor::from_str` hands this text on as it stands, without a pass
// through `fill`.
inline constexpr StringView kBasicSchedulerFlavor =
    "The `basic_scheduler` runtime flavor has been renamed to `current_thread`.";
inline constexpr StringView kThreadedSchedulerFlavor =
    "The `threaded_scheduler` runtime flavor has been renamed to `multi_thread`.";
// `{value}` takes the user's text unchanged: the match is case-sensitive, so `Current_Thread` ends
// up here and is shown in that spelling. Adjacent pieces join with nothing between them, so the
// space that ends a piece keeps two words apart.
inline constexpr StringView kNoSuchFlavor =
    "No such runtime flavor `{value}`. The runtime flavors are `current_thread` and "
    "`multi_thread`.";
inline constexpr StringView kNoSuchUnhandledPanic =
    "No such unhandled panic behavior `{value}`. The unhandled panic behaviors are `ignore` "
    "and `shutdown_runtime`.";
// Both holes are filled in one call: a `-1` for `worker_threads` shows that name and the
// invalid-digit reason. This is for integer tokens whose digits are refused; a literal of another
// kind gets `kIntValue`, which has no reason to give.
inline constexpr StringView kIntValueWithReason =
    "Failed to parse value of `{field}` as integer: {error}";
inline constexpr StringView kIntValue = "Failed to parse value of `{field}` as integer.";
inline constexpr StringView kStringValue = "Failed to parse value of `{field}` as string.";
// For a string that does not hold one plain path; its value is shown between the quotes. A literal
// that is no string at all gets `kPathValue`.
inline constexpr StringView kPathValueWithText =
    "Failed to parse value of `{field}` as path: \"{value}\"";
inline constexpr StringView kPathValue = "Failed to parse value of `{field}` as path.";
inline constexpr StringView kBoolValue = "Failed to parse value of `{field}` as bool.";
// The reasons of the standard unsigned-integer parser.
inline constexpr StringView kIntTooLarge = "number too large to fit in target type";
// `parse_digits` returns the address of this constant or of `kIntTooLarge`, with null for success.
// Both must therefore stay objects that live as long as the program, not values made on the fly.
inline constexpr StringView kIntInvalidDigit = "invalid digit found in string";

// Configuration.
inline constexpr StringView kMissingAsync =
    "the `async` keyword is missing from the function declaration";
inline constexpr StringView kMustHaveIdent = "Must have specified ident";
inline constexpr StringView kMustBeLiteral = "Must be a literal";
inline constexpr StringView kCoreThreadsRenamed =
    "Attribute `core_threads` is renamed to `worker_threads`";
inline constexpr StringView kUnknownAttributeWithValue =
    "Unknown attribute {name} is specified; expected one of: `flavor`, `worker_threads`, "
    "`start_paused`, `crate`, `unhandled_panic`";
// The same words as `kUnknownAttributeWithValue` but for the full stop at the end, so merging the
// two would change what a user reads. A new option name has to be added to both lists.
inline constexpr StringView kUnknownAttribute =
    "Unknown attribute {name} is specified; expected one of: `flavor`, `worker_threads`, "
    "`start_paused`, `crate`, `unhandled_panic`.";
// Only `{macro_name}` is a hole; the `#[` and `]` around it are part of the text. With the name
// `quarn::main` it reads `#[quarn::main(flavor = "multi_thread")]`.
inline constexpr StringView kSetMultiThreadFlavor =
    "Set the runtime flavor with #[{macro_name}(flavor = \"multi_thread\")].";
inline constexpr StringView kSetCurrentThreadFlavor =
    "Set the runtime flavor with #[{macro_name}(flavor = \"current_thread\")].";
inline constexpr StringView kRequiresArgument = "The `{name}` attribute requires an argument.";
inline constexpr StringView kUnknownAttributeList = "Unknown attribute inside the macro";
inline constexpr StringView kSetMultipleTimes = "`{name}` set multiple times.";
inline constexpr StringView kZeroWorkerThreads = "`worker_threads` may not be 0.";
inline constexpr StringView kWorkerThreadsNeedMultiThread =
    "The `worker_threads` option requires the `multi_thread` runtime flavor. Use "
    "`#[{macro_name}(flavor = \"multi_thread\")]`";
inline constexpr StringView kDefaultFlavorUnavailable =
    "The default runtime flavor is `multi_thread`, but the `rt-multi-thread` feature is "
    "disabled.";
inline constexpr StringView kMultiThreadUnavailable =
    "The runtime flavor `multi_thread` requires the `rt-multi-thread` feature.";
inline constexpr StringView kStartPausedNeedsCurrentThread =
    "The `start_paused` option requires the `current_thread` runtime flavor. Use "
    "`#[{macro_name}(flavor = \"current_thread\")]`";
inline constexpr StringView kUnhandledPanicNeedsCurrentThread =
    "The `unhandled_panic` option requires the `current_thread` runtime flavor. Use "
    "`#[{macro_name}(flavor = \"current_thread\")]`";

// The failure attributes, in builds of the runtime without a runtime.
inline constexpr StringView kMainFail = "The #[quarn::main] macro requires rt or rt-multi-thread.";
// The macro's name is written out, unlike the `{macro_name}` texts: `fail_attribute` takes this
// text as it is, so a hole would reach the user unfilled.
inline constexpr StringView kTestFail = "The #[quarn::test] macro requires rt or rt-multi-thread.";

// Drivers.
inline constexpr StringView kMainWithArguments = "the main function cannot accept arguments";
inline constexpr StringView kSecondTestAttribute =
    "second test attribute is supplied, consider removing or changing the order of your test "
    "attributes";

}  // namespace quarn::msg
