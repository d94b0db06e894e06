/*
 * Runs the string helpers and the number parser over tables of input and expected result. Each row
 * is traced by its input, so a failure names the row. The parser is checked twice per row, once as
 * an optional and once in the form that turns a refusal into 0.
 */
#include "base/strings.h"

#include <gtest/gtest.h>

#include <optional>

namespace zeblo {
namespace {

TEST(Strings, StripFirstLast) {
  struct Case {
    std::string_view input, stripped, first3, last8;
  };
  const Case cases[] = {
      {"", "", "", ""},
      {"    ", "", "   ", "    "},
      {"  Board  ", "  Board", "  B", " Board  "},
      {"Tab\t ", "Tab\t", "Tab", "Tab\t "},  // only spaces go
      {"312-555-1007", "312-555-1007", "312", "555-1007"},
      {"70", "70", "70", "70"},  // shorter than the count: whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(STRIP('R', ' ', c.input), c.stripped);
    EXPECT_EQ(FIRST(3, c.input), c.first3);
    // From the 12 characters of "312-555-1007" the last 8 begin at index 4, which gives
    // "555-1007".
    EXPECT_EQ(LAST(8, c.input), c.last8);
  }
  EXPECT_EQ(STRIP('L', ' ', "  a  "), "a  ");
  EXPECT_EQ(STRIP('B', ' ', "  a  "), "a");
}

TEST(Strings, ParseNumber) {
  struct Case {
    std::string_view text;
    std::optional<std::int32_t> value;
  };
  const Case cases[] = {
      // Accepted forms.
      {"2400", 2400},
      {"+300", 300},
      {"0300", 300},
      {"   38400", 38400},
      {"-5", -5},
      {"$12C", 300},
      {"$12c", 300},
      {"-$10", -16},
      {"$FFFFFFFF", -1},    // taken modulo 2^32
      {"4294967596", 300},  // 2^32 + 300
      // Refused forms.
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"+", std::nullopt},
      {"$", std::nullopt},
      {"-$", std::nullopt},
      {"12 ", std::nullopt},  // nothing may follow the digits
      {"1200a", std::nullopt},
      {"$12G", std::nullopt},
      {"0x12", std::nullopt},
      {"+-3", std::nullopt},
      {"\t300", std::nullopt},  // only spaces may lead
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_number(c.text), c.value);
    // A refused text and a real zero look the same here: "12 " gives 0. Only parse_number tells
    // them apart.
    EXPECT_EQ(STR_TO_LONG(c.text), c.value.value_or(0));
  }
}

}  // namespace
}  // namespace zeblo
