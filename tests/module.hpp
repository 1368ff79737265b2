// module.hpp - the morvane module as a server sees it: loaded by name at
// run time, each function bound by its exported name.
#ifndef MORVANE_TESTS_MODULE_HPP
#define MORVANE_TESTS_MODULE_HPP

#include "morvane.h"

namespace morvane::test {

struct Module {
  decltype(&::IF_SS) IF_SS;
  decltype(&::IF_SN) IF_SN;
  decltype(&::IF_ST) IF_ST;
  decltype(&::IF_NS) IF_NS;
  decltype(&::IF_NN) IF_NN;
  decltype(&::IF_NT) IF_NT;
  decltype(&::IF_TS) IF_TS;
  decltype(&::IF_TN) IF_TN;
  decltype(&::IF_TT) IF_TT;
};

// Loads the module at `path` (aborting the program if it or any of the nine
// names is missing) and returns its bound functions.
Module LoadModule(const char* path);

// The morvane module of this build, loaded once.
const Module& Morvane();

}  // namespace morvane::test

#endif  // MORVANE_TESTS_MODULE_HPP
