// Inputs of every macro that expand, err and panic, for the tests that run each of them
// many times: on many threads, under failing allocations, with a failing host.
#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>

#include "wire.h"

namespace quarn::robust {

struct MacroCase {
  std::string_view name;
  uint32_t which;  // QuarnMacro
  std::string_view args;
  std::string_view item;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
inline void PrintTo(const MacroCase& c, std::ostream* os) { *os << c.name; }

inline constexpr MacroCase kMacroCases[] = {
    {"MainDefaults", QUARN_MAIN, "", "async fn main() { let x = (1, [2]); println!(\"{x:?}\"); }"},
    {"MainOptions", QUARN_MAIN,
     "flavor = \"multi_thread\", worker_threads = 2, crate = \"::quarn\"",
     "pub async fn main() -> Result<(), Box<dyn std::error::Error>> { Ok(()) }"},
    {"MainRtBadFlavor", QUARN_MAIN_RT, "flavor = \"multi_thread\"", "async fn main() {}"},
    {"MainWithParams", QUARN_MAIN, "", "async fn main(x: u8) { { x } }"},
    {"TestOptions", QUARN_TEST, "flavor = \"current_thread\", start_paused = true",
     "#[doc = \"d\"] async fn t() where u8: Copy { #![allow(unused)] assert!(true); }"},
    {"TestRtUnknownOption", QUARN_TEST_RT, "bogus = 1, (x)", "async fn t() {}"},
    {"TestNotAFunction", QUARN_TEST, "", "struct S { a: [u8; 2] }"},
    {"MainFail", QUARN_MAIN_FAIL, "flavor", "async fn main() {}"},
    {"TestFail", QUARN_TEST_FAIL, "", "fn t() {}"},
    {"OutputEnum", QUARN_SELECT_DECLARE_OUTPUT_ENUM, "", "(_ _ (a b) _)"},
    {"OutputEnumPanics", QUARN_SELECT_DECLARE_OUTPUT_ENUM, "", "x (_)"},
    {"CleanPattern", QUARN_SELECT_CLEAN_PATTERN, "",
     "Some((ref a, mut b, &mut [c, ..], S { ref mut d, e: ref f }))"},
    {"CleanPatternUnread", QUARN_SELECT_CLEAN_PATTERN, "", "ref x | ref y"},
};

}  // namespace quarn::robust
