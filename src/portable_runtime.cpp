// portable_runtime.cpp - what a module with the C++ and GCC runtimes linked
// in (MORVANE_STATIC_RUNTIME) takes from here instead of from a C library
// newer than the servers it must load on.  The runtimes of this toolchain
// were built against a recent glibc and ask it for four things that the
// libc.so.6 of glibc 2.17, the oldest C library a Firebird 3.0 to 5.0
// server still runs on, lacks or keeps under other versions; each is given
// here in a form that only needs what libc.so.6 of 2.17 has, so that the
// module loads into any process, whatever else it has loaded.  Everything
// here is hidden: the module still exports nothing but its entry point.
#include <link.h>
#include <pthread.h>

#include <cerrno>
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

// The unwinder's use of threads.  Before glibc 2.34 pthread_once and
// __pthread_key_create live in libpthread, which a process need not have
// loaded (an embedded Firebird client, a program that only dlopens the
// module), so the module takes neither from the C library.  The names are
// the ones the linker's --wrap gives the runtimes' calls.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

// The runtimes read only the address of this one: their test that the
// process may have threads, which a server always has.  Nothing calls it;
// were anything to, it gets the error of a process out of keys, which its
// caller must handle anyway.
__attribute__((visibility("hidden"))) int __wrap___pthread_key_create(pthread_key_t* /*key*/,
                                                                      void (* /*destroy*/)(void*)) {
  return EAGAIN;
}

// Runs INIT once per ONCE (PTHREAD_ONCE_INIT: 0), and returns to every
// caller only after it has finished.  The lock is the C library's own
// mutex, which every glibc has in libc.so.6 (before 2.34 a stand-in there
// that locks nothing until libpthread is loaded, and a process without
// libpthread has one thread).  One lock serves every ONCE: the unwinder's
// is the only one, and its INIT calls nothing of this.
// NOLINTNEXTLINE(readability-non-const-parameter): written by the atomic store
__attribute__((visibility("hidden"))) int __wrap_pthread_once(pthread_once_t* once,
                                                              void (*init)()) {
  constexpr pthread_once_t kDone = 1;
  if (__atomic_load_n(once, __ATOMIC_ACQUIRE) == kDone) return 0;
  static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
  pthread_mutex_lock(&lock);
  if (__atomic_load_n(once, __ATOMIC_RELAXED) != kDone) {
    init();
    __atomic_store_n(once, kDone, __ATOMIC_RELEASE);
  }
  pthread_mutex_unlock(&lock);
  return 0;
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

}  // extern "C"
