#include "driver/command_line.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <string>

#include "convert/settings.h"
#include "driver/console.h"
#include "driver/exit_status.h"
#include "driver/messages.h"
#include "toolkit/strings.h"

namespace zeblo {

namespace {

constexpr std::string_view HELP_SWITCHES[] = {"/?", "?", "-?", "-h", "--help"};
constexpr std::size_t RATE_TEXT_WIDTH = 5;
constexpr std::uint16_t RATE_FALLBACK = 9600;

void SHOW_HELP() {
  for (std::string_view line : HELP_LINES) SAY_OUT(line);
}

// fnmatch with only "*" and "?" as wildcards, as a directory search has them: brackets and
// backslashes in a name are plain characters.
std::string LITERAL_BRACKETS(std::string_view pattern) {
  std::string escaped;
  for (char c : pattern) {
    if (c == '[' || c == ']' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// True when the name is an entry of any kind (a dangling link too), or when its last part
// holds "*" or "?" and matches an entry of its directory, dot-entries included.
bool FILE_EXISTS(const std::string& name) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) == 0) return true;
  std::size_t slash = name.rfind('/');
  std::string dir = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  if (base.find_first_of("*?") == std::string::npos) return false;
  DIR* listing = ::opendir(dir.c_str());
  if (listing == nullptr) return false;
  std::string pattern = LITERAL_BRACKETS(base);
  bool found = false;
  while (const dirent* entry = ::readdir(listing)) {
    if (::fnmatch(pattern.c_str(), entry->d_name, 0) == 0) {
      found = true;
      break;
    }
  }
  ::closedir(listing);
  return found;
}

// Returns an exit code when the run ends here.
std::optional<int> CHECK_FILENAME(std::string_view first) {
  INFILE.assign(first);
  for (std::string_view help : HELP_SWITCHES) {
    if (first == help) {
      SHOW_HELP();
      return EXIT_DONE;
    }
  }
  if (first == "--version") {
    SAY_OUT(VERSION_LINE);
    return EXIT_DONE;
  }
  if (FILE_EXISTS(INFILE)) return std::nullopt;
  for (std::string_view line : WRONG_NAME_LINES) SAY(line);
  return EXIT_INCOMPLETE;
}

void CHECK_BAUD(std::string_view second) {
  std::optional<std::int32_t> number = PARSE_NUMBER(FIRST(RATE_TEXT_WIDTH, second));
  if (!number) {
    SAY(RATE_NOT_A_NUMBER);
    SAY(RATE_DEFAULT);
    MAXBAUD = RATE_FALLBACK;
    return;
  }
  // The rate is held in 16 bits, as the modem settings are.
  auto rate = static_cast<std::uint16_t>(*number);
  for (std::uint16_t entry : MAXBAUDA) {
    if (entry == rate) {
      MAXBAUD = entry;
      return;
    }
  }
  SAY(RATE_NOT_IN_TABLE(*number));
  SAY(RATE_DEFAULT);
  MAXBAUD = RATE_FALLBACK;
}

}  // namespace

std::optional<int> VALIDATE_PARAM(std::span<const std::string_view> params) {
  if (std::optional<int> stop = CHECK_FILENAME(params[0])) return stop;
  if (params.size() == 2) CHECK_BAUD(params[1]);
  return std::nullopt;
}

}  // namespace zeblo
