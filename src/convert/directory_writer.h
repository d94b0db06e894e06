#pragma once

#include <cstdint>
#include <string>

namespace zeblo {

enum class WriteStatus {
  WRITTEN,        // the file now holds the 200 records of QDIR
  CANNOT_CREATE,  // nothing was written; a file already there is unchanged
  FAILED,         // a write, flush or rename failed; a file already there is unchanged
};

// Error number reported for a disk that took less than a whole record.
inline constexpr int DISK_FULL = 101;

struct WriteResult {
  WriteStatus status = WriteStatus::WRITTEN;
  int error = 0;             // with FAILED: DISK_FULL or the system's error number
  std::uint32_t offset = 0;  // with FAILED: byte offset of the record that failed
};

// Writes the 200 records of QDIR to path without ever leaving a cut or mixed file: the records
// go to a temporary file in the same directory, which is flushed to disk and then renamed over
// path. An existing file that is read-only or not a regular file (a directory, say) is refused
// with CANNOT_CREATE; a symbolic link is replaced, never written through.
WriteResult WRITE_DIRECTORY_FILE(const std::string& path);

// Writes QDIR as KORVANEn.FON for batch n in the current directory.
WriteResult WRITE_QFONFILE(std::uint8_t batch);

}  // namespace zeblo
