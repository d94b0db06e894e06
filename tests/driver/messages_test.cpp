#include "driver/messages.h"

#include <gtest/gtest.h>

#include <string>

namespace zeblo {
namespace {

TEST(Messages, TheLockHoldersNameIsShownSafely) {
  // Any process may give itself any name of up to 15 bytes: nothing but printable ASCII
  // reaches the terminal.
  struct Case {
    std::string name;
    std::string line;
  };
  const Case cases[] = {
      {"zeblo", "It is held by process 42 (zeblo)."},
      {"", "It is held by process 42."},
      // DEL, then a letter that must not be read as part of its escape.
      {std::string("a\x7F") + "b", "It is held by process 42 (a?b)."},
      {"\x1B[2J\t\n", "It is held by process 42 (?[2J\?\?)."},
      {"caf\xC3\xA9 \x9B", "It is held by process 42 (caf\?\? ?)."},
      {" ~", "It is held by process 42 ( ~)."},
  };
  for (const Case& c : cases) EXPECT_EQ(lock_holder_line(42, c.name), c.line);
}

}  // namespace
}  // namespace zeblo
