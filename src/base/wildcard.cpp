#include "base/wildcard.h"

#include <algorithm>

namespace zeblo {

namespace {

char folded(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

enum class LetterCase { kExact, kIgnored };

// "*" takes any run of bytes and "?" any one; the rest stand for themselves. A failed match
// goes back to the last "*" only: a later "*" can take everything an earlier one could, so
// the match is linear in practice and never recurses. Names are matched as bytes, which is
// what the command line's locale (never set) gives too.
bool glob(std::string_view pattern, std::string_view name, LetterCase letter_case) {
  auto same = [letter_case](char a, char b) {
    return a == b || (letter_case == LetterCase::kIgnored && folded(a) == folded(b));
  };
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string_view::npos;  // the pattern's last "*" so far
  std::size_t resume = 0;                     // where in the name that "*" may take one more
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool same_name_in_any_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return folded(x) == folded(y); });
}

bool wildcard_matches(std::string_view pattern, std::string_view name, WildcardRules rules) {
  if (rules == WildcardRules::kCommandLine) return glob(pattern, name, LetterCase::kExact);
  if (glob(pattern, name, LetterCase::kIgnored)) return true;
  // "NAME.*" also takes a name without any extension.
  bool any_extension = pattern.ends_with(".*");
  if (!any_extension || name.find('.') != std::string_view::npos) return false;
  return glob(pattern.substr(0, pattern.size() - 2), name, LetterCase::kIgnored);
}

}  // namespace zeblo
