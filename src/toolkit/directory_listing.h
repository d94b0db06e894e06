#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace zeblo {

struct DirectoryEntry {
  std::string name;
  bool regular = false;  // a regular file, or a link to one
  std::uint64_t size = 0;
  std::time_t modified = 0;
  bool read_only = false;
};

// Where the directory picker looks: the current directory in a run, a fixed listing in tests.
class DirectorySource {
 public:
  virtual ~DirectorySource() = default;
  // The directory's full path; nothing when it cannot be determined.
  virtual std::optional<std::string> current_path() = 0;
  // Its entries in the order the system yields them; false when it cannot be read.
  virtual bool read_entries(std::vector<DirectoryEntry>& entries) = 0;
  // 0 when the entry can be opened for reading, else the error number that opening gave.
  virtual int open_error(const std::string& name) = 0;
};

// The process's current directory.
class CurrentDirectory final : public DirectorySource {
 public:
  std::optional<std::string> current_path() override;
  bool read_entries(std::vector<DirectoryEntry>& entries) override;
  int open_error(const std::string& name) override;
};

// The source DISPLAY_DIRECTORY reads; the current directory unless a test hands in another.
extern DirectorySource* active_directory;

}  // namespace zeblo
