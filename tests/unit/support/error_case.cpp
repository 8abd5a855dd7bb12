// The printer and the names of the shared error cases.
#include "support/error_case.h"

namespace quarn {

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name << ": `" << c.source << "`"; }

std::string error_case_name(const ::testing::TestParamInfo<ErrorCase>& info) {
  return std::string(info.param.name);
}

}  // namespace quarn
