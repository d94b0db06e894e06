// Preloaded into the built program by a test: once the file that ZEBLO_TEST_FAIL_MALLOC names
// exists, every malloc fails, as when memory has run out. calloc and realloc keep working, so
// that mostly the C++ side (operator new) sees it.
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>

// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming): glibc's malloc
extern "C" void* __libc_malloc(std::size_t size);

namespace {

// Plain globals rather than statics in the function: their guards would need the C++ runtime.
// The program runs on one thread.
bool looked_up = false;
const char* trigger = nullptr;
bool out = false;

bool memory_is_out() {
  if (!looked_up) {
    trigger = std::getenv("ZEBLO_TEST_FAIL_MALLOC");
    looked_up = true;
  }
  if (!out && trigger != nullptr) out = ::access(trigger, F_OK) == 0;
  return out;
}

}  // namespace

extern "C" void* malloc(std::size_t size) {
  if (memory_is_out()) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_malloc(size);
}
