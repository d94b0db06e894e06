#pragma once

#include <string_view>

namespace zeblo {

// The two places that match names against "*" and "?" differ on purpose.
enum class WildcardRules {
  // A name typed on the command line, searched for in its directory: letter case counts.
  kCommandLine,
  // The picker's mask: letter case is ignored, and "NAME.*" also takes a name without any
  // extension, as a DOS directory mask does.
  kPickerMask,
};

// Whether name matches pattern: "*" stands for any run of characters, "?" for any one; every
// other character, brackets and backslashes included, stands for itself.
bool wildcard_matches(std::string_view pattern, std::string_view name, WildcardRules rules);

// Whether two names differ at most in the case of their ASCII letters, as DOS compares names.
bool same_name_in_any_case(std::string_view a, std::string_view b);

}  // namespace zeblo
