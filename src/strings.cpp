// strings.cpp - the string-conditioned functions IF_SS, IF_SN and IF_ST.
//
//   IF_SS('abc', '<', 'abd', 'then', 'else')  gives 'then'
//   IF_SN('cd', '$', 'abcd', 1, 0)            gives 1
//
// Strings are compared as unsigned bytes, with no character set, case
// folding or trimming; a null string reads as the empty string.
#include "strings.hpp"

#include <array>
#include <cstring>

#include "call_frame.hpp"
#include "containment.hpp"

namespace morvane {
namespace {

constexpr std::array<OperatorEntry, 7> kStringOperatorEntries{{
    {"=", Relation::kEqual},
    {"<>", Relation::kNotEqual},
    {"<", Relation::kLess},
    {">", Relation::kGreater},
    {"<=", Relation::kLessOrEqual},
    {">=", Relation::kGreaterOrEqual},
    {"$", Relation::kContains},
}};
constexpr OperatorTable kStringOperators(kStringOperatorEntries);
static_assert(kStringOperators.Holds(kStringOperatorEntries));

// Reads the three string operands and compares them.
bool StringCondition(const char* left, const char* op, const char* right) noexcept {
  return CompareStrings(ReadString(left), op, ReadString(right));
}

}  // namespace

bool CompareStrings(const char* left, const char* token, const char* right) noexcept {
  const Relation relation = kStringOperators.Match(token);
  switch (relation) {
    case Relation::kNone: return false;
    case Relation::kContains: return Contains(left, right);
    default:
      // strcmp orders by the first differing byte taken as unsigned char, a
      // shorter prefix first: one pass over the common part.
      return EvaluateOrder(relation, std::strcmp(left, right), 0);
  }
}

bool CompareStrings(std::string_view left, std::string_view token,
                    std::string_view right) noexcept {
  const Relation relation = kStringOperators.Match(token);
  switch (relation) {
    case Relation::kNone: return false;
    case Relation::kContains: return Contains(left, right);
    default: {
      // The first differing byte decides, as unsigned char; else the shorter
      // value is the lesser.
      const int order = left.compare(right);
      return EvaluateOrder(relation, order, 0);
    }
  }
}

}  // namespace morvane

using morvane::ChooseArgument;
using morvane::ChooseNumber;
using morvane::StringCondition;

extern "C" {

MORVANE_API const char* MORVANE_CALL IF_SS(const char* left, const char* op, const char* right,
                                           const char* then_value, const char* else_value) {
  return ChooseArgument(StringCondition(left, op, right), then_value, else_value);
}

MORVANE_API double MORVANE_CALL IF_SN(const char* left, const char* op, const char* right,
                                      const double* then_value, const double* else_value) {
  return ChooseNumber(StringCondition(left, op, right), then_value, else_value);
}

MORVANE_API const ISC_TIMESTAMP* MORVANE_CALL IF_ST(const char* left, const char* op,
                                                    const char* right,
                                                    const ISC_TIMESTAMP* then_value,
                                                    const ISC_TIMESTAMP* else_value) {
  return ChooseArgument(StringCondition(left, op, right), then_value, else_value);
}

}  // extern "C"
