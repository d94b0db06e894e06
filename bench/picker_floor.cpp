// The floor for the directory picker's start: read the current directory, match each name
// against the picker's mask (letter case ignored, "*.*" also taking a name without a dot,
// hidden names left out) and stat the matches, keeping their sizes and times. Nothing more.
//   picker_floor
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <vector>

namespace {

bool matches(const char* name) {
  if (name[0] == '.') return false;
  if (::fnmatch("CBBS*.*", name, FNM_CASEFOLD) == 0) return true;
  return std::strchr(name, '.') == nullptr && ::fnmatch("CBBS*", name, FNM_CASEFOLD) == 0;
}

struct Found {
  off_t size;
  time_t modified;
};

}  // namespace

int main() {
  DIR* dir = ::opendir(".");
  if (dir == nullptr) return 1;
  std::vector<Found> found;
  while (const dirent* entry = ::readdir(dir)) {
    struct stat st {};
    if (matches(entry->d_name) && ::stat(entry->d_name, &st) == 0 && S_ISREG(st.st_mode)) {
      found.push_back({st.st_size, st.st_mtime});
    }
  }
  ::closedir(dir);
  return found.empty() ? 3 : 0;
}
