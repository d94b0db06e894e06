#include "base/text_output.h"

#include <stdio_ext.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace zeblo {

namespace {

constexpr int kFailedExit = 1;

}  // namespace

void TextOutput::note_failure() {
  // A stream can fail without an error number (a flag set by an earlier call elsewhere); it
  // still failed.
  if (error_ == 0) error_ = errno != 0 ? errno : EIO;
}

void TextOutput::put(std::string_view bytes) {
  if (bytes.empty()) return;
  used_ = true;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) note_failure();
}

void TextOutput::flush() {
  errno = 0;
  if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0) note_failure();
}

bool TextOutput::has_output() const {
  return used_ || std::ferror(stream_) != 0 || ::__fpending(stream_) != 0;
}

void TextOutput::close() {
  if (!has_output()) return;
  flush();
  errno = 0;
  if (std::fclose(stream_) != 0) note_failure();
  stream_ = nullptr;
}

int close_output(std::string_view program, int exit_code, TextOutput& out, TextOutput& err) {
  out.close();
  if (out.failed()) {
    std::string line(program);
    line += ": write error: ";
    line += std::strerror(out.error());
    line += '\n';
    err.put(line);
  }
  // Standard error stays open: the sanitizers and the C library may still write to it.
  if (err.has_output()) err.flush();
  if ((out.failed() || err.failed()) && exit_code == 0) return kFailedExit;
  return exit_code;
}

}  // namespace zeblo
