#pragma once

#include <cstdint>
#include <string>

namespace zeblo {

enum class WriteStatus {
  kWritten,       // the file now holds the 200 records of QDIR
  kCannotCreate,  // nothing was written; a file already there is unchanged
  kFailed,        // a write, flush or rename failed; a file already there is unchanged
};

// Error number reported for a disk that took less than a whole record.
inline constexpr int kDiskFull = 101;

struct WriteResult {
  WriteStatus status = WriteStatus::kWritten;
  int error = 0;             // with kFailed: kDiskFull or the system's error number
  std::uint32_t offset = 0;  // with kFailed: byte offset of the record that failed
};

// Writes the 200 records of QDIR to path without ever leaving a cut or mixed file: the records
// go to a temporary file in the same directory, which is flushed to disk and then renamed over
// path. An existing file that is read-only or not a regular file (a directory, say) is refused
// with kCannotCreate; a symbolic link is replaced, never written through.
WriteResult write_directory_file(const std::string& path);

// Writes QDIR as KORVANEn.FON for batch n in the current directory.
WriteResult WRITE_QFONFILE(std::uint8_t batch);

}  // namespace zeblo
