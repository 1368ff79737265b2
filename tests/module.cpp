// module.cpp - loads the module by name, as the server does.
#include "module.hpp"

#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace morvane::test {
namespace {

#if defined(_WIN32)
using Handle = HMODULE;
Handle Open() { return LoadLibraryA(MORVANE_MODULE); }
void* Find(Handle module, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(module, name));
}
#else
using Handle = void*;
Handle Open() { return dlopen(MORVANE_MODULE, RTLD_NOW | RTLD_LOCAL); }
void* Find(Handle module, const char* name) { return dlsym(module, name); }
#endif

template <typename F>
void Bind(Handle module, const char* name, F& function) {
  void* address = Find(module, name);
  if (address == nullptr) {
    std::fprintf(stderr, "%s does not export %s\n", MORVANE_MODULE, name);
    std::abort();
  }
  function = reinterpret_cast<F>(address);
}

Module Load() {
  Handle module = Open();
  if (module == nullptr) {
    std::fprintf(stderr, "cannot load %s\n", MORVANE_MODULE);
    std::abort();
  }
  Module m{};
  Bind(module, "IF_SS", m.IF_SS);
  Bind(module, "IF_SN", m.IF_SN);
  Bind(module, "IF_ST", m.IF_ST);
  Bind(module, "IF_NS", m.IF_NS);
  Bind(module, "IF_NN", m.IF_NN);
  Bind(module, "IF_NT", m.IF_NT);
  Bind(module, "IF_TS", m.IF_TS);
  Bind(module, "IF_TN", m.IF_TN);
  Bind(module, "IF_TT", m.IF_TT);
  return m;
}

}  // namespace

const Module& Morvane() {
  static const Module module = Load();
  return module;
}

}  // namespace morvane::test
