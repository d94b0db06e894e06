#include "driver/command_line.h"

#include <sys/stat.h>

#include <string>

#include "base/directory_entries.h"
#include "base/strings.h"
#include "base/wildcard.h"
#include "convert/settings.h"
#include "driver/console.h"
#include "driver/exit_status.h"
#include "driver/messages.h"

namespace zeblo {

namespace {

constexpr std::size_t kRateTextWidth = 5;
constexpr std::uint16_t kRateFallback = 9600;

void SHOW_HELP() {
  for (std::string_view line : kHelpLines) say_out(line);
}

// A name as a directory search takes it: the directory to search, and the last part.
struct SearchName {
  std::string dir;   // "." for a name without a directory part
  std::string head;  // the directory part as given, up to its last "/"
  std::string base;
};

SearchName search_name(const std::string& name) {
  std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return {".", "", name};
  std::string head = name.substr(0, slash + 1);
  return {head, head, name.substr(slash + 1)};
}

bool has_wildcard(std::string_view base) {
  return base.find_first_of("*?") != std::string_view::npos;
}

// True when the name is an entry of any kind (a dangling link too), or when its last part
// holds "*" or "?" and matches an entry of its directory, dot-entries included.
bool FILE_EXISTS(const std::string& name) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) == 0) return true;
  SearchName search = search_name(name);
  if (!has_wildcard(search.base)) return false;
  DirectoryEntries listing = DirectoryEntries::open(search.dir.c_str());
  while (std::optional<std::string_view> entry = listing.next()) {
    if (wildcard_matches(search.base, *entry, WildcardRules::kCommandLine)) return true;
  }
  return false;
}

// For a name that names no entry: the one entry of its directory that is the same name in
// other letter case, with the directory part as given, which is the file DOS would open for
// it. Nothing when no entry or several are, and for a pattern, which keeps its own search.
std::optional<std::string> only_case_variant(const std::string& name) {
  SearchName search = search_name(name);
  if (search.base.empty() || has_wildcard(search.base)) return std::nullopt;
  std::optional<std::string> found;
  DirectoryEntries listing = DirectoryEntries::open(search.dir.c_str());
  while (std::optional<std::string_view> entry = listing.next()) {
    if (!same_name_in_any_case(search.base, *entry)) continue;
    if (found) return std::nullopt;
    found = search.head + std::string(*entry);
  }
  return found;
}

// Returns an exit code when the run ends here.
std::optional<int> CHECK_FILENAME(std::string_view first) {
  INFILE.assign(first);
  for (std::string_view help : kHelpSwitches) {
    if (first == help) {
      SHOW_HELP();
      return kExitDone;
    }
  }
  if (first == kVersionSwitch) {
    say_out(kVersionLine);
    return kExitDone;
  }
  if (FILE_EXISTS(INFILE)) return std::nullopt;
  if (std::optional<std::string> other_case = only_case_variant(INFILE)) {
    INFILE = *other_case;
    return std::nullopt;
  }
  for (std::string_view line : kWrongNameLines) say(line);
  return kExitIncomplete;
}

void CHECK_BAUD(std::string_view second) {
  std::optional<std::int32_t> number = parse_number(FIRST(kRateTextWidth, second));
  if (!number) {
    say(kRateNotANumber);
    say(kRateDefault);
    MAXBAUD = kRateFallback;
    return;
  }
  // The whole number is compared, not the 16 bits MAXBAUD holds: 65836 is no 300.
  for (std::uint16_t entry : MAXBAUDA) {
    if (entry == *number) {
      MAXBAUD = entry;
      return;
    }
  }
  say(rate_not_in_table(*number));
  say(kRateDefault);
  MAXBAUD = kRateFallback;
}

}  // namespace

std::optional<int> VALIDATE_PARAM(std::span<const std::string_view> params) {
  if (std::optional<int> stop = CHECK_FILENAME(params[0])) return stop;
  if (params.size() == 2) CHECK_BAUD(params[1]);
  return std::nullopt;
}

}  // namespace zeblo
