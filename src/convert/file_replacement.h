#pragma once

#include <cerrno>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "convert/file_kind.h"

namespace zeblo {

enum class WriteStatus {
  kWritten,       // the file now holds the new bytes
  kCannotCreate,  // refused; nothing was written and a file already there is unchanged
  kFailed,        // the disk or the system failed; a file already there is unchanged
};

// Error number reported for a disk that took less than a whole record.
inline constexpr int kDiskFull = 101;

struct WriteResult {
  WriteStatus status = WriteStatus::kWritten;
  // With kCannotCreate, the system's reason; with kFailed, kDiskFull or the system's error
  // number.
  int error = 0;
  // With kFailed: where the file stopped being whole on the disk, as a byte offset; a failure
  // once every byte was written (the flush, the rename) is at the end of the bytes.
  std::uint32_t offset = 0;
  // With kCannotCreate: what stands at the name where it is no regular file.
  FileKind found = FileKind::kRegular;
};

// The number a "Runtime error" line gives for a system error: kDiskFull for a full disk or a
// file size limit, else the system's own.
int runtime_error_number(int error);

// Puts bytes at path without ever leaving a cut or mixed file: they go to a temporary file in
// the same directory, which is flushed to disk and then renamed over path. The new file keeps
// the owner (where the process may set it), the permission bits and the access control list of
// the one it replaces, set-id and sticky bits left out; where the file system holds no owner or
// mode (FAT), it keeps what the file system gives. What the system refuses for permissions or a
// file's or directory's flags is kCannotCreate, and so is an existing file that is read-only or
// not a regular file (a directory, a FIFO, a socket, a device), or whose access control list
// cannot be given to the new one; a symbolic link is replaced, never written through. A name
// that is new gets the access the directory gives any new file: its default access control
// list, or else the umask. With access_of, the new file takes the owner, mode and list of that
// file instead, as a copy of it would.
WriteResult replace_file(const std::string& path, std::span<const std::uint8_t> bytes,
                         const std::string& access_of = {});

inline WriteResult replace_file(const std::string& path, std::string_view text,
                                const std::string& access_of = {}) {
  return replace_file(
      path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), access_of);
}

// The system's error number behind a failed or refused result.
inline int system_error_of(const WriteResult& result) {
  return result.error == kDiskFull ? ENOSPC : result.error;
}

}  // namespace zeblo
