#include "driver/console.h"

#include "base/text_output.h"

namespace zeblo {

namespace {

TextOutput& out() {
  static TextOutput stream(stdout);
  return stream;
}

TextOutput& err() {
  static TextOutput stream(stderr);
  return stream;
}

void write_line(TextOutput& stream, std::string_view line) {
  stream.put(line);
  stream.put("\n");
}

}  // namespace

void say(std::string_view line) {
  write_line(err(), line);
}

void say_out(std::string_view line) {
  write_line(out(), line);
  // Each line is flushed here, so that a failure is caught with its reason, whoever flushes
  // standard output next.
  out().flush();
}

int end_output(int exit_code) {
  return close_output("zeblo", exit_code, out(), err());
}

}  // namespace zeblo
