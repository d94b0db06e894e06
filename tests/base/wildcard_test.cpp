#include "base/wildcard.h"

#include <gtest/gtest.h>

namespace zeblo {
namespace {

TEST(Wildcard, BothRuleSets) {
  struct Case {
    std::string_view pattern, name;
    bool command_line, picker_mask;
  };
  const Case cases[] = {
      // The picker's mask: any letter case, and "*.*" takes names without an extension.
      {"CBBS*.*", "CBBS0589.NAM", true, true},
      {"CBBS*.*", "cbbs0589.nam", false, true},
      {"CBBS*.*", "CbBs1.x", false, true},
      {"CBBS*.*", "CBBS", false, true},
      {"CBBS*.*", "CBBS0589", false, true},
      {"CBBS*.*", "CBBS.a.b", true, true},
      {"CBBS*.*", "CBB.NAM", false, false},
      {"CBBS*.*", "XCBBS.NAM", false, false},
      // "?" is exactly one character; "*" may be none.
      {"CBBS????.*", "CBBS0589.NAM", true, true},
      {"CBBS????.*", "CBBS058.NAM", false, false},
      {"CBBS*", "CBBS", true, true},
      // Brackets and backslashes are plain characters, never classes or escapes.
      {"CBBS[1]?NAM", "CBBS[1].NAM", true, true},
      {"CBBS[0-9]*", "CBBS0589.NAM", false, false},
      {"A\\*", "A\\xyz", true, true},
      // A leading "*" takes a dot-entry: the command line searches every entry.
      {"*.NAM", ".CBBS0189.NAM", true, true},
      // A "*" goes back as far as it must, and no further than it may.
      {"C*B*S*.NAM", "CXXBYYBSS.NAM", true, true},
      {"*A*A*A*B", "AAAAAAAAAAAAAAAAAAAAAAAAC", false, false},
      {"*.*.*", "a.b", false, false},
      {"**?", "", false, false},
      {"*", "", true, true},
      {"", "", true, true},
      // Bytes beyond ASCII are matched as they are, one byte to a "?".
      {"CBBS?.NAM", "CBBS\xc3\xa9.NAM", false, false},
      {"CBBS??.NAM", "CBBS\xc3\xa9.NAM", true, true},
      {"CBBS\xc3\x89.NAM", "cbbs\xc3\xa9.nam", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " against " + std::string(c.name));
    EXPECT_EQ(wildcard_matches(c.pattern, c.name, WildcardRules::kCommandLine), c.command_line);
    EXPECT_EQ(wildcard_matches(c.pattern, c.name, WildcardRules::kPickerMask), c.picker_mask);
  }
}

}  // namespace
}  // namespace zeblo
