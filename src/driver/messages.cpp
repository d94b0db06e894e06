#include "driver/messages.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "convert/phone_directory.h"
#include "convert/settings.h"

namespace zeblo {

std::string rate_not_in_table(std::int32_t rate) {
  std::array<std::uint16_t, std::size(MAXBAUDA)> rates{};
  std::copy(std::begin(MAXBAUDA), std::end(MAXBAUDA), rates.begin());
  std::sort(rates.begin(), rates.end());
  std::string line = "bps rate " + std::to_string(rate) + " is not one of ";
  for (std::size_t i = 0; i < rates.size(); ++i) {
    line += (i > 0 ? ", " : "") + std::to_string(rates[i]);
  }
  return line + ".";
}

std::string lock_holder_line(pid_t pid, std::string_view command) {
  std::string line = "It is held by process " + std::to_string(pid);
  // Any process may name itself: what is not printable ASCII is shown as '?'.
  if (!command.empty()) {
    line += " (";
    for (char c : command) line += c >= 0x20 && c < 0x7F ? c : '?';
    line += ")";
  }
  return line + ".";
}

std::string could_not_open(std::uint8_t batch) {
  return "Could not open KORVANE" + std::to_string(batch) + ".FON";
}

std::string_view kind_reason(FileKind kind) {
  switch (kind) {
    case FileKind::kRegular:
      break;
    case FileKind::kDirectory:
      return "Is a directory";
    case FileKind::kSymlink:
      return "Is a symbolic link";
    case FileKind::kFifo:
      return "Is a FIFO";
    case FileKind::kSocket:
      return "Is a socket";
    case FileKind::kDevice:
      return "Is a device";
  }
  return {};
}

std::string lock_refusal(std::string_view name, int error, FileKind found) {
  std::string line = "zeblo: " + std::string(name) + ": ";
  line += found == FileKind::kRegular ? std::string_view(std::strerror(error)) : kind_reason(found);
  return line;
}

std::string refusal_reason(std::uint8_t batch, int error, FileKind found) {
  return lock_refusal(fon_file_name(batch), error, found);
}

std::string runtime_error_line(int error, unsigned batch, unsigned long long offset) {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04llX.", error, batch, offset);
  return line;
}

}  // namespace zeblo
