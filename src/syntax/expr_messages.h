// The texts the expression reader reports.
#pragma once

#include <string_view>

namespace quarn::msg {

// Holds the fixed texts that the expression code hands to a cursor's `error` when a token it needs
// is absent or one is left over. Each is a view of a string literal, so it stays valid for the
// whole run and can be passed on without a copy.
inline constexpr std::string_view kExpectedExpression = "expected an expression";
inline constexpr std::string_view kAttributeInAttribute =
    "unexpected attribute inside of attribute";
inline constexpr std::string_view kChainedComparison = "comparison operators cannot be chained";
inline constexpr std::string_view kExpectedBlock = "expected curly braces";
inline constexpr std::string_view kExpectedComma = "expected `,`";
inline constexpr std::string_view kExpectedColon = "expected `:`";
inline constexpr std::string_view kExpectedEquals = "expected `=`";
inline constexpr std::string_view kExpectedIn = "expected `in`";
// Serves two cases: a closure with no opening bar, and a parameter followed by neither `,` nor a
// bar.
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
// For tokens left in a group that should have ended, such as the `, 4` of `[0; 3, 4]`.
inline constexpr std::string_view kUnexpectedToken = "unexpected token";

}  // namespace quarn::msg
