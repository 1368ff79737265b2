// functions.hpp - the nine conditional functions, one row each: the SQL
// name (also the entry point of both modules), the legacy Windows module's
// export ordinal, the kind of the two compared values and the kind of the
// result.  IF_xy compares two values of kind x and returns one of kind y.
// Both modules define or register their entry points from this table; the
// export lists, the .def file and the SQL scripts are checked against it
// (tests/functions_table_test.cpp).
#ifndef MORVANE_FUNCTIONS_HPP
#define MORVANE_FUNCTIONS_HPP

#include <array>
#include <cstddef>
#include <string_view>

#include "null_rules.hpp"

namespace morvane {

struct Signature {
  const char* name;
  unsigned ordinal;  // in morvane.def; an ordinal is never reused
  Kind operand;
  Kind result;
};

inline constexpr std::array<Signature, 9> kFunctions{{
    {"IF_SS", 9, Kind::kString, Kind::kString},
    {"IF_SN", 8, Kind::kString, Kind::kNumber},
    {"IF_ST", 7, Kind::kString, Kind::kTimestamp},
    {"IF_NS", 6, Kind::kNumber, Kind::kString},
    {"IF_NN", 5, Kind::kNumber, Kind::kNumber},
    {"IF_NT", 4, Kind::kNumber, Kind::kTimestamp},
    {"IF_TS", 3, Kind::kTimestamp, Kind::kString},
    {"IF_TN", 2, Kind::kTimestamp, Kind::kNumber},
    {"IF_TT", 1, Kind::kTimestamp, Kind::kTimestamp},
}};

// The row of the function named `name`; a name the table lacks gives
// kFunctions.size(), which no row has.
constexpr std::size_t IndexOf(std::string_view name) {
  for (std::size_t i = 0; i < kFunctions.size(); ++i) {
    if (name == kFunctions[i].name) return i;
  }
  return kFunctions.size();
}

}  // namespace morvane

#endif  // MORVANE_FUNCTIONS_HPP
