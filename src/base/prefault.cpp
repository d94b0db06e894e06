#include "base/prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace zeblo {

void prefault_for_writing(void* data, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  char* const begin = static_cast<char*>(data);
  char* const end = begin + bytes;
  const std::uintptr_t into_first = reinterpret_cast<std::uintptr_t>(begin) % page;
  char* const first = into_first == 0 ? begin : begin + (page - into_first);
  char* const last = end - reinterpret_cast<std::uintptr_t>(end) % page;
  // Linux before 5.14 refuses the advice; the pages then fault in as they are written.
  if (first < last) ::madvise(first, static_cast<std::size_t>(last - first), MADV_POPULATE_WRITE);
#else
  static_cast<void>(data);
  static_cast<void>(bytes);
#endif
}

}  // namespace zeblo
