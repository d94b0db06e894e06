#pragma once

#include <sys/stat.h>

namespace zeblo {

// What stands at a name where the program wants a regular file of its own.
enum class FileKind { kRegular, kDirectory, kSymlink, kFifo, kSocket, kDevice };

inline FileKind kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return FileKind::kDirectory;
  if (S_ISLNK(mode)) return FileKind::kSymlink;
  if (S_ISFIFO(mode)) return FileKind::kFifo;
  if (S_ISSOCK(mode)) return FileKind::kSocket;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::kDevice;
  return FileKind::kRegular;
}

}  // namespace zeblo
