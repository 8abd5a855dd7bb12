// Every text the entry attributes show a user; holes are named in braces.
#pragma once

#include <string_view>

namespace quarn::msg {

// Option values.
inline constexpr std::string_view kSingleThreadFlavor =
    "The single threaded runtime flavor is called `current_thread`.";
inline constexpr std::string_view kBasicSchedulerFlavor =
    "The `basic_scheduler` runtime flavor has been renamed to `current_thread`.";
inline constexpr std::string_view kThreadedSchedulerFlavor =
    "The `threaded_scheduler` runtime flavor has been renamed to `multi_thread`.";
inline constexpr std::string_view kNoSuchFlavor =
    "No such runtime flavor `{value}`. The runtime flavors are `current_thread` and "
    "`multi_thread`.";
inline constexpr std::string_view kNoSuchUnhandledPanic =
    "No such unhandled panic behavior `{value}`. The unhandled panic behaviors are `ignore` "
    "and `shutdown_runtime`.";
inline constexpr std::string_view kIntValueWithReason =
    "Failed to parse value of `{field}` as integer: {error}";
inline constexpr std::string_view kIntValue = "Failed to parse value of `{field}` as integer.";
inline constexpr std::string_view kStringValue = "Failed to parse value of `{field}` as string.";
inline constexpr std::string_view kPathValueWithText =
    "Failed to parse value of `{field}` as path: \"{value}\"";
inline constexpr std::string_view kPathValue = "Failed to parse value of `{field}` as path.";
inline constexpr std::string_view kBoolValue = "Failed to parse value of `{field}` as bool.";
// The reasons of the standard unsigned-integer parser.
inline constexpr std::string_view kIntTooLarge = "number too large to fit in target type";
inline constexpr std::string_view kIntInvalidDigit = "invalid digit found in string";

// Configuration.
inline constexpr std::string_view kMissingAsync =
    "the `async` keyword is missing from the function declaration";
inline constexpr std::string_view kMustHaveIdent = "Must have specified ident";
inline constexpr std::string_view kMustBeLiteral = "Must be a literal";
inline constexpr std::string_view kCoreThreadsRenamed =
    "Attribute `core_threads` is renamed to `worker_threads`";
inline constexpr std::string_view kUnknownAttributeWithValue =
    "Unknown attribute {name} is specified; expected one of: `flavor`, `worker_threads`, "
    "`start_paused`, `crate`, `unhandled_panic`";
inline constexpr std::string_view kUnknownAttribute =
    "Unknown attribute {name} is specified; expected one of: `flavor`, `worker_threads`, "
    "`start_paused`, `crate`, `unhandled_panic`.";
inline constexpr std::string_view kSetMultiThreadFlavor =
    "Set the runtime flavor with #[{macro_name}(flavor = \"multi_thread\")].";
inline constexpr std::string_view kSetCurrentThreadFlavor =
    "Set the runtime flavor with #[{macro_name}(flavor = \"current_thread\")].";
inline constexpr std::string_view kRequiresArgument =
    "The `{name}` attribute requires an argument.";
inline constexpr std::string_view kUnknownAttributeList = "Unknown attribute inside the macro";
inline constexpr std::string_view kSetMultipleTimes = "`{name}` set multiple times.";
inline constexpr std::string_view kZeroWorkerThreads = "`worker_threads` may not be 0.";
inline constexpr std::string_view kWorkerThreadsNeedMultiThread =
    "The `worker_threads` option requires the `multi_thread` runtime flavor. Use "
    "`#[{macro_name}(flavor = \"multi_thread\")]`";
inline constexpr std::string_view kDefaultFlavorUnavailable =
    "The default runtime flavor is `multi_thread`, but the `rt-multi-thread` feature is "
    "disabled.";
inline constexpr std::string_view kMultiThreadUnavailable =
    "The runtime flavor `multi_thread` requires the `rt-multi-thread` feature.";
inline constexpr std::string_view kStartPausedNeedsCurrentThread =
    "The `start_paused` option requires the `current_thread` runtime flavor. Use "
    "`#[{macro_name}(flavor = \"current_thread\")]`";
inline constexpr std::string_view kUnhandledPanicNeedsCurrentThread =
    "The `unhandled_panic` option requires the `current_thread` runtime flavor. Use "
    "`#[{macro_name}(flavor = \"current_thread\")]`";

// Drivers.
inline constexpr std::string_view kMainWithArguments = "the main function cannot accept arguments";
inline constexpr std::string_view kSecondTestAttribute =
    "second test attribute is supplied, consider removing or changing the order of your test "
    "attributes";

}  // namespace quarn::msg
