// operators.cpp - the two operator tables, built at compile time.
#include "operators.hpp"

namespace morvane {

constinit const OperatorTable kOrderOperators(kOrderOperatorEntries);
constinit const OperatorTable kStringOperators(kStringOperatorEntries);

}  // namespace morvane
