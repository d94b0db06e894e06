#include "toolkit/pick_list.h"

#include <gtest/gtest.h>

#include "support/scripted_terminal.h"

namespace zeblo {
namespace {

using test::ROW;
using test::ScriptedTerminal;

const std::array<PString<5>, 6> RATES = [] {
  std::array<PString<5>, 6> list{};
  const char* texts[] = {"300", "1200", "2400", "9600", "19200", "38400"};
  for (std::size_t i = 0; i < 6; ++i) list[i].assign(texts[i]);
  return list;
}();

class PickList : public ::testing::Test {
 protected:
  void SetUp() override {
    SCREEN = {};
    LTTT = {};
    LTTT.X = 42;
    LTTT.Y = 6;
  }
  void TearDown() override { LTTT = {}; }
};

TEST_F(PickList, KeysAndMouse) {
  const Event LEFT_AT_ROW_9 = MOUSE(EventType::MOUSE_LEFT, 47, 9);
  struct Case {
    const char* what;
    std::vector<Event> events;
    int pick;
  };
  const Case cases[] = {
      {"Enter takes the first", {KEY(Key::ENTER)}, 1},
      {"Esc takes the highlighted one too", {KEY(Key::DOWN), KEY(Key::ESC)}, 2},
      {"Up on the first wraps to the last", {KEY(Key::UP), KEY(Key::ENTER)}, 6},
      {"Down on the last wraps to the first", {KEY(Key::END), KEY(Key::DOWN), KEY(Key::ENTER)}, 1},
      {"End and PgDn go to the last", {KEY(Key::PGDN), KEY(Key::ENTER)}, 6},
      {"Home and PgUp go to the first",
       {KEY(Key::END), KEY(Key::PGUP), KEY(Key::DOWN), KEY(Key::HOME), KEY(Key::ENTER)},
       1},
      {"other keys do nothing",
       {KEY(Key::LEFT), {EventType::KEY, Key::OTHER, U'x'}, KEY(Key::DOWN), KEY(Key::ENTER)},
       2},
      {"the mouse moves the highlight", {MOUSE(EventType::MOUSE_MOVE, 45, 11), KEY(Key::ENTER)}, 5},
      {"the mouse does not wrap",
       {MOUSE(EventType::MOUSE_MOVE, 45, 12), MOUSE(EventType::MOUSE_MOVE, 45, 13),
        MOUSE(EventType::MOUSE_MOVE, 45, 5), KEY(Key::ENTER)},
       6},
      {"the left button chooses what it points at", {LEFT_AT_ROW_9}, 3},
      {"the right button is Esc", {KEY(Key::DOWN), MOUSE(EventType::MOUSE_RIGHT, 1, 1)}, 2},
      {"a resize only redraws", {{EventType::RESIZE}, KEY(Key::DOWN), KEY(Key::ENTER)}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedTerminal terminal(c.events);
    SHOW_LIST(RATES);
    EXPECT_EQ(L_PICK, c.pick);
    EXPECT_TRUE(terminal.script_done());
  }
}

TEST_F(PickList, FrameAndEntries) {
  ScriptedTerminal terminal({KEY(Key::DOWN), KEY(Key::SPACE), KEY(Key::ENTER)});
  SHOW_LIST(RATES);
  const std::string pad(41, ' ');
  EXPECT_EQ(ROW(SCREEN, 6), pad + "┌──────────┐");
  EXPECT_EQ(ROW(SCREEN, 7), pad + "│   300    │");
  EXPECT_EQ(ROW(SCREEN, 8), pad + "│ √ 1200   │");  // marked with the space bar
  EXPECT_EQ(ROW(SCREEN, 12), pad + "│   38400  │");
  EXPECT_EQ(ROW(SCREEN, 13), pad + "└──────────┘");
  EXPECT_EQ(ROW(SCREEN, 14), "");
  EXPECT_TRUE(L_PICKS[2]);
  EXPECT_FALSE(L_PICKS[1]);
  // The highlight covers the entry with a blank either side, and nothing else.
  EXPECT_EQ(SCREEN.AT(45, 8).attr, LTTT.HIATTR);
  EXPECT_EQ(SCREEN.AT(52, 8).attr, LTTT.HIATTR);
  EXPECT_NE(SCREEN.AT(44, 8).attr, LTTT.HIATTR);
  EXPECT_NE(SCREEN.AT(53, 8).attr, LTTT.HIATTR);
  EXPECT_NE(SCREEN.AT(45, 7).attr, LTTT.HIATTR);
}

TEST_F(PickList, AnAbortEndsTheListAtOnce) {
  ScriptedTerminal terminal({KEY(Key::DOWN), {EventType::ABORT, Key::NONE, 0, 0, 0, 130}});
  SHOW_LIST(RATES);
  EXPECT_EQ(L_CHAR.type, EventType::ABORT);
  EXPECT_EQ(L_CHAR.exit_code, 130);
}

TEST_F(PickList, LongListsScroll) {
  std::array<PString<3>, 14> many{};
  for (std::size_t i = 0; i < many.size(); ++i) many[i].assign(std::to_string(i + 1));
  ScriptedTerminal terminal({KEY(Key::END), KEY(Key::ENTER)});
  SHOW_LIST(many);
  EXPECT_EQ(L_PICK, 14);
  // Ten rows at most; the last entry is in view.
  EXPECT_EQ(ROW(SCREEN, 16), std::string(41, ' ') + "│   14  │");
  EXPECT_EQ(ROW(SCREEN, 17), std::string(41, ' ') + "└───────┘");
}

}  // namespace
}  // namespace zeblo
