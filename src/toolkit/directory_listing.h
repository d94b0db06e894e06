#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zeblo {

struct DirectoryEntry {
  std::string name;
  std::uint64_t size = 0;
  std::time_t modified = 0;
  bool write_bits = true;  // the file's mode has some write bit
  // Whether the user may not write the file; found out when the file is first shown, since
  // asking costs a system call per file.
  std::optional<bool> read_only;
};

// Where the directory picker looks: the current directory in a run, a fixed listing in tests.
class DirectorySource {
 public:
  virtual ~DirectorySource() = default;
  // The directory's full path; nothing when it cannot be determined.
  virtual std::optional<std::string> current_path() = 0;
  // The regular files (or links to them) whose names `wanted` takes, in the order the system
  // yields them; false when the directory cannot be read. A name is tested before anything
  // else is asked about its file, so a large directory costs little beyond its matches.
  virtual bool read_files(const std::function<bool(std::string_view)>& wanted,
                          std::vector<DirectoryEntry>& files) = 0;
  // Whether the user may not write the file.
  virtual bool read_only(const DirectoryEntry& file) = 0;
  // 0 when the entry can be opened for reading, else the error number that opening gave.
  virtual int open_error(const std::string& name) = 0;
};

// The process's current directory.
class CurrentDirectory final : public DirectorySource {
 public:
  std::optional<std::string> current_path() override;
  bool read_files(const std::function<bool(std::string_view)>& wanted,
                  std::vector<DirectoryEntry>& files) override;
  bool read_only(const DirectoryEntry& file) override;
  int open_error(const std::string& name) override;
};

// A source a test hands in in place of the current directory; nullptr for none.
extern DirectorySource* active_directory;

// The source DISPLAY_DIRECTORY reads: active_directory, or else the current directory.
DirectorySource& directory_source();

}  // namespace zeblo
