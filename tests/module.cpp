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
// Open and Find give both platforms one interface, and both report failure as null, which
// LoadModule and Bind turn into an abort.
Handle Open(const char* path) { return LoadLibraryA(path); }
void* Find(Handle module, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(module, name));
}
#else
using Handle = void*;
// RTLD_NOW resolves undefined symbols at once, so an unresolved function fails here and not in the
// middle of a test. RTLD_LOCAL keeps the module's symbols from resolving references in libraries
// loaded later.
Handle Open(const char* path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }
void* Find(Handle module, const char* name) { return dlsym(module, name); }
#endif

// F is deduced from the Module member, so the cast takes its signature from there; the lookup
// itself checks only the name.
template <typename F>
void Bind(Handle module, const char* path, const char* name, F& function) {
  void* address = Find(module, name);
  if (address == nullptr) {
    std::fprintf(stderr, "%s does not export %s\n", path, name);
    std::abort();
  }
  function = reinterpret_cast<F>(address);
}

}  // namespace

// The handle is never closed, so the bound pointers stay valid until the process ends.
Module LoadModule(const char* path) {
  Handle module = Open(path);
  if (module == nullptr) {
    std::fprintf(stderr, "cannot load %s\n", path);
    std::abort();
  }
  Module m{};
  Bind(module, path, "IF_SS", m.IF_SS);
  Bind(module, path, "IF_SN", m.IF_SN);
  Bind(module, path, "IF_ST", m.IF_ST);
  Bind(module, path, "IF_NS", m.IF_NS);
  Bind(module, path, "IF_NN", m.IF_NN);
  Bind(module, path, "IF_NT", m.IF_NT);
  Bind(module, path, "IF_TS", m.IF_TS);
  Bind(module, path, "IF_TN", m.IF_TN);
  Bind(module, path, "IF_TT", m.IF_TT);
  return m;
}

const Module& Morvane() {
  static const Module module = LoadModule(MORVANE_MODULE);
  return module;
}

}  // namespace morvane::test
