// Every text the syntax readers report. Holes are named in braces and filled by quarn::fill.
#pragma once

#include "base/str.h"

namespace quarn::msg {

// The texts the expression reader reports, some shared with the other readers.
inline constexpr StringView kExpectedExpression = "expected an expression";
inline constexpr StringView kAttributeInAttribute = "unexpected attribute inside of attribute";
inline constexpr StringView kChainedComparison = "comparison operators cannot be chained";
inline constexpr StringView kExpectedBlock = "expected curly braces";
inline constexpr StringView kExpectedComma = "expected `,`";
inline constexpr StringView kExpectedColon = "expected `:`";
inline constexpr StringView kExpectedEquals = "expected `=`";
inline constexpr StringView kExpectedIn = "expected `in`";
inline constexpr StringView kExpectedBar = "expected `|`";
inline constexpr StringView kExpectedCallParens = "expected `(`";
inline constexpr StringView kExpectedType = "expected a type";
inline constexpr StringView kExpectedFieldName = "expected a field name or tuple index";
inline constexpr StringView kExpectedMacroDelimiter = "expected `(`, `[` or `{`";
inline constexpr StringView kExpectedAfterLabel =
    "expected `loop`, `while`, `for` or a block after a label";
inline constexpr StringView kExpectedCloseAngle = "expected `>`";
inline constexpr StringView kExpectedPathSep = "expected `::`";
inline constexpr StringView kExpectedPathSegment = "expected path segment after `::`";
inline constexpr StringView kUnexpectedToken = "unexpected token";

// Reported at the call site when the failure lies at the end of the input.
inline constexpr StringView kUnexpectedEnd = "unexpected end of input, {message}";

inline constexpr StringView kExpectedIdentifier = "expected identifier";
inline constexpr StringView kExpectedIdentifierFoundKeyword =
    "expected identifier, found keyword `{keyword}`";
inline constexpr StringView kExpectedLiteral = "expected literal";
inline constexpr StringView kExpectedFn = "expected `fn`";
inline constexpr StringView kExpectedSemicolon = "expected `;`";
inline constexpr StringView kExpectedOpenAngle = "expected `<`";
inline constexpr StringView kExpectedMutOrConst = "expected `mut` or `const`";

inline constexpr StringView kSelfNotFirst = "unexpected `self` parameter in function";
inline constexpr StringView kVariadicNotLast =
    "`...` must be the last argument of a C-variadic function";
inline constexpr StringView kNestedTooDeeply = "syntax nested too deeply";

// Patterns.
inline constexpr StringView kExpectedPattern = "expected a pattern";
inline constexpr StringView kPatternTooDeep = "pattern nested too deeply";
inline constexpr StringView kRangeWithNoEnd = "inclusive range with no end";
inline constexpr StringView kRestNotLast =
    "`..` must be at the end and cannot have a trailing comma";

// What a Lookahead names when nothing it tried matched; each {name} is a token in backticks
// or a kind of token ("identifier").
inline constexpr StringView kExpectedOne = "expected {name}";
inline constexpr StringView kExpectedEither = "expected {first} or {second}";
inline constexpr StringView kExpectedOneOf = "expected one of: {names}";

}  // namespace quarn::msg
