/*
 * Drives the pop-up list with scripted keyboard and mouse events and checks which entry it ends on
 * and what it draws. A ScriptedTerminal is set up first with its events, SHOW_LIST then runs until
 * an event closes it, and the results are read from the globals L_PICK, L_PICKS and L_CHAR. The
 * list stays drawn on the_screen() afterwards, so its frame can be checked there, while pictures
 * from its open time come from the terminal's presented and repainted records. The fixture resets
 * the shared screen and LTTT, which fixes the list's place.
 */
#include "toolkit/pick_list.h"

#include <gtest/gtest.h>

#include "support/scripted_terminal.h"
#include "toolkit/screen_ops.h"

namespace zeblo {
namespace {

using test::screen_row;
using test::ScriptedTerminal;

// Six entries of at most five characters. The 6 in the type, in the local array and in the loop
// must match the number of texts, because the loop indexes both arrays with one counter. Index 0
// is entry 1 when picked.
const std::array<PString<5>, 6> kRates = [] {
  std::array<PString<5>, 6> list{};
  const char* texts[] = {"300", "1200", "2400", "9600", "19200", "38400"};
  for (std::size_t i = 0; i < 6; ++i) list[i].assign(texts[i]);
  return list;
}();

// The locale member is built before SetUp runs and lasts until after TearDown, so UTF-8 is in
// force for the whole test.
class PickList : public ::testing::Test {
 protected:
  void SetUp() override {
    // Earlier tests leave their list drawn, and TearDown resets only LTTT, so the screen has to be
    // cleared here.
    the_screen() = {};
    LTTT = {};
    // The frame's top left corner is column 42, row 6. Entry n of a list that has not scrolled is
    // therefore on row 6 + n.
    LTTT.X = 42;
    LTTT.Y = 6;
  }
  void TearDown() override { LTTT = {}; }
  test::ScopedLocale locale{"C.UTF-8"};
};

TEST_F(PickList, KeysAndMouse) {
  struct Case {
    const char* what;
    std::vector<Event> events;
    // Counted from one, unlike the array's index.
    int pick;
  };
  // With six entries on rows 7 to 12, a mouse event on row 11 means entry 5, while rows 6 and 13
  // and columns 42 and 53 are the frame. Many cases add a Down before Enter to prove that the list
  // was still open: a press on row 9 highlights entry 3, Down moves to 4 and Enter gives 4, where
  // a press that chose would have given 3.
  const Case cases[] = {
      {"Enter takes the first", {key_press(Key::kEnter)}, 1},
      {"Esc takes the highlighted one too", {key_press(Key::kDown), key_press(Key::kEsc)}, 2},
      {"Up on the first wraps to the last", {key_press(Key::kUp), key_press(Key::kEnter)}, 6},
      {"Down on the last wraps to the first",
       {key_press(Key::kEnd), key_press(Key::kDown), key_press(Key::kEnter)},
       1},
      {"End and PgDn go to the last", {key_press(Key::kPgDn), key_press(Key::kEnter)}, 6},
      {"Home and PgUp go to the first",
       {key_press(Key::kEnd), key_press(Key::kPgUp), key_press(Key::kDown), key_press(Key::kHome),
        key_press(Key::kEnter)},
       1},
      {"other keys do nothing",
       {key_press(Key::kLeft), typed(U'x'), key_press(Key::kDown), key_press(Key::kEnter)},
       2},
      // Whatever the terminal sent that has no use here: never an Esc, which takes the entry.
      {"a key that was not decoded",
       {key_press(Key::kOther), key_press(Key::kDown), key_press(Key::kEnter)},
       2},
      {"what is left of a sequence",
       {typed(U'['), typed(U'4'), typed(U'~'), key_press(Key::kDown), key_press(Key::kEnter)},
       2},
      {"no key at all", {key_press(Key::kNone), key_press(Key::kEnter)}, 1},
      {"the mouse moves the highlight",
       {mouse_at(EventType::kMouseMove, 45, 11), key_press(Key::kEnter)},
       5},
      {"the mouse does not wrap",
       {mouse_at(EventType::kMouseMove, 45, 12), mouse_at(EventType::kMouseMove, 45, 13),
        mouse_at(EventType::kMouseMove, 45, 5), key_press(Key::kEnter)},
       6},
      {"the left button chooses what it points at",
       {mouse_at(EventType::kMouseLeft, 47, 9), mouse_at(EventType::kMouseLeftUp, 47, 9)},
       3},
      // A button acts when it is let go, after its own press, on the entry pressed.
      {"a press alone only points",
       {mouse_at(EventType::kMouseLeft, 47, 9), key_press(Key::kDown), key_press(Key::kEnter)},
       4},
      {"a release without its press does nothing",
       {mouse_at(EventType::kMouseLeftUp, 47, 9), mouse_at(EventType::kMouseUp, 47, 9),
        key_press(Key::kEnter)},
       1},
      {"a release on another entry only points",
       {mouse_at(EventType::kMouseLeft, 47, 8), mouse_at(EventType::kMouseLeftUp, 47, 9),
        key_press(Key::kEnter)},
       3},
      {"a drag to another entry only points",
       {mouse_at(EventType::kMouseLeft, 47, 8), mouse_at(EventType::kMouseMove, 47, 10),
        mouse_at(EventType::kMouseLeftUp, 47, 10), key_press(Key::kDown), key_press(Key::kEnter)},
       5},
      {"a drag back to the pressed entry chooses it",
       {mouse_at(EventType::kMouseLeft, 47, 8), mouse_at(EventType::kMouseMove, 47, 10),
        mouse_at(EventType::kMouseMove, 47, 8), mouse_at(EventType::kMouseLeftUp, 47, 8)},
       2},
      // What ncurses makes of urxvt's reports: its plain move as a press, the real press that
      // follows as a move in the same cell, and a release that does not say which button.
      {"a move in the cell of the last report is a press",
       {mouse_at(EventType::kMouseLeft, 47, 12), mouse_at(EventType::kMouseMove, 47, 9),
        mouse_at(EventType::kMouseMove, 47, 9), mouse_at(EventType::kMouseLeftUp, 47, 9)},
       3},
      {"a release of either button ends its own press",
       {mouse_at(EventType::kMouseLeft, 47, 12), mouse_at(EventType::kMouseMove, 47, 9),
        mouse_at(EventType::kMouseMove, 47, 9), mouse_at(EventType::kMouseUp, 47, 9)},
       3},
      {"the right button's release that does not say which is its own",
       {key_press(Key::kDown), mouse_at(EventType::kMouseLeft, 20, 20),
        mouse_at(EventType::kMouseRight, 21, 20), mouse_at(EventType::kMouseUp, 21, 20)},
       2},
      {"the right button's release without its press is no Esc",
       {mouse_at(EventType::kMouseRightUp, 1, 1), mouse_at(EventType::kMouseUp, 1, 1),
        key_press(Key::kDown), key_press(Key::kEnter)},
       2},
      {"a click off the entries does nothing",
       {mouse_at(EventType::kMouseLeft, 20, 9), mouse_at(EventType::kMouseLeftUp, 20, 9),
        mouse_at(EventType::kMouseLeft, 42, 9), mouse_at(EventType::kMouseLeftUp, 42, 9),
        mouse_at(EventType::kMouseLeft, 53, 9), mouse_at(EventType::kMouseLeftUp, 53, 9),
        mouse_at(EventType::kMouseLeft, 47, 6), mouse_at(EventType::kMouseLeftUp, 47, 6),
        mouse_at(EventType::kMouseLeft, 47, 13), mouse_at(EventType::kMouseLeftUp, 47, 13),
        key_press(Key::kDown), key_press(Key::kEnter)},
       2},
      {"the wheel moves one entry",
       {{EventType::kWheelDown}, {EventType::kWheelDown}, key_press(Key::kEnter)},
       3},
      {"the wheel stops at the first", {{EventType::kWheelUp}, key_press(Key::kEnter)}, 1},
      {"the wheel stops at the last",
       {key_press(Key::kEnd),
        {EventType::kWheelDown},
        {EventType::kWheelUp},
        key_press(Key::kEnter)},
       5},
      {"the right button is Esc",
       {key_press(Key::kDown), mouse_at(EventType::kMouseRight, 1, 1),
        mouse_at(EventType::kMouseRightUp, 1, 1)},
       2},
      {"a resize only redraws",
       {{EventType::kResize}, key_press(Key::kDown), key_press(Key::kEnter)},
       2},
  };
  // SetUp runs once for the whole test, so the cases share one screen. Each list must still open
  // on entry 1: "the wheel stops at the first" expects 1 straight after a case that picked 3.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedTerminal terminal(c.events);
    SHOW_LIST(kRates);
    EXPECT_EQ(L_PICK, c.pick);
    // Catches a list that closes too early on the right number. If kNone closed it, the pick could
    // still be 1, and only the unread Enter would show the mistake.
    EXPECT_TRUE(terminal.script_done());
    EXPECT_NE(L_CHAR.type, EventType::kAbort) << "the list closed only when the script ran out";
  }
}

TEST_F(PickList, FrameAndEntries) {
  ScriptedTerminal terminal(
      {key_press(Key::kDown), key_press(Key::kSpace), key_press(Key::kEnter)});
  SHOW_LIST(kRates);
  // 41 blanks come before the frame's left edge in column 42.
  const std::string pad(41, ' ');
  EXPECT_EQ(screen_row(the_screen(), 6), pad + "┌──────────┐");
  EXPECT_EQ(screen_row(the_screen(), 7), pad + "│   300    │");
  EXPECT_EQ(screen_row(the_screen(), 8), pad + "│ √ 1200   │");  // marked with the space bar
  EXPECT_EQ(screen_row(the_screen(), 12), pad + "│   38400  │");
  EXPECT_EQ(screen_row(the_screen(), 13), pad + "└──────────┘");
  EXPECT_EQ(screen_row(the_screen(), 14), "");
  // Space marks entry 2 without closing the list or moving the highlight. L_PICKS counts from one,
  // like L_PICK.
  EXPECT_TRUE(L_PICKS[2]);
  EXPECT_FALSE(L_PICKS[1]);
  // The highlight covers the entry with a blank either side, and nothing else.
  EXPECT_EQ(the_screen().at(45, 8).attr, LTTT.hi_attr);
  // Columns 45 and 52 are the ends of the highlight, so 44, which holds the mark, and 53, the
  // frame, must keep another attribute.
  EXPECT_EQ(the_screen().at(52, 8).attr, LTTT.hi_attr);
  EXPECT_NE(the_screen().at(44, 8).attr, LTTT.hi_attr);
  EXPECT_NE(the_screen().at(53, 8).attr, LTTT.hi_attr);
  EXPECT_NE(the_screen().at(45, 7).attr, LTTT.hi_attr);
  // A terminal that cannot hide the cursor shows it on the highlighted entry.
  EXPECT_EQ(terminal.presented.at(1).park_col, 46);
  // Picture 0 is the list as it opened and picture 1 follows Down, hence entry 2 on row 6 + 2.
  EXPECT_EQ(terminal.presented.at(1).park_row, 8);
}

TEST_F(PickList, RowTwentyFiveShowsTheKeysWhileTheListIsOpen) {
  WRITEAT(1, 25, kRed, kBlack, "under the hint");
  // Rows are counted from zero in cells, so index 24 is row 25. It is saved before the list opens,
  // for the comparison at the end.
  const auto before = the_screen().cells[24];
  ScriptedTerminal terminal({key_press(Key::kDown), key_press(Key::kEnter)});
  SHOW_LIST(kRates);
  // The hint is gone once SHOW_LIST returns, so it can be seen only in the pictures presented
  // meanwhile.
  for (const TextScreen& shown : terminal.presented) {
    EXPECT_EQ(screen_row(shown, 25), "↑↓ move  Enter choose");
  }
  // Whole cells are compared, so the red must come back along with the text.
  EXPECT_EQ(the_screen().cells[24], before);
}

TEST_F(PickList, CtrlLRepaintsTheListAsItStands) {
  ScriptedTerminal terminal({key_press(Key::kDown),
                             {EventType::kRepaint},
                             {EventType::kRepaint},
                             key_press(Key::kEnter)});
  SHOW_LIST(kRates);
  EXPECT_EQ(L_PICK, 2);
  // Only the opening and Down present a picture; the two repaints are recorded apart. These sizes
  // are asserted because the lines below index both records.
  ASSERT_EQ(terminal.presented.size(), 2U);
  ASSERT_EQ(terminal.repainted.size(), 2U);
  // Both repaints must equal the picture after Down, so neither moves the highlight.
  EXPECT_TRUE(terminal.repainted[0] == terminal.presented[1]);
  EXPECT_TRUE(terminal.repainted[1] == terminal.presented[1]);
}

TEST_F(PickList, AnAbortEndsTheListAtOnce) {
  ScriptedTerminal terminal({key_press(Key::kDown), aborted(AbortCause::kSignal, SIGINT)});
  SHOW_LIST(kRates);
  EXPECT_EQ(L_CHAR.type, EventType::kAbort);
  // Comparing the whole event shows that the cause and signal number reach the caller too.
  EXPECT_EQ(L_CHAR, aborted(AbortCause::kSignal, SIGINT));
}

TEST_F(PickList, LongListsScroll) {
  // Fourteen entries are more than the ten rows shown, so End has to scroll: entries 5 to 14 fill
  // rows 7 to 16.
  std::array<PString<3>, 14> many{};
  for (std::size_t i = 0; i < many.size(); ++i) many[i].assign(std::to_string(i + 1));
  ScriptedTerminal terminal({key_press(Key::kEnd), key_press(Key::kEnter)});
  SHOW_LIST(many);
  EXPECT_EQ(L_PICK, 14);
  // Ten rows at most; the last entry is in view.
  EXPECT_EQ(screen_row(the_screen(), 16), std::string(41, ' ') + "│   14  │");
  // The width follows the longest text, not the string's capacity of 3: three columns before it,
  // two for "14" and two after make seven inside the frame.
  EXPECT_EQ(screen_row(the_screen(), 17), std::string(41, ' ') + "└───────┘");
}

}  // namespace
}  // namespace zeblo
