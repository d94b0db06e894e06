/*
 * Runs DISPLAY() against a scripted terminal and a fixed directory, then checks its outcome, the
 * settings INFILE, MAXBAUD and SETFROM, and the text and colours on the screen. A script holds the
 * events in the order the questions take them: the file, the rate, the location. The terminal has
 * to be built before DISPLAY() is called, as its events are what the lists read. Settings and
 * screen are globals, so the fixture resets them before a test, and a test that loops over cases
 * calls reset_settings() again for each one.
 */
#include "setup/display.h"

#include <gtest/gtest.h>

#include <chrono>

#include "convert/settings.h"
#include "support/scripted_terminal.h"
#include "toolkit/directory_picker.h"
#include "toolkit/list_input.h"
#include "toolkit/pick_list.h"

namespace zeblo {
namespace {

using test::file_entry;
using test::FixedDirectory;
using test::screen_row;
using test::ScriptedTerminal;

// The count is of copies, not bytes: repeat("═", 51) fills 51 columns but is 153 bytes long in
// UTF-8. A count of zero or less gives an empty string.
std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The count becomes the vector's size, so it must not be negative; zero gives no events.
std::vector<Event> times(int n, Key key) {
  std::vector<Event> events(n, key_press(key));
  return events;
}

// Strings the parts together in the order given, so that a run from times() can be followed by the
// key that ends it.
std::vector<Event> join(std::initializer_list<std::vector<Event>> parts) {
  std::vector<Event> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The members are built before SetUp() runs and destroyed after TearDown(), so the locale and the
// directory hold for the whole of a test.
class Display : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_settings();
    the_screen() = {};
    LTTT = {};
    DTTT = {};
  }
  void TearDown() override { reset_settings(); }
  test::ScopedLocale locale{"C.UTF-8"};
  // The tests rely on this order: Enter alone takes CBBS0589.NAM, and one Down before it takes
  // cbbs0689.typ.
  FixedDirectory dir{"/bbs", {file_entry("CBBS0589.NAM"), file_entry("cbbs0689.typ")}};
};

// Three Enters take the first row of each list: the first file, 300 bps and Chicago.
TEST_F(Display, EveryStepOfAFullSetUp) {
  ScriptedTerminal terminal(
      {key_press(Key::kEnter), key_press(Key::kEnter), key_press(Key::kEnter)});
  SetupOutcome outcome = DISPLAY();
  EXPECT_EQ(outcome.end, SetupEnd::kChosen);
  EXPECT_EQ(INFILE, "/bbs/CBBS0589.NAM");
  EXPECT_EQ(MAXBAUD, 300);
  EXPECT_EQ(SETFROM, kFromChicago);
  // An ASSERT, because the indexing below needs all three screens: one for each list, as it stood
  // while waiting for its key.
  ASSERT_EQ(terminal.presented.size(), 3U);

  // While the directory picker is open.
  const TextScreen& asking_file = terminal.presented[0];
  EXPECT_FALSE(asking_file.cursor_visible);
  // Rows and columns count from 1, and screen_row() leaves out the blanks at a row's end, so a
  // cleared row equals "".
  EXPECT_EQ(screen_row(asking_file, 1), "       ╔" + repeat("═", 51) + "╗");
  // The title row fills the frame: 20 blanks, 9 characters and 22 blanks make its 51 inner
  // columns. The frame's left side is in column 8, so the title starts in column 29.
  EXPECT_EQ(screen_row(asking_file, 2),
            "       ║" + std::string(20, ' ') + "ZEBLO 2.0" + std::string(22, ' ') + "║");
  EXPECT_EQ(screen_row(asking_file, 3), "       ╚" + repeat("═", 51) + "╝");
  EXPECT_EQ(screen_row(asking_file, 4),
            std::string(13, ' ') + "Give me a file from the list to convert");
  // at() takes the column first, then the row. An attribute is 16 times the background plus the
  // foreground: 19 is 1 * 16 + 3, and 4 is red on a background of 0.
  EXPECT_EQ(asking_file.at(8, 1).attr, 19);  // cyan on blue frame
  EXPECT_EQ(asking_file.at(9, 2).attr, 19);  // and inside
  EXPECT_EQ(asking_file.at(29, 2).attr, 4);  // red on black title
  EXPECT_EQ(asking_file.at(14, 4).attr, 4);
  EXPECT_EQ(asking_file.at(7, 5).ch, U'╔');  // the picker's double frame
  EXPECT_EQ(asking_file.at(61, 14).ch, U'╝');
  // Each list shows its keys on row 25 while it is open.
  EXPECT_EQ(screen_row(asking_file, 25),
            "↑↓ PgUp PgDn Home End move  Enter choose  Space details  Esc leave");
  EXPECT_EQ(screen_row(terminal.presented[1], 25), "↑↓ move  Enter choose");
  EXPECT_EQ(screen_row(terminal.presented[2], 25), "↑↓ move  Enter choose");

  // The rate question.
  const TextScreen& asking_rate = terminal.presented[1];
  EXPECT_EQ(screen_row(asking_rate, 4), "I will convert         : /bbs/CBBS0589.NAM");
  EXPECT_EQ(asking_rate.at(1, 4).attr, 3);  // cyan on black
  // Only the 50 characters of the question are compared, not what follows them on the row.
  EXPECT_EQ(screen_row(asking_rate, 5).substr(0, 50),
            "Tell me the highest bps rate your modem can handle");
  EXPECT_EQ(asking_rate.at(1, 5).attr, 4);
  // The frame spans rows 6 to 13, which leaves rows 7 to 12 for six rates.
  EXPECT_EQ(asking_rate.at(42, 6).ch, U'┌');
  EXPECT_EQ(asking_rate.at(53, 13).ch, U'┘');
  EXPECT_EQ(screen_row(asking_rate, 14), "");  // the file picker's frame is gone

  // The location question: its list is drawn over the top of the rate list.
  const TextScreen& asking_location = terminal.presented[2];
  EXPECT_EQ(screen_row(asking_location, 5), "Your modem can handle  : 300bps");
  EXPECT_EQ(screen_row(asking_location, 6).substr(0, 31), "Pick where you are calling from");
  EXPECT_EQ(asking_location.at(42, 6).ch, U'┌');
  EXPECT_EQ(asking_location.at(61, 10).ch, U'┘');
  // The location list covers rows 6 to 10 only, so the last two rates and the bottom of the rate
  // list's frame still show below it.
  EXPECT_NE(screen_row(asking_location, 11).find("19200"), std::string::npos);
  EXPECT_NE(screen_row(asking_location, 12).find("38400"), std::string::npos);
  EXPECT_EQ(asking_location.at(53, 13).ch, U'┘');

  // The final screen.
  EXPECT_TRUE(the_screen().cursor_visible);
  EXPECT_EQ(screen_row(the_screen(), 2), screen_row(asking_file, 2));
  EXPECT_EQ(screen_row(the_screen(), 4), "I will convert         : /bbs/CBBS0589.NAM");
  EXPECT_EQ(screen_row(the_screen(), 5), "Your modem can handle  : 300bps");
  EXPECT_EQ(screen_row(the_screen(), 6), "You are calling from   : Chicago");
  // The labels are padded so that the colons line up in column 24 and the answers start in column
  // 26.
  for (int row : {4, 5, 6}) {
    EXPECT_EQ(the_screen().at(24, row).ch, U':');
    EXPECT_EQ(the_screen().at(26, row).attr, 3);
  }
  // Both lists and the key line on row 25 must be gone. Column 50 lies inside the frames of both
  // lists, so a colour left behind by either would show there.
  for (int row = 7; row <= 25; ++row) {
    EXPECT_EQ(screen_row(the_screen(), row), "") << "row " << row;
    EXPECT_EQ(the_screen().at(50, row).attr, 7) << "row " << row;
  }
  EXPECT_EQ(outcome.answers,
            (std::array<std::string, 3>{"I will convert         : /bbs/CBBS0589.NAM",
                                        "Your modem can handle  : 300bps",
                                        "You are calling from   : Chicago"}));
}

// Each case plays a whole set-up with its own keys for the rate and the location, always on the
// second file.
TEST_F(Display, PicksGiveTheSettings) {
  struct Case {
    std::vector<Event> rate_keys, location_keys;
    std::uint16_t maxbaud;
    std::uint8_t setfrom;
    std::string_view location;
  };
  // Besides Enter, Esc and a right click also take the highlighted row in these two lists: two
  // Downs and Esc give 2400, three Downs and a right click give 9600. Up on the first row wraps to
  // the last, 38400. A left click takes the row it falls on: row 8 is the second location, as the
  // list's rows start at 7.
  const Case cases[] = {
      {{key_press(Key::kEnter)}, {key_press(Key::kEnter)}, 300, 0, "Chicago"},
      {join({times(5, Key::kDown), {key_press(Key::kEnter)}}),
       join({times(2, Key::kDown), {key_press(Key::kEnter)}}), 38400, 2, "Outer Suburbs"},
      {join({times(2, Key::kDown), {key_press(Key::kEsc)}}),
       {key_press(Key::kDown), key_press(Key::kEsc)},
       2400,
       1,
       "708 Suburbs"},
      {{key_press(Key::kUp), key_press(Key::kEnter)},
       {key_press(Key::kUp), key_press(Key::kEnter)},
       38400,
       2,
       "Outer Suburbs"},
      {{key_press(Key::kEnd), key_press(Key::kUp), key_press(Key::kEnter)},
       {mouse_at(EventType::kMouseLeft, 50, 8), mouse_at(EventType::kMouseLeftUp, 50, 8)},
       19200,
       1,
       "708 Suburbs"},
      {join({times(3, Key::kDown),
             {mouse_at(EventType::kMouseRight, 1, 1), mouse_at(EventType::kMouseRightUp, 1, 1)}}),
       {key_press(Key::kHome), key_press(Key::kEnter)},
       9600,
       0,
       "Chicago"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.maxbaud << " from " << c.location);
    reset_settings();
    ScriptedTerminal terminal(
        join({{key_press(Key::kDown), key_press(Key::kEnter)}, c.rate_keys, c.location_keys}));
    EXPECT_EQ(DISPLAY().end, SetupEnd::kChosen);
    EXPECT_EQ(INFILE, "/bbs/cbbs0689.typ");
    EXPECT_EQ(MAXBAUD, c.maxbaud);
    EXPECT_EQ(SETFROM, c.setfrom);
    EXPECT_EQ(screen_row(the_screen(), 6), "You are calling from   : " + std::string(c.location));
    // No event may be left over: a list that closed too early would leave some of its keys unread.
    EXPECT_TRUE(terminal.script_done());
  }
}

// When no file is chosen, the set-up ends without asking anything more. The settings must stand as
// after a reset, and the cursor, hidden while a list is open, must be back.
TEST_F(Display, EndingsWithoutAFile) {
  struct Case {
    const char* what;
    std::vector<test::FixedEntry> files;
    std::vector<Event> events;
    SetupEnd end;
    AbortCause cause;
    int signal;
  };
  // README does not count as a listing, so that directory gives kNoListing, an ending apart from
  // Esc. Only the signal case carries a signal number; a hang-up leaves it at 0.
  const Case cases[] = {
      {"Esc in the file list",
       {file_entry("CBBS0589.NAM")},
       {key_press(Key::kEsc)},
       SetupEnd::kEscaped,
       AbortCause::kNone,
       0},
      {"no listing here",
       {file_entry("README")},
       {key_press(Key::kOther)},
       SetupEnd::kNoListing,
       AbortCause::kNone,
       0},
      {"Ctrl-C in the file list",
       {file_entry("CBBS0589.NAM")},
       {aborted(AbortCause::kSignal, SIGINT)},
       SetupEnd::kAborted,
       AbortCause::kSignal,
       SIGINT},
      {"the terminal goes away in the file list",
       {file_entry("CBBS0589.NAM")},
       {aborted(AbortCause::kHangUp)},
       SetupEnd::kAborted,
       AbortCause::kHangUp,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_settings();
    // Takes the place of the fixture's directory for this case only.
    FixedDirectory here("/bbs", c.files);
    ScriptedTerminal terminal(c.events);
    SetupOutcome outcome = DISPLAY();
    EXPECT_EQ(outcome.end, c.end);
    EXPECT_EQ(outcome.cause, c.cause);
    EXPECT_EQ(outcome.signal, c.signal);
    EXPECT_EQ(outcome.answers, (std::array<std::string, 3>{}));
    EXPECT_EQ(INFILE, "");
    EXPECT_EQ(MAXBAUD, 19200);
    EXPECT_EQ(SETFROM, kNotChosen);
    EXPECT_TRUE(the_screen().cursor_visible);
    EXPECT_EQ(screen_row(the_screen(), 4),
              std::string(13, ' ') + "Give me a file from the list to convert");
    EXPECT_EQ(screen_row(the_screen(), 5), "");  // no rate question
  }
}

TEST_F(Display, TheSecondClickOfADoubleClickDoesNotAnswerTheNextQuestion) {
  // A double-click on 2400 (row 9): its second click falls on Outer Suburbs in the location
  // list, which opened where the rate list was. Only a click that comes later answers.
  using std::chrono::milliseconds;
  struct Case {
    const char* what;
    milliseconds gap;  // from the first click's release to the second press
    int setfrom;
  };
  // The limit itself is outside the double-click: one millisecond less is still ignored, exactly
  // kDoubleClickTime counts as a new click. Row 9 is the third row of either list, hence 2400 and
  // then Outer Suburbs.
  const Case cases[] = {
      {"quick: Enter takes Chicago", milliseconds(120), kFromChicago},
      {"just inside the double-click time", kDoubleClickTime - milliseconds(1), kFromChicago},
      {"after the double-click time: a click of its own", kDoubleClickTime, kFromOuterSuburbs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_settings();
    ScriptedTerminal terminal({key_press(Key::kEnter), mouse_at(EventType::kMouseLeft, 45, 9),
                               mouse_at(EventType::kMouseLeftUp, 45, 9),
                               mouse_at(EventType::kMouseLeft, 45, 9),
                               mouse_at(EventType::kMouseLeftUp, 45, 9), key_press(Key::kEnter)});
    // The index counts the script's events from 0: 2 is the first release, 3 the second press, 4
    // the second release. Each delay runs from the event before.
    terminal.come_after(2, milliseconds(80));
    terminal.come_after(3, c.gap);
    terminal.come_after(4, milliseconds(80));
    EXPECT_EQ(DISPLAY().end, SetupEnd::kChosen);
    EXPECT_EQ(MAXBAUD, 2400);
    EXPECT_EQ(SETFROM, c.setfrom);
    // If the second click is ignored, the last Enter is needed to take Chicago and the script is
    // used up. If the click answers, that Enter stays unread.
    EXPECT_EQ(terminal.script_done(), c.setfrom == kFromChicago);
  }
}

// The signal comes after the file is answered and before the rate is. The first answer is
// therefore kept in the outcome, the second is empty, and MAXBAUD still has its value from the
// reset.
TEST_F(Display, SignalDuringTheRateQuestion) {
  ScriptedTerminal terminal({key_press(Key::kEnter), aborted(AbortCause::kSignal, SIGTERM)});
  SetupOutcome outcome = DISPLAY();
  EXPECT_EQ(outcome.end, SetupEnd::kAborted);
  EXPECT_EQ(outcome.cause, AbortCause::kSignal);
  EXPECT_EQ(outcome.signal, SIGTERM);
  EXPECT_EQ(outcome.answers[0], "I will convert         : /bbs/CBBS0589.NAM");
  EXPECT_EQ(outcome.answers[1], "");
  EXPECT_EQ(MAXBAUD, 19200);
  EXPECT_TRUE(the_screen().cursor_visible);
}

// INFILE must keep all 84 characters of the path: 71 of directory and 13 of "/CBBS0589.NAM". The
// label takes 25 columns, so the 80 columns of the row show only the first 55 of them.
TEST_F(Display, ALongPathIsKeptWholeAndShownCut) {
  std::string deep = "/" + std::string(70, 'd');
  FixedDirectory here(deep, {file_entry("CBBS0589.NAM")});
  ScriptedTerminal terminal(
      {key_press(Key::kEnter), key_press(Key::kEnter), key_press(Key::kEnter)});
  EXPECT_EQ(DISPLAY().end, SetupEnd::kChosen);
  EXPECT_EQ(INFILE, deep + "/CBBS0589.NAM");
  EXPECT_EQ(screen_row(the_screen(), 4), ("I will convert         : " + INFILE).substr(0, 80));
}

}  // namespace
}  // namespace zeblo
