// guarded_memory.hpp - arguments placed in read-only pages, each ending
// right before an inaccessible page, so that a write through an argument or
// a read past its end faults at once.
#ifndef MORVANE_TESTS_GUARDED_MEMORY_HPP
#define MORVANE_TESTS_GUARDED_MEMORY_HPP

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "morvane.h"

namespace morvane::test {

class ReadOnlyArena {
 public:
  ReadOnlyArena();
  ~ReadOnlyArena();
  ReadOnlyArena(const ReadOnlyArena&) = delete;
  ReadOnlyArena& operator=(const ReadOnlyArena&) = delete;

  // The text and its NUL, the NUL being the last readable byte.
  const char* String(std::string_view text);
  const double* Number(double value);
  const ISC_TIMESTAMP* Timestamp(ISC_TIMESTAMP value);

  // Any bytes, the last one just before the inaccessible page.
  const void* Place(const void* bytes, std::size_t size);

 private:
  struct Region;
  std::vector<std::unique_ptr<Region>> regions_;
};

// An address inside a page that can be neither read nor written.
const void* InaccessibleAddress();

}  // namespace morvane::test

#endif  // MORVANE_TESTS_GUARDED_MEMORY_HPP
