// Every text the lexer can report. Holes are named in braces and filled by quarn::fill.
#pragma once

#include "base/str.h"

namespace quarn::lex_msg {

// Gives each lexical error its wording as a compile-time view, so reporting a fixed text needs no
// formatting. In lexer.cpp the texts without a hole go straight into a String, and those with one
// pass through fill together with pairs such as {"{char}", shown}. The key of a pair carries the
// braces too, so a hole renamed here has to be renamed at its callers. None of the texts may
// become empty, because LexFault reads an empty text as success.
inline constexpr StringView kInvalidUtf8 = "source text is not valid UTF-8";
inline constexpr StringView kUnknownStart = "unknown start of token: {char}";

// Chosen when no group is open at all, as for a lone `)`. In `(]` a group is open but of another
// kind, which gives kMismatchedClose.
inline constexpr StringView kUnexpectedClose = "unexpected closing delimiter: `{delimiter}`";
inline constexpr StringView kMismatchedClose = "mismatched closing delimiter: `{delimiter}`";
// Needs no hole: the error is placed on the opening delimiter of the innermost group still open.
inline constexpr StringView kUnclosedDelimiter = "unclosed delimiter";

inline constexpr StringView kUnterminatedBlockComment = "unterminated block comment";
inline constexpr StringView kUnterminatedBlockDoc = "unterminated block doc-comment";
inline constexpr StringView kBareCrInDoc = "bare CR not allowed in doc-comment";

// The name is filled in without its `r#`, so `r#self` reports that `self` cannot be raw.
inline constexpr StringView kCannotBeRaw = "`{name}` cannot be a raw identifier";
inline constexpr StringView kCannotBeRawLifetime = "`{name}` cannot be a raw lifetime";
inline constexpr StringView kUnknownPrefix = "prefix `{prefix}` is unknown";
// The quote is part of the text, so callers pass the bare name: `'ab#` is reported with prefix
// `'ab`.
inline constexpr StringView kUnknownLifetimePrefix = "prefix `'{prefix}` is unknown";
inline constexpr StringView kLifetimeStartsWithNumber = "lifetimes cannot start with a number";

inline constexpr StringView kNoDigits = "no valid digits found for number";
// The sentence supplies the word "base", so this hole reads right with a number, while the same
// hole in kNonDecimalFloat opens the sentence and reads right with a word.
inline constexpr StringView kInvalidDigit = "invalid digit for a base {base} literal";
inline constexpr StringView kEmptyExponent = "expected at least one digit in exponent";
inline constexpr StringView kNonDecimalFloat = "{base} float literal is not supported";
inline constexpr StringView kUnderscoreSuffix = "underscore literal suffix is not allowed";

inline constexpr StringView kUnterminatedChar = "unterminated character literal";
inline constexpr StringView kUnterminatedByte = "unterminated byte constant";
inline constexpr StringView kUnterminatedString = "unterminated double quote string";
inline constexpr StringView kUnterminatedByteString = "unterminated double quote byte string";
inline constexpr StringView kUnterminatedCString = "unterminated C string";
inline constexpr StringView kUnterminatedRawString = "unterminated raw string";
inline constexpr StringView kRawStringStarter =
    "found invalid character; only `#` is allowed in raw string delimitation: {char}";
// The two pieces join with nothing between them; the space ending the first keeps "found" apart
// from the count.
inline constexpr StringView kTooManyHashes =
    "too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols, but found "
    "{count}";

inline constexpr StringView kEmptyChar = "empty character literal";
inline constexpr StringView kCharTooLong = "character literal may only contain one codepoint";
inline constexpr StringView kCharMustBeEscaped = "character constant must be escaped: `{char}`";
inline constexpr StringView kByteMustBeEscaped = "byte constant must be escaped: `{char}`";
// The doubled backslash makes the message show the two characters `\r` instead of holding a real
// carriage return.
inline constexpr StringView kBareCrInString = "bare CR not allowed in string, use `\\r` instead";
inline constexpr StringView kBareCrInRawString = "bare CR not allowed in raw string";
inline constexpr StringView kLoneSlash = "invalid trailing slash in literal";
inline constexpr StringView kUnknownCharEscape = "unknown character escape: `{char}`";
inline constexpr StringView kUnknownByteEscape = "unknown byte escape: `{char}`";
inline constexpr StringView kHexEscapeTooShort = "numeric character escape is too short";
inline constexpr StringView kInvalidHexEscape =
    "invalid character in numeric character escape: `{char}`";
inline constexpr StringView kHexEscapeOutOfRange = "out of range hex escape";
inline constexpr StringView kUnicodeEscapeNoBrace = "incorrect unicode escape sequence";
inline constexpr StringView kUnicodeEscapeEmpty = "empty unicode escape";
inline constexpr StringView kUnicodeEscapeUnclosed = "unterminated unicode escape";
inline constexpr StringView kUnicodeEscapeLeadingUnderscore =
    "invalid start of unicode escape: `_`";
inline constexpr StringView kUnicodeEscapeOverlong = "overlong unicode escape";
inline constexpr StringView kInvalidUnicodeEscape = "invalid character in unicode escape: `{char}`";
inline constexpr StringView kUnicodeEscapeValue = "invalid unicode character escape";
inline constexpr StringView kUnicodeEscapeInByte = "unicode escape in byte string";
inline constexpr StringView kNonAsciiInByte = "non-ASCII character in byte literal";
inline constexpr StringView kNonAsciiInByteString = "non-ASCII character in byte string literal";
inline constexpr StringView kNonAsciiInRawByteString =
    "non-ASCII character in raw byte string literal";
inline constexpr StringView kNulInCString =
    "null characters in C string literals are not supported";

}  // namespace quarn::lex_msg
