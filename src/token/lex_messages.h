// Every text the lexer can report. Holes are named in braces and filled by lex_fill().
#pragma once

#include <string>
#include <string_view>

#include "token/check.h"

namespace quarn::lex_msg {

// Holds the fixed texts of the lexer's faults and the one function that completes them. A text
// without a hole can be reported as it stands, while one with a hole goes through lex_fill() with
// the hole's name and its value. The views point at string literals, which live as long as the
// program, so they can be passed on without copying. A hole's name is part of the contract with
// the caller: rename it here and the lookup in lex_fill() no longer finds it.
inline constexpr std::string_view kInvalidUtf8 = "source text is not valid UTF-8";
inline constexpr std::string_view kUnknownStart = "unknown start of token: {char}";

inline constexpr std::string_view kUnexpectedClose = "unexpected closing delimiter: `{delimiter}`";
inline constexpr std::string_view kMismatchedClose = "mismatched closing delimiter: `{delimiter}`";
// No hole, unlike the two above, so it must not go through lex_fill(), which expects to find one.
inline constexpr std::string_view kUnclosedDelimiter = "unclosed delimiter";

inline constexpr std::string_view kUnterminatedBlockComment = "unterminated block comment";
inline constexpr std::string_view kUnterminatedBlockDoc = "unterminated block doc-comment";
inline constexpr std::string_view kBareCrInDoc = "bare CR not allowed in doc-comment";

inline constexpr std::string_view kCannotBeRaw = "`{name}` cannot be a raw identifier";
inline constexpr std::string_view kCannotBeRawLifetime = "`{name}` cannot be a raw lifetime";
inline constexpr std::string_view kUnknownPrefix = "prefix `{prefix}` is unknown";
// The apostrophe is part of the text, so the value must come without it: `foo` gives `'foo`, while
// `'foo` would show two.
inline constexpr std::string_view kUnknownLifetimePrefix = "prefix `'{prefix}` is unknown";
inline constexpr std::string_view kLifetimeStartsWithNumber =
    "lifetimes cannot start with a number";

inline constexpr std::string_view kNoDigits = "no valid digits found for number";
// The base reads as a number here, as in "a base 8 literal", but the float text below uses the
// same hole name where the sentence needs a word such as "octal".
inline constexpr std::string_view kInvalidDigit = "invalid digit for a base {base} literal";
inline constexpr std::string_view kEmptyExponent = "expected at least one digit in exponent";
inline constexpr std::string_view kNonDecimalFloat = "{base} float literal is not supported";
inline constexpr std::string_view kUnderscoreSuffix = "underscore literal suffix is not allowed";

inline constexpr std::string_view kUnterminatedChar = "unterminated character literal";
inline constexpr std::string_view kUnterminatedByte = "unterminated byte constant";
inline constexpr std::string_view kUnterminatedString = "unterminated double quote string";
inline constexpr std::string_view kUnterminatedByteString = "unterminated double quote byte string";
inline constexpr std::string_view kUnterminatedCString = "unterminated C string";
inline constexpr std::string_view kUnterminatedRawString = "unterminated raw string";
inline constexpr std::string_view kRawStringStarter =
    "found invalid character; only `#` is allowed in raw string delimitation: {char}";
// Adjacent literals join into one string before the view is made, so the hole in the second piece
// is found like any other.
inline constexpr std::string_view kTooManyHashes =
    "too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols, but found "
    "{count}";

// Both count texts serve char and byte literals alike: `''` and `b''` are empty, `'ab'` and
// `b'ab'` too long.
inline constexpr std::string_view kEmptyChar = "empty character literal";
inline constexpr std::string_view kCharTooLong = "character literal may only contain one codepoint";
inline constexpr std::string_view kCharMustBeEscaped =
    "character constant must be escaped: `{char}`";
inline constexpr std::string_view kByteMustBeEscaped = "byte constant must be escaped: `{char}`";
// The doubled backslash is C++ spelling; the user sees `\r`.
inline constexpr std::string_view kBareCrInString =
    "bare CR not allowed in string, use `\\r` instead";
inline constexpr std::string_view kBareCrInRawString = "bare CR not allowed in raw string";
inline constexpr std::string_view kLoneSlash = "invalid trailing slash in literal";
inline constexpr std::string_view kUnknownCharEscape = "unknown character escape: `{char}`";
inline constexpr std::string_view kUnknownByteEscape = "unknown byte escape: `{char}`";
inline constexpr std::string_view kHexEscapeTooShort = "numeric character escape is too short";
inline constexpr std::string_view kInvalidHexEscape =
    "invalid character in numeric character escape: `{char}`";
// Reported for char and string literals only, where `\x80` and above are refused.
inline constexpr std::string_view kHexEscapeOutOfRange = "out of range hex escape";
inline constexpr std::string_view kUnicodeEscapeNoBrace = "incorrect unicode escape sequence";
inline constexpr std::string_view kUnicodeEscapeEmpty = "empty unicode escape";
inline constexpr std::string_view kUnicodeEscapeUnclosed = "unterminated unicode escape";
// The underscore is fixed text, since it is the only character this fault is about.
inline constexpr std::string_view kUnicodeEscapeLeadingUnderscore =
    "invalid start of unicode escape: `_`";
inline constexpr std::string_view kUnicodeEscapeOverlong = "overlong unicode escape";
inline constexpr std::string_view kInvalidUnicodeEscape =
    "invalid character in unicode escape: `{char}`";
// Covers both surrogates and values above 0x10FFFF, so the wording names neither.
inline constexpr std::string_view kUnicodeEscapeValue = "invalid unicode character escape";
inline constexpr std::string_view kUnicodeEscapeInByte = "unicode escape in byte string";
inline constexpr std::string_view kNonAsciiInByte = "non-ASCII character in byte literal";
inline constexpr std::string_view kNonAsciiInByteString =
    "non-ASCII character in byte string literal";
inline constexpr std::string_view kNonAsciiInRawByteString =
    "non-ASCII character in raw byte string literal";
// Shared by quoted and raw C strings, and by a NUL written as an escape or standing in the source
// itself.
inline constexpr std::string_view kNulInCString =
    "null characters in C string literals are not supported";

// `message` with its hole `hole` (with braces, "{char}") replaced by `value`.
inline std::string lex_fill(std::string_view message, std::string_view hole,
                            std::string_view value) {
  // A copy, because the message is a view of constant text that cannot be edited in place.
  std::string text(message);
  const size_t at = text.find(hole);
  // A missing hole means that message and call disagree. Where the assertion does not stop the
  // program, the test below leaves the message unfilled instead of passing npos to replace(),
  // which would throw.
  QUARN_ASSERT(at != std::string::npos);
  // Only the first occurrence is replaced, braces included, and the value goes in as given. With
  // `q` for "{char}", "unknown byte escape: `{char}`" has its hole at 22, and those six characters
  // become one.
  if (at != std::string::npos) text.replace(at, hole.size(), value);
  return text;
}

}  // namespace quarn::lex_msg
