// conditions.hpp - a condition evaluated through all three exports of its
// family at once, and the token sets the tests share.
#ifndef MORVANE_TESTS_CONDITIONS_HPP
#define MORVANE_TESTS_CONDITIONS_HPP

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "morvane.h"

namespace morvane::test {

// Whether the condition holds, asked of the family's string-, numeric- and
// timestamp-result exports.  Adds a test failure unless all three agree and
// each returns exactly its then-value or its else-value.
bool HoldsS(const char* left, const char* op, const char* right);
bool HoldsN(const double* left, const char* op, const double* right);
bool HoldsT(const ISC_TIMESTAMP* left, const char* op, const ISC_TIMESTAMP* right);

// The six order operators every family holds, and the string family's seven.
extern const std::vector<std::string> kOrderTokens;
extern const std::vector<std::string> kStringTokens;

// Texts that no family's table holds: near misses of every operator.
extern const std::vector<std::string> kForeignTokens;

// "= <= >=" as a set of tokens.
std::set<std::string> Tokens(std::string_view space_separated);

}  // namespace morvane::test

#endif  // MORVANE_TESTS_CONDITIONS_HPP
