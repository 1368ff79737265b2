// portable_runtime.cpp - what a module with the C++ and GCC runtimes linked
// in (MORVANE_STATIC_RUNTIME) takes from here instead of from a C library
// newer than the servers it must load on.  The runtimes of this toolchain
// were built against a recent glibc and ask it for four things that glibc
// 2.17, the oldest C library a Firebird 3.0 to 5.0 server still runs on,
// lacks or keeps under other versions; each is given here in a form that
// only needs what 2.17 has.  Everything here is hidden: the module still
// exports nothing but its entry point.
#include <link.h>
#include <pthread.h>

#include <cstdint>

extern "C" {

// The C++ runtime skips atomic operations while this says the process has
// one thread.  A server always has many: say so once and for all.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables,bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
__attribute__((visibility("hidden"))) char __libc_single_threaded = 0;

// The unwinder asks the C library which loaded object holds a code address
// and where that object's frame table is (glibc 2.35).  The same answer,
// from the loader's list of objects, which every glibc gives.
struct MorvaneFoundObject {  // the leading fields of glibc's dl_find_object
  unsigned long long flags;
  void* map_start;
  void* map_end;
  void* link_map;
  void* eh_frame;
};

namespace {

struct Search {
  std::uintptr_t pc;
  MorvaneFoundObject* found;
};

int Visit(dl_phdr_info* info, std::size_t /*size*/, void* data) {
  auto* search = static_cast<Search*>(data);
  std::uintptr_t start = UINTPTR_MAX;
  std::uintptr_t end = 0;
  bool holds = false;
  const ElfW(Phdr)* frames = nullptr;
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type == PT_GNU_EH_FRAME) frames = &header;
    if (header.p_type != PT_LOAD) continue;
    const std::uintptr_t from = info->dlpi_addr + header.p_vaddr;
    const std::uintptr_t to = from + header.p_memsz;
    if (from < start) start = from;
    if (to > end) end = to;
    if (search->pc >= from && search->pc < to) holds = true;
  }
  if (!holds) return 0;
  // The loader gives addresses as integers; the caller wants pointers.
  // NOLINTBEGIN(performance-no-int-to-ptr)
  search->found->flags = 0;
  search->found->map_start = reinterpret_cast<void*>(start);
  search->found->map_end = reinterpret_cast<void*>(end);
  search->found->link_map = nullptr;
  search->found->eh_frame =
      frames == nullptr ? nullptr : reinterpret_cast<void*>(info->dlpi_addr + frames->p_vaddr);
  // NOLINTEND(performance-no-int-to-ptr)
  return 1;
}

}  // namespace

// Named by its symbol only: <link.h> declares glibc's own with its own type.
__attribute__((visibility("hidden"))) int MorvaneFindObject(
    void* pc, MorvaneFoundObject* found) __asm__("_dl_find_object");
int MorvaneFindObject(void* pc, MorvaneFoundObject* found) {
  Search search{reinterpret_cast<std::uintptr_t>(pc), found};
  return dl_iterate_phdr(Visit, &search) == 1 ? 0 : -1;
}

// The unwinder's use of threads, bound to the versions that glibc had
// before 2.34 moved them into libc (where it keeps these versions too).
int morvane_pthread_once(pthread_once_t*, void (*)());
int morvane_pthread_key_create(pthread_key_t*, void (*)(void*));
__asm__(".symver morvane_pthread_once, pthread_once@GLIBC_2.2.5");
__asm__(".symver morvane_pthread_key_create, __pthread_key_create@GLIBC_2.2.5");

// The names are the ones the linker's --wrap gives.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
__attribute__((visibility("hidden"))) int __wrap_pthread_once(pthread_once_t* once,
                                                              void (*init)()) {
  return morvane_pthread_once(once, init);
}

__attribute__((visibility("hidden"))) int __wrap___pthread_key_create(pthread_key_t* key,
                                                                      void (*destroy)(void*)) {
  return morvane_pthread_key_create(key, destroy);
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

}  // extern "C"
