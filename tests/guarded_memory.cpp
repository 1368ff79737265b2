// guarded_memory.cpp - page protection on POSIX and Windows.
#include "guarded_memory.hpp"

#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace morvane::test {
namespace {

// Copies test arguments into freshly mapped pages, makes those pages read-only and puts an
// unreadable page right behind them. Place does the work, and String, Number and Timestamp only
// prepare bytes for it. Each placement gets its own mapping, owned by the arena's regions_, so a
// returned pointer stays valid until the arena is destroyed. The helpers hide the POSIX and
// Windows calls and abort when mapping or protecting fails.
std::size_t PageSize() {
#if defined(_WIN32)
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
#else
  return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
}

char* MapPages(std::size_t size) {
#if defined(_WIN32)
  void* p = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
#else
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) p = nullptr;
#endif
  if (p == nullptr) std::abort();
  return static_cast<char*>(p);
}

void UnmapPages(char* p, std::size_t size) {
#if defined(_WIN32)
  (void)size;
  // With MEM_RELEASE the size must be 0 and p must be the address VirtualAlloc returned; the whole
  // reservation goes at once.
  VirtualFree(p, 0, MEM_RELEASE);
#else
  munmap(p, size);
#endif
}

enum class Access { kNone, kRead };

void Protect(char* p, std::size_t size, Access access) {
#if defined(_WIN32)
  DWORD old;
  const DWORD mode = access == Access::kRead ? PAGE_READONLY : PAGE_NOACCESS;
  if (!VirtualProtect(p, size, mode, &old)) std::abort();
#else
  const int mode = access == Access::kRead ? PROT_READ : PROT_NONE;
  if (mprotect(p, size, mode) != 0) std::abort();
#endif
}

}  // namespace

// Owns one mapping, guard page included. It is held through unique_ptr because a copied Region
// would unmap the same pages twice.
struct ReadOnlyArena::Region {
  char* base;
  std::size_t size;
  ~Region() { UnmapPages(base, size); }
};

// Defined here, where Region is complete, because destroying the unique_ptr elements needs its
// destructor.
ReadOnlyArena::ReadOnlyArena() = default;
ReadOnlyArena::~ReadOnlyArena() = default;

const void* ReadOnlyArena::Place(const void* bytes, std::size_t size) {
  const std::size_t page = PageSize();
  // Rounds size up to whole pages, with one page for size 0. With 4096-byte pages, 5 bytes give
  // data = 4096 and start = base + 4091, so the fifth byte is the last before the guard page. For
  // size 0, start is the guard page itself.
  const std::size_t data = (size + page - 1) / page * page + (size == 0 ? page : 0);
  char* base = MapPages(data + page);
  regions_.push_back(std::unique_ptr<Region>(new Region{base, data + page}));
  char* start = base + data - size;
  if (size != 0) std::memcpy(start, bytes, size);
  // Protection must follow the memcpy, which would fault on read-only pages.
  Protect(base, data, Access::kRead);
  Protect(base + data, page, Access::kNone);
  return start;
}

const char* ReadOnlyArena::String(std::string_view text) {
  std::vector<char> bytes(text.begin(), text.end());
  bytes.push_back('\0');
  return static_cast<const char*>(Place(bytes.data(), bytes.size()));
}

const double* ReadOnlyArena::Number(double value) {
  return static_cast<const double*>(Place(&value, sizeof value));
}

const ISC_TIMESTAMP* ReadOnlyArena::Timestamp(ISC_TIMESTAMP value) {
  return static_cast<const ISC_TIMESTAMP*>(Place(&value, sizeof value));
}

const void* InaccessibleAddress() {
  // Mapped once, on the first call, and never unmapped, so the address stays inaccessible for the
  // life of the process.
  static char* const page = [] {
    char* p = MapPages(PageSize());
    Protect(p, PageSize(), Access::kNone);
    return p;
  }();
  return page + 64;
}

}  // namespace morvane::test
