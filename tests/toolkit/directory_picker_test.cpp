#include "toolkit/directory_picker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "support/scripted_terminal.h"
#include "toolkit/screen_ops.h"

namespace zeblo {
namespace {

using test::FILE_ENTRY;
using test::FixedDirectory;
using test::ROW;
using test::ScriptedTerminal;

class DirectoryPicker : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    SCREEN = {};
    DTTT = {};
    DTTT.TOPX = 7;
    DTTT.TOPY = 5;
    DTTT.BOXTYPE = 2;
    DTTT.COLSWIDE = 1;
    WRITEAT(10, 7, RED, BLACK, "under the picker");
  }
  void TearDown() override { DTTT = {}; }
};

std::vector<DIRECTORY_ENTRY> LISTING() {
  DIRECTORY_ENTRY subdir = FILE_ENTRY("CBBS0589.OLD");
  subdir.regular = false;
  DIRECTORY_ENTRY read_only = FILE_ENTRY("cbbs0489.typ", 38000);
  read_only.read_only = true;
  return {FILE_ENTRY("README"),
          FILE_ENTRY("CBBS0589.NAM", 41234),
          subdir,
          FILE_ENTRY(".CBBS0189.NAM"),
          read_only,
          FILE_ENTRY("CBBS"),
          FILE_ENTRY("XCBBS.NAM")};
}

TEST_F(DirectoryPicker, ListsMatchingFilesInDirectoryOrder) {
  FixedDirectory dir("/home/sysop/bbs", LISTING());
  ScriptedTerminal terminal({KEY(Key::ENTER)});
  std::int16_t status = -1;
  DISPLAY_DIRECTORY("CBBS*.*", status);
  const TEXT_SCREEN& shown = terminal.presented.at(0);
  EXPECT_EQ(
      ROW(shown, 5), "      ╔═ /home/sysop/bbs/CBBS*.* " + std::string() + [] {
        std::string line;
        for (int col = 34; col <= 60; ++col) line += "═";
        return line;
      }() + "╗");
  EXPECT_EQ(ROW(shown, 6), "      ║ CBBS0589.NAM             41234 1989-05-01 00:00     ║");
  EXPECT_EQ(ROW(shown, 7), "      ║ cbbs0489.typ             38000 1989-05-01 00:00 R   ║");
  EXPECT_EQ(ROW(shown, 8), "      ║ CBBS                      1000 1989-05-01 00:00     ║");
  EXPECT_EQ(ROW(shown, 9), "      ║                                                     ║");
  EXPECT_EQ(ROW(shown, 14), "      ╚═════════════════════════════════════════════════════╝");
  EXPECT_EQ(shown.AT(8, 6).attr, DTTT.HIATTR);  // the highlight starts on the first file
  EXPECT_EQ(shown.AT(60, 6).attr, DTTT.HIATTR);
  EXPECT_EQ(shown.AT(8, 7).attr, DTTT.BODYATTR);
}

TEST_F(DirectoryPicker, Endings) {
  struct Case {
    const char* what;
    std::vector<Event> events;
    std::int16_t status;
    std::string chosen;
  };
  const Case cases[] = {
      {"Enter takes the first", {KEY(Key::ENTER)}, 0, "/bbs/CBBS0589.NAM"},
      {"Down, Enter", {KEY(Key::DOWN), KEY(Key::ENTER)}, 0, "/bbs/cbbs0489.typ"},
      {"End, then no further", {KEY(Key::END), KEY(Key::DOWN), KEY(Key::ENTER)}, 0, "/bbs/CBBS"},
      {"Ctrl-End, Ctrl-Home",
       {KEY(Key::CTRL_END), KEY(Key::CTRL_HOME), KEY(Key::ENTER)},
       0,
       "/bbs/CBBS0589.NAM"},
      {"PgDn, PgUp",
       {KEY(Key::PGDN), KEY(Key::UP), KEY(Key::PGUP), KEY(Key::ENTER)},
       0,
       "/bbs/CBBS0589.NAM"},
      {"Home, Right", {KEY(Key::HOME), KEY(Key::RIGHT), KEY(Key::ENTER)}, 0, "/bbs/cbbs0489.typ"},
      {"the mouse moves", {MOUSE(EventType::MOUSE_MOVE, 20, 8), KEY(Key::ENTER)}, 0, "/bbs/CBBS"},
      {"the left button chooses", {MOUSE(EventType::MOUSE_LEFT, 20, 7)}, 0, "/bbs/cbbs0489.typ"},
      {"space switches the details, not the choice",
       {KEY(Key::SPACE), KEY(Key::ENTER)},
       0,
       "/bbs/CBBS0589.NAM"},
      {"Esc", {KEY(Key::DOWN), KEY(Key::ESC)}, 1, ""},
      {"the right button", {MOUSE(EventType::MOUSE_RIGHT, 20, 7)}, 1, ""},
      {"a signal", {{EventType::ABORT, Key::NONE, 0, 0, 0, 143}}, DIR_ABORTED, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DTTT.SHOWDETAILS = true;
    FixedDirectory dir("/bbs", LISTING());
    ScriptedTerminal terminal(c.events);
    TEXT_SCREEN before = SCREEN;
    std::int16_t status = -1;
    EXPECT_EQ(DISPLAY_DIRECTORY("CBBS*.*", status), c.chosen);
    EXPECT_EQ(status, c.status);
    EXPECT_TRUE(SCREEN == before) << "the screen under the picker comes back";
    EXPECT_TRUE(terminal.script_done());
  }
}

TEST_F(DirectoryPicker, NoFilesFound) {
  FixedDirectory dir("/bbs", {FILE_ENTRY("README")});
  ScriptedTerminal terminal({MOUSE(EventType::MOUSE_MOVE, 1, 1), KEY(Key::OTHER)});
  TEXT_SCREEN before = SCREEN;
  std::int16_t status = -1;
  EXPECT_EQ(DISPLAY_DIRECTORY("CBBS*.*", status), "");
  EXPECT_EQ(status, DIR_NO_FILES);
  EXPECT_NE(ROW(terminal.presented.at(0), 9).find("No files found.... press any key"),
            std::string::npos);
  EXPECT_EQ(terminal.presented.size(), 2u);  // mouse motion is no key
  EXPECT_TRUE(SCREEN == before);
}

TEST_F(DirectoryPicker, NoDirectory) {
  FixedDirectory dir(std::nullopt, LISTING());
  ScriptedTerminal terminal({});
  std::int16_t status = -1;
  EXPECT_EQ(DISPLAY_DIRECTORY("CBBS*.*", status), "");
  EXPECT_EQ(status, DIR_NO_DIRECTORY);
}

TEST_F(DirectoryPicker, NamesOnlyViewAndLongNames) {
  std::string long_name = "CBBS0589-with-a-very-long-name-indeed.NAM";
  FixedDirectory dir("/", {FILE_ENTRY(long_name), FILE_ENTRY("CBBS\x1b[2J.NAM")});
  ScriptedTerminal terminal({KEY(Key::SPACE), KEY(Key::DOWN), KEY(Key::ENTER)});
  std::int16_t status = -1;
  EXPECT_EQ(DISPLAY_DIRECTORY("CBBS*.*", status), "/CBBS\x1b[2J.NAM");  // the root has its /
  // Cut with a visible mark in the details view, whole in the names-only view.
  EXPECT_EQ(ROW(terminal.presented.at(0), 6),
            "      ║ CBBS0589-with-a-ver…      1000 1989-05-01 00:00     ║");
  EXPECT_EQ(ROW(terminal.presented.at(1), 6),
            "      ║ CBBS0589-with-a-very-long-name-indeed.NAM           ║");
  EXPECT_EQ(ROW(terminal.presented.at(1), 7),
            "      ║ CBBS\uFFFD[2J.NAM" + std::string(40, ' ') + "║");
}

TEST(MaskMatching, Table) {
  struct Case {
    std::string_view name;
    bool matches;
  };
  const Case cases[] = {
      {"CBBS0589.NAM", true}, {"cbbs0589.nam", true}, {"CbBs1.x", true},    {"CBBS", true},
      {"CBBS0589", true},     {"CBB.NAM", false},     {"XCBBS.NAM", false}, {"CBBS.a.b", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MASK_MATCHES("CBBS*.*", c.name), c.matches);
  }
}

}  // namespace
}  // namespace zeblo
