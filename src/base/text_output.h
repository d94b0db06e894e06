#pragma once

#include <cstdio>
#include <string_view>

namespace zeblo {

// A standard stream that keeps the reason of its first failure. The C library forgets why a
// buffered write failed once it has dropped the bytes, so the reason is caught at each call.
class TextOutput {
 public:
  explicit TextOutput(std::FILE* stream) : stream_(stream) {}

  void put(std::string_view bytes);
  void flush();

  // Whether anything went to the stream, through this object or around it, that flushing or
  // closing could still lose.
  bool has_output() const;

  bool failed() const { return error_ != 0; }
  int error() const { return error_; }  // the system's error number of the first failure
  std::FILE* stream() const { return stream_; }

  // Flushes and closes the stream, since some file systems report a lost write only then. A
  // stream with no output is left as it is: it has nothing to lose, and closing a descriptor
  // that was never open (`zeblo LISTING >&-`) would only make up a failure.
  void close();

 private:
  void note_failure();

  std::FILE* stream_;
  int error_ = 0;
  bool used_ = false;
};

// Ends a tool's output the way it must end before the tool may claim success: standard output
// written, flushed and closed, standard error flushed. A failure of standard output is reported
// on standard error as "PROGRAM: write error: REASON". Returns exit_code, or 1 in place of 0
// when either stream failed; a failing exit code says more and is kept.
int close_output(std::string_view program, int exit_code, TextOutput& out, TextOutput& err);

}  // namespace zeblo
