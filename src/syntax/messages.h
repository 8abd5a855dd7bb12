// Every text the syntax readers report. Holes are named in braces and filled by fill().
#pragma once

#include <string>
#include <string_view>

#include "token/check.h"

namespace quarn::msg {

// The texts the expression reader reports, some shared with the other readers.
inline constexpr std::string_view kExpectedExpression = "expected an expression";
inline constexpr std::string_view kAttributeInAttribute =
    "unexpected attribute inside of attribute";
inline constexpr std::string_view kChainedComparison = "comparison operators cannot be chained";
inline constexpr std::string_view kExpectedBlock = "expected curly braces";
inline constexpr std::string_view kExpectedComma = "expected `,`";
inline constexpr std::string_view kExpectedColon = "expected `:`";
inline constexpr std::string_view kExpectedEquals = "expected `=`";
inline constexpr std::string_view kExpectedIn = "expected `in`";
inline constexpr std::string_view kExpectedBar = "expected `|`";
inline constexpr std::string_view kExpectedCallParens = "expected `(`";
inline constexpr std::string_view kExpectedType = "expected a type";
inline constexpr std::string_view kExpectedFieldName = "expected a field name or tuple index";
inline constexpr std::string_view kExpectedMacroDelimiter = "expected `(`, `[` or `{`";
inline constexpr std::string_view kExpectedAfterLabel =
    "expected `loop`, `while`, `for` or a block after a label";
inline constexpr std::string_view kExpectedCloseAngle = "expected `>`";
inline constexpr std::string_view kExpectedPathSep = "expected `::`";
inline constexpr std::string_view kExpectedPathSegment = "expected path segment after `::`";
inline constexpr std::string_view kUnexpectedToken = "unexpected token";

// Reported at the call site when the failure lies at the end of the input.
inline constexpr std::string_view kUnexpectedEnd = "unexpected end of input, {message}";

inline constexpr std::string_view kExpectedIdentifier = "expected identifier";
inline constexpr std::string_view kExpectedIdentifierFoundKeyword =
    "expected identifier, found keyword `{keyword}`";
inline constexpr std::string_view kExpectedLiteral = "expected literal";
inline constexpr std::string_view kExpectedFn = "expected `fn`";
inline constexpr std::string_view kExpectedSemicolon = "expected `;`";
inline constexpr std::string_view kExpectedOpenAngle = "expected `<`";
inline constexpr std::string_view kExpectedMutOrConst = "expected `mut` or `const`";

inline constexpr std::string_view kSelfNotFirst = "unexpected `self` parameter in function";
inline constexpr std::string_view kVariadicNotLast =
    "`...` must be the last argument of a C-variadic function";
inline constexpr std::string_view kNestedTooDeeply = "syntax nested too deeply";

// Patterns.
inline constexpr std::string_view kExpectedPattern = "expected a pattern";
inline constexpr std::string_view kPatternTooDeep = "pattern nested too deeply";
inline constexpr std::string_view kRangeWithNoEnd = "inclusive range with no end";
inline constexpr std::string_view kRestNotLast =
    "`..` must be at the end and cannot have a trailing comma";

// What a Lookahead names when nothing it tried matched; each {name} is a token in backticks
// or a kind of token ("identifier").
inline constexpr std::string_view kExpectedOne = "expected {name}";
inline constexpr std::string_view kExpectedEither = "expected {first} or {second}";
inline constexpr std::string_view kExpectedOneOf = "expected one of: {names}";

// `message` with its hole `hole` (with braces, "{keyword}") replaced by `value`; the rest byte
// for byte.
inline std::string fill(std::string_view message, std::string_view hole, std::string_view value) {
  std::string text(message);
  const size_t at = text.find(hole);
  QUARN_ASSERT(at != std::string::npos);
  if (at != std::string::npos) text.replace(at, hole.size(), value);
  return text;
}

}  // namespace quarn::msg
