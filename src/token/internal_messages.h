// Every text of an internal error: an impossible state or a host that broke the seam's
// contract. The C entry point panics with kPrefix and the text, so a user who reports one
// can be told what broke.
#pragma once

#include "base/str_view.h"

namespace quarn::internal_msg {

inline constexpr StringView kPrefix = "quarn-macros internal error: ";

// The seam.
inline constexpr StringView kUnknownMacro = "unknown macro";
inline constexpr StringView kMacroNotServed = "this macro is not served";
inline constexpr StringView kTextOutsideLevel = "a token's text lies outside its level";
inline constexpr StringView kNotPunctuation = "not a punctuation character";
inline constexpr StringView kUnknownDelimiter = "unknown delimiter";
inline constexpr StringView kUnknownTokenKind = "unknown token kind";
inline constexpr StringView kLiteralWithoutHandle = "an input literal without its handle";
inline constexpr StringView kGroupIsNoLeaf = "a group is no leaf";
inline constexpr StringView kHostFailedToRead = "the host failed to read a group";
inline constexpr StringView kGroupWithoutContents = "a group has no contents";

// The templates of generated code.
inline constexpr StringView kClosesUnopenedGroup = "a template closes a group it never opened";
inline constexpr StringView kLeavesGroupOpen = "a template leaves a group open";
inline constexpr StringView kBadHoleName =
    "a template's hole is named by other characters than lower-case letters and `_`";
inline constexpr StringView kTemplateTooDeep = "a template nests its groups too deep";
inline constexpr StringView kHolesNotFilled = "a template's holes are not given one filling each";

}  // namespace quarn::internal_msg
