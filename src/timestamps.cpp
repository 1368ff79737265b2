// timestamps.cpp - the timestamp-conditioned functions IF_TS, IF_TN and IF_TT.
//
//   IF_TT(a, '<', b, a, b)  gives the earlier of two timestamps
//
// Timestamps are compared to the whole second: fractions never decide.  A
// null left or right value makes the condition false.
#include "timestamps.hpp"

#include <array>
#include <cstdint>

#include "call_frame.hpp"

namespace morvane {
namespace {

constexpr std::array<OperatorEntry, 6> kTimestampOperatorEntries{{
    {"=", Relation::kEqual},
    {"<>", Relation::kNotEqual},
    {"<", Relation::kLess},
    {">", Relation::kGreater},
    {"<=", Relation::kLessOrEqual},
    {">=", Relation::kGreaterOrEqual},
}};
constexpr OperatorTable kTimestampOperators(kTimestampOperatorEntries);
static_assert(kTimestampOperators.Holds(kTimestampOperatorEntries));

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::uint64_t kUnitsPerSecond = 10000;

// Reads the two timestamp operands and compares them; null gives false.
bool TimestampCondition(const ISC_TIMESTAMP* left, const char* op,
                        const ISC_TIMESTAMP* right) noexcept {
  if (left == nullptr || right == nullptr) return false;
  return CompareTimestamps(TimestampToSeconds(*left), op, TimestampToSeconds(*right));
}

}  // namespace

std::int64_t TimestampToSeconds(const ISC_TIMESTAMP& timestamp) noexcept {
  const std::int64_t days = static_cast<std::int32_t>(timestamp.timestamp_date);
  const std::uint64_t units = static_cast<std::uint32_t>(timestamp.timestamp_time);
  return days * kSecondsPerDay + static_cast<std::int64_t>(units / kUnitsPerSecond);
}

bool CompareTimestamps(std::int64_t left, const char* token, std::int64_t right) noexcept {
  return EvaluateOrder(kTimestampOperators.Match(token), left, right);
}

}  // namespace morvane

using morvane::ChooseArgument;
using morvane::ChooseNumber;
using morvane::TimestampCondition;

extern "C" {

MORVANE_API const char* MORVANE_CALL IF_TS(const ISC_TIMESTAMP* left, const char* op,
                                           const ISC_TIMESTAMP* right, const char* then_value,
                                           const char* else_value) {
  return ChooseArgument(TimestampCondition(left, op, right), then_value, else_value);
}

MORVANE_API double MORVANE_CALL IF_TN(const ISC_TIMESTAMP* left, const char* op,
                                      const ISC_TIMESTAMP* right, const double* then_value,
                                      const double* else_value) {
  return ChooseNumber(TimestampCondition(left, op, right), then_value, else_value);
}

MORVANE_API const ISC_TIMESTAMP* MORVANE_CALL IF_TT(const ISC_TIMESTAMP* left, const char* op,
                                                    const ISC_TIMESTAMP* right,
                                                    const ISC_TIMESTAMP* then_value,
                                                    const ISC_TIMESTAMP* else_value) {
  return ChooseArgument(TimestampCondition(left, op, right), then_value, else_value);
}

}  // extern "C"
