#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace zeblo {

struct DIRECTORY_ENTRY {
  std::string name;
  bool regular = false;  // a regular file, or a link to one
  std::uint64_t size = 0;
  std::time_t modified = 0;
  bool read_only = false;
};

// Where the directory picker looks: the current directory in a run, a fixed listing in tests.
class DIRECTORY_SOURCE {
 public:
  virtual ~DIRECTORY_SOURCE() = default;
  // The directory's full path; nothing when it cannot be determined.
  virtual std::optional<std::string> CURRENT_PATH() = 0;
  // Its entries in the order the system yields them; false when it cannot be read.
  virtual bool READ_ENTRIES(std::vector<DIRECTORY_ENTRY>& entries) = 0;
};

// The process's current directory.
class CURRENT_DIRECTORY final : public DIRECTORY_SOURCE {
 public:
  std::optional<std::string> CURRENT_PATH() override;
  bool READ_ENTRIES(std::vector<DIRECTORY_ENTRY>& entries) override;
};

// The source DISPLAY_DIRECTORY reads; the current directory unless a test hands in another.
extern DIRECTORY_SOURCE* ACTIVE_DIRECTORY;

}  // namespace zeblo
