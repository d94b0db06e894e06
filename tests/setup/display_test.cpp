#include "setup/display.h"

#include <gtest/gtest.h>

#include "convert/settings.h"
#include "support/scripted_terminal.h"
#include "toolkit/directory_picker.h"
#include "toolkit/pick_list.h"

namespace zeblo {
namespace {

using test::FILE_ENTRY;
using test::FixedDirectory;
using test::ROW;
using test::ScriptedTerminal;

std::string REPEAT(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::vector<Event> TIMES(int n, Key key) {
  return std::vector<Event>(n, KEY(key));
}

std::vector<Event> JOIN(std::initializer_list<std::vector<Event>> parts) {
  std::vector<Event> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class Display : public ::testing::Test {
 protected:
  void SetUp() override {
    RESET_SETTINGS();
    SCREEN = {};
    LTTT = {};
    DTTT = {};
  }
  void TearDown() override { RESET_SETTINGS(); }
  FixedDirectory dir{"/bbs", {FILE_ENTRY("CBBS0589.NAM"), FILE_ENTRY("cbbs0689.typ")}};
};

TEST_F(Display, EveryStepOfAFullSetUp) {
  ScriptedTerminal terminal({KEY(Key::ENTER), KEY(Key::ENTER), KEY(Key::ENTER)});
  EXPECT_EQ(DISPLAY(), DisplayEnd::CHOSEN);
  EXPECT_EQ(INFILE, "/bbs/CBBS0589.NAM");
  EXPECT_EQ(MAXBAUD, 300);
  EXPECT_EQ(SETFROM, FROM_CHICAGO);
  ASSERT_EQ(terminal.presented.size(), 3u);

  // While the directory picker is open.
  const TEXT_SCREEN& asking_file = terminal.presented[0];
  EXPECT_FALSE(asking_file.cursor_visible);
  EXPECT_EQ(ROW(asking_file, 1), "       ╔" + REPEAT("═", 51) + "╗");
  EXPECT_EQ(ROW(asking_file, 2),
            "       ║" + std::string(20, ' ') + "ZEBLO 2.0" + std::string(22, ' ') + "║");
  EXPECT_EQ(ROW(asking_file, 3), "       ╚" + REPEAT("═", 51) + "╝");
  EXPECT_EQ(ROW(asking_file, 4), std::string(13, ' ') + "Give me a file from the list to convert");
  EXPECT_EQ(asking_file.AT(8, 1).attr, 19);  // cyan on blue frame
  EXPECT_EQ(asking_file.AT(9, 2).attr, 19);  // and inside
  EXPECT_EQ(asking_file.AT(29, 2).attr, 4);  // red on black title
  EXPECT_EQ(asking_file.AT(14, 4).attr, 4);
  EXPECT_EQ(asking_file.AT(7, 5).ch, U'╔');  // the picker's double frame
  EXPECT_EQ(asking_file.AT(61, 14).ch, U'╝');

  // The rate question.
  const TEXT_SCREEN& asking_rate = terminal.presented[1];
  EXPECT_EQ(ROW(asking_rate, 4), "I will convert         : /bbs/CBBS0589.NAM");
  EXPECT_EQ(asking_rate.AT(1, 4).attr, 3);  // cyan on black
  EXPECT_EQ(ROW(asking_rate, 5).substr(0, 50),
            "Tell me the highest bps rate your modem can handle");
  EXPECT_EQ(asking_rate.AT(1, 5).attr, 4);
  EXPECT_EQ(asking_rate.AT(42, 6).ch, U'┌');
  EXPECT_EQ(asking_rate.AT(53, 13).ch, U'┘');
  EXPECT_EQ(ROW(asking_rate, 14), "");  // the file picker's frame is gone

  // The location question: its list is drawn over the top of the rate list.
  const TEXT_SCREEN& asking_location = terminal.presented[2];
  EXPECT_EQ(ROW(asking_location, 5), "Your modem can handle  : 300bps");
  EXPECT_EQ(ROW(asking_location, 6).substr(0, 31), "Pick where you are calling from");
  EXPECT_EQ(asking_location.AT(42, 6).ch, U'┌');
  EXPECT_EQ(asking_location.AT(61, 10).ch, U'┘');
  EXPECT_NE(ROW(asking_location, 11).find("19200"), std::string::npos);
  EXPECT_NE(ROW(asking_location, 12).find("38400"), std::string::npos);
  EXPECT_EQ(asking_location.AT(53, 13).ch, U'┘');

  // The final screen.
  EXPECT_TRUE(SCREEN.cursor_visible);
  EXPECT_EQ(ROW(SCREEN, 2), ROW(asking_file, 2));
  EXPECT_EQ(ROW(SCREEN, 4), "I will convert         : /bbs/CBBS0589.NAM");
  EXPECT_EQ(ROW(SCREEN, 5), "Your modem can handle  : 300bps");
  EXPECT_EQ(ROW(SCREEN, 6), "You are calling from   : Chicago");
  for (int row : {4, 5, 6}) {
    EXPECT_EQ(SCREEN.AT(24, row).ch, U':');
    EXPECT_EQ(SCREEN.AT(26, row).attr, 3);
  }
  for (int row = 7; row <= 25; ++row) {
    EXPECT_EQ(ROW(SCREEN, row), "") << "row " << row;
    EXPECT_EQ(SCREEN.AT(50, row).attr, 7) << "row " << row;
  }
  EXPECT_EQ(SETUP_ANSWERS[1], "Your modem can handle  : 300bps");
}

TEST_F(Display, PicksGiveTheSettings) {
  struct Case {
    std::vector<Event> rate_keys, location_keys;
    std::uint16_t maxbaud;
    std::uint8_t setfrom;
    std::string_view location;
  };
  const Case cases[] = {
      {{KEY(Key::ENTER)}, {KEY(Key::ENTER)}, 300, 0, "Chicago"},
      {JOIN({TIMES(5, Key::DOWN), {KEY(Key::ENTER)}}),
       JOIN({TIMES(2, Key::DOWN), {KEY(Key::ENTER)}}), 38400, 2, "Outer Suburbs"},
      {JOIN({TIMES(2, Key::DOWN), {KEY(Key::ESC)}}),
       {KEY(Key::DOWN), KEY(Key::ESC)},
       2400,
       1,
       "708 Suburbs"},
      {{KEY(Key::UP), KEY(Key::ENTER)}, {KEY(Key::UP), KEY(Key::ENTER)}, 38400, 2, "Outer Suburbs"},
      {{KEY(Key::END), KEY(Key::UP), KEY(Key::ENTER)},
       {MOUSE(EventType::MOUSE_LEFT, 50, 8)},
       19200,
       1,
       "708 Suburbs"},
      {JOIN({TIMES(3, Key::DOWN), {MOUSE(EventType::MOUSE_RIGHT, 1, 1)}}),
       {KEY(Key::HOME), KEY(Key::ENTER)},
       9600,
       0,
       "Chicago"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.maxbaud << " from " << c.location);
    RESET_SETTINGS();
    ScriptedTerminal terminal(
        JOIN({{KEY(Key::DOWN), KEY(Key::ENTER)}, c.rate_keys, c.location_keys}));
    EXPECT_EQ(DISPLAY(), DisplayEnd::CHOSEN);
    EXPECT_EQ(INFILE, "/bbs/cbbs0689.typ");
    EXPECT_EQ(MAXBAUD, c.maxbaud);
    EXPECT_EQ(SETFROM, c.setfrom);
    EXPECT_EQ(ROW(SCREEN, 6), "You are calling from   : " + std::string(c.location));
    EXPECT_TRUE(terminal.script_done());
  }
}

TEST_F(Display, EndingsWithoutAFile) {
  struct Case {
    const char* what;
    std::vector<DIRECTORY_ENTRY> files;
    std::vector<Event> events;
    DisplayEnd end;
    int exit_code;
  };
  const Case cases[] = {
      {"Esc in the file list",
       {FILE_ENTRY("CBBS0589.NAM")},
       {KEY(Key::ESC)},
       DisplayEnd::ESCAPED,
       0},
      {"no listing here", {FILE_ENTRY("README")}, {KEY(Key::OTHER)}, DisplayEnd::NO_FILE, 0},
      {"Ctrl-C in the file list",
       {FILE_ENTRY("CBBS0589.NAM")},
       {{EventType::ABORT, Key::NONE, 0, 0, 0, 130}},
       DisplayEnd::ABORTED,
       130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RESET_SETTINGS();
    FixedDirectory here("/bbs", c.files);
    ScriptedTerminal terminal(c.events);
    EXPECT_EQ(DISPLAY(), c.end);
    EXPECT_EQ(ABORT_EXIT_CODE, c.exit_code);
    EXPECT_EQ(INFILE, "");
    EXPECT_EQ(MAXBAUD, 19200);
    EXPECT_EQ(SETFROM, NOT_CHOSEN);
    EXPECT_TRUE(SCREEN.cursor_visible);
    EXPECT_EQ(ROW(SCREEN, 4), std::string(13, ' ') + "Give me a file from the list to convert");
    EXPECT_EQ(ROW(SCREEN, 5), "");  // no rate question
  }
}

TEST_F(Display, SignalDuringTheRateQuestion) {
  ScriptedTerminal terminal({KEY(Key::ENTER), {EventType::ABORT, Key::NONE, 0, 0, 0, 143}});
  EXPECT_EQ(DISPLAY(), DisplayEnd::ABORTED);
  EXPECT_EQ(ABORT_EXIT_CODE, 143);
  EXPECT_EQ(MAXBAUD, 19200);
  EXPECT_TRUE(SCREEN.cursor_visible);
}

TEST_F(Display, ALongPathIsKeptWholeAndShownCut) {
  std::string deep = "/" + std::string(70, 'd');
  FixedDirectory here(deep, {FILE_ENTRY("CBBS0589.NAM")});
  ScriptedTerminal terminal({KEY(Key::ENTER), KEY(Key::ENTER), KEY(Key::ENTER)});
  EXPECT_EQ(DISPLAY(), DisplayEnd::CHOSEN);
  EXPECT_EQ(INFILE, deep + "/CBBS0589.NAM");
  EXPECT_EQ(ROW(SCREEN, 4), ("I will convert         : " + INFILE).substr(0, 80));
}

}  // namespace
}  // namespace zeblo
