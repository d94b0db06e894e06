#include "base/wildcard.h"

#include <fnmatch.h>

#include <string>

namespace zeblo {

namespace {

// fnmatch with only "*" and "?" as wildcards: brackets and backslashes become plain.
bool fnmatch_plain(std::string_view pattern, const std::string& name, int flags) {
  std::string escaped;
  for (char c : pattern) {
    if (c == '[' || c == ']' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return ::fnmatch(escaped.c_str(), name.c_str(), flags) == 0;
}

}  // namespace

bool wildcard_matches(std::string_view pattern, std::string_view name, WildcardRules rules) {
  std::string file(name);
  if (rules == WildcardRules::kCommandLine) return fnmatch_plain(pattern, file, 0);
  if (fnmatch_plain(pattern, file, FNM_CASEFOLD)) return true;
  bool any_extension = pattern.size() >= 2 && pattern.ends_with(".*");
  if (!any_extension || file.find('.') != std::string::npos) return false;
  return fnmatch_plain(pattern.substr(0, pattern.size() - 2), file, FNM_CASEFOLD);
}

}  // namespace zeblo
