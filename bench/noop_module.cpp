// noop_module.cpp - external functions that do nothing, the engine's own
// floor for a legacy external call: NOOP_N returns 0, NOOP_S and NOOP_T
// their first argument.  Declared with the same arguments as IF_NN, IF_SS
// and IF_TT.
#include "morvane.h"

extern "C" {

MORVANE_API double NOOP_N(const double*, const char*, const double*, const double*, const double*) {
  return 0.0;
}

MORVANE_API const char* NOOP_S(const char* left, const char*, const char*, const char*,
                               const char*) {
  return left;
}

MORVANE_API const ISC_TIMESTAMP* NOOP_T(const ISC_TIMESTAMP* left, const char*,
                                        const ISC_TIMESTAMP*, const ISC_TIMESTAMP*,
                                        const ISC_TIMESTAMP*) {
  return left;
}

}  // extern "C"
