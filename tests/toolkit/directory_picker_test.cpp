/*
 * Feeds the directory picker scripted key and mouse events and checks the path it returns, the
 * status it sets and the screens it draws. In most tests FixedDirectory supplies the entries,
 * while one test has the picker read a real temporary directory. Each test sets up the directory
 * and a ScriptedTerminal before it calls DISPLAY_DIRECTORY, then reads the recorded screens back
 * by row and cell. The picker's place and settings come from the global DTTT and it draws on the
 * global the_screen(), so the fixture resets both before each test.
 */
#include "toolkit/directory_picker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "support/scripted_terminal.h"
#include "support/test_support.h"
#include "toolkit/screen_ops.h"

namespace zeblo {
namespace {

using test::file_entry;
using test::FixedDirectory;
using test::screen_row;
using test::ScriptedTerminal;

class DirectoryPicker : public ::testing::Test {
 protected:
  // The time zone is pinned because the expected rows hold dates and times as text, which would
  // shift with the zone of the machine.
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // Both are globals, so whatever an earlier test drew or set would otherwise still be there.
    the_screen() = {};
    DTTT = {};
    // The frame's top left corner. The rows expected below follow from it: six blanks before the
    // border in column 7, the title on row 5 and the first file on row 6.
    DTTT.TOPX = 7;
    DTTT.TOPY = 5;
    DTTT.BOXTYPE = 2;
    DTTT.COLSWIDE = 1;
    // Lies inside the picker's frame, so a picker that did not put back what it covered would be
    // noticed when the screens are compared.
    WRITEAT(10, 7, kRed, kBlack, "under the picker");
  }
  // The settings would otherwise carry over into whichever test runs next in this process.
  void TearDown() override { DTTT = {}; }
  test::ScopedLocale locale{"C.UTF-8"};
};

constexpr const char* kHint = "↑↓ PgUp PgDn Home End move  Enter choose  Space details  Esc leave";

// Only three of the seven entries fit CBBS*.* and may be listed: CBBS0589.NAM, cbbs0489.typ (case
// does not count) and CBBS (the pattern's dot is not required). They take rows 6, 7 and 8, which
// the mouse positions in the tests rely on. CBBS0589.OLD fits the pattern but is no regular file.
std::vector<test::FixedEntry> listing() {
  test::FixedEntry subdir = file_entry("CBBS0589.OLD");
  subdir.regular = false;
  test::FixedEntry read_only = file_entry("cbbs0489.typ", 38000);
  read_only.read_only = true;
  return {file_entry("README"),
          file_entry("CBBS0589.NAM", 41234),
          subdir,
          file_entry(".CBBS0189.NAM"),
          read_only,
          file_entry("CBBS"),
          file_entry("XCBBS.NAM")};
}

// The order is the directory's own: sorted by name, CBBS would come first, yet it is expected
// last.
TEST_F(DirectoryPicker, ListsMatchingFilesInDirectoryOrder) {
  FixedDirectory dir("/home/sysop/bbs", listing());
  ScriptedTerminal terminal({key_press(Key::kEnter)});
  std::int16_t status = -1;
  DISPLAY_DIRECTORY("CBBS*.*", status);
  const TextScreen& shown = terminal.presented.at(0);
  // The title starts in column 10 and takes 23 cells, to column 32. After a blank in 33 the line
  // has to run from 34 to 60, so that the corner falls in column 61 above the right border.
  EXPECT_EQ(
      screen_row(shown, 5), "      ╔═ /home/sysop/bbs/CBBS*.* " + std::string() + [] {
        std::string line;
        for (int col = 34; col <= 60; ++col) line += "═";
        return line;
      }() + "╗");
  EXPECT_EQ(screen_row(shown, 6), "      ║ CBBS0589.NAM             41234 1989-05-01 00:00     ║");
  EXPECT_EQ(screen_row(shown, 7), "      ║ cbbs0489.typ             38000 1989-05-01 00:00 R   ║");
  EXPECT_EQ(screen_row(shown, 8), "      ║ CBBS                      1000 1989-05-01 00:00     ║");
  EXPECT_EQ(screen_row(shown, 9), "      ║                                                     ║");
  EXPECT_EQ(screen_row(shown, 14), "      ╚═════════════════════════════════════════════════════╝");
  EXPECT_EQ(shown.at(8, 6).attr, DTTT.hi_attr);  // the highlight starts on the first file
  // Column 60 is the last cell inside the frame, so the highlight has to reach past the name and
  // the details to the border.
  EXPECT_EQ(shown.at(60, 6).attr, DTTT.hi_attr);
  EXPECT_EQ(shown.at(8, 7).attr, DTTT.body_attr);
  EXPECT_EQ(screen_row(shown, 25), kHint);
  // A terminal that cannot hide the cursor shows it on the highlighted name.
  EXPECT_EQ(shown.park_col, 9);
  EXPECT_EQ(shown.park_row, 6);
}

TEST_F(DirectoryPicker, Endings) {
  struct Case {
    const char* what;
    std::vector<Event> events;
    std::int16_t status;
    // Empty where the picker is left without a choice.
    std::string chosen;
  };
  // Mouse positions are column, then row, so (20, 7) is the second file. The clicks off the files
  // try the blank row 9, the border in column 7, column 70 outside the frame and the title on row
  // 5. A file is chosen on release, and only if it is the one pressed: pressing row 6 and
  // releasing on row 8 just leaves the highlight on the third file, from which Up and Enter take
  // the second.
  const Case cases[] = {
      {"Enter takes the first", {key_press(Key::kEnter)}, 0, "/bbs/CBBS0589.NAM"},
      {"Down, Enter", {key_press(Key::kDown), key_press(Key::kEnter)}, 0, "/bbs/cbbs0489.typ"},
      {"End, then no further",
       {key_press(Key::kEnd), key_press(Key::kDown), key_press(Key::kEnter)},
       0,
       "/bbs/CBBS"},
      {"Ctrl-End, Ctrl-Home",
       {key_press(Key::kCtrlEnd), key_press(Key::kCtrlHome), key_press(Key::kEnter)},
       0,
       "/bbs/CBBS0589.NAM"},
      {"PgDn, PgUp",
       {key_press(Key::kPgDn), key_press(Key::kUp), key_press(Key::kPgUp), key_press(Key::kEnter)},
       0,
       "/bbs/CBBS0589.NAM"},
      {"Home, Right",
       {key_press(Key::kHome), key_press(Key::kRight), key_press(Key::kEnter)},
       0,
       "/bbs/cbbs0489.typ"},
      {"the mouse moves",
       {mouse_at(EventType::kMouseMove, 20, 8), key_press(Key::kEnter)},
       0,
       "/bbs/CBBS"},
      {"the left button chooses",
       {mouse_at(EventType::kMouseLeft, 20, 7), mouse_at(EventType::kMouseLeftUp, 20, 7)},
       0,
       "/bbs/cbbs0489.typ"},
      {"a drag to another file only points",
       {mouse_at(EventType::kMouseLeft, 20, 6), mouse_at(EventType::kMouseMove, 20, 8),
        mouse_at(EventType::kMouseLeftUp, 20, 8), key_press(Key::kUp), key_press(Key::kEnter)},
       0,
       "/bbs/cbbs0489.typ"},
      {"a drag back to the pressed file chooses it",
       {mouse_at(EventType::kMouseLeft, 20, 7), mouse_at(EventType::kMouseMove, 20, 8),
        mouse_at(EventType::kMouseMove, 20, 7), mouse_at(EventType::kMouseLeftUp, 20, 7)},
       0,
       "/bbs/cbbs0489.typ"},
      {"a click off the files does nothing",
       {mouse_at(EventType::kMouseLeft, 20, 9), mouse_at(EventType::kMouseLeftUp, 20, 9),
        mouse_at(EventType::kMouseLeft, 7, 7), mouse_at(EventType::kMouseLeftUp, 7, 7),
        mouse_at(EventType::kMouseLeft, 70, 7), mouse_at(EventType::kMouseLeftUp, 70, 7),
        mouse_at(EventType::kMouseLeft, 20, 5), mouse_at(EventType::kMouseLeftUp, 20, 5),
        key_press(Key::kDown), key_press(Key::kEnter)},
       0,
       "/bbs/cbbs0489.typ"},
      {"the wheel moves one file and stops at the ends",
       {{EventType::kWheelUp},
        {EventType::kWheelDown},
        {EventType::kWheelDown},
        {EventType::kWheelDown},
        key_press(Key::kEnter)},
       0,
       "/bbs/CBBS"},
      {"keys of no use here, and what is left of a sequence",
       {key_press(Key::kOther), typed(U'['), typed(U'~'), key_press(Key::kNone),
        key_press(Key::kDown), key_press(Key::kEnter)},
       0,
       "/bbs/cbbs0489.typ"},
      {"Ctrl-L", {{EventType::kRepaint}, key_press(Key::kEnter)}, 0, "/bbs/CBBS0589.NAM"},
      {"space switches the details, not the choice",
       {key_press(Key::kSpace), key_press(Key::kEnter)},
       0,
       "/bbs/CBBS0589.NAM"},
      {"Esc", {key_press(Key::kDown), key_press(Key::kEsc)}, 1, ""},
      {"the right button",
       {mouse_at(EventType::kMouseRight, 20, 7), mouse_at(EventType::kMouseRightUp, 20, 7)},
       1,
       ""},
      {"a signal", {aborted(AbortCause::kSignal, SIGTERM)}, kDirAborted, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set again for each case, since DTTT outlives a case and Space switches this view.
    DTTT.SHOWDETAILS = true;
    FixedDirectory dir("/bbs", listing());
    ScriptedTerminal terminal(c.events);
    // Taken after the fixture wrote its text, so the comparison after the call covers what lay
    // under the frame.
    TextScreen before = the_screen();
    // Starts at a value that is neither 0 nor 1, so a status the picker failed to set is not taken
    // for a choice or an Esc.
    std::int16_t status = -1;
    EXPECT_EQ(DISPLAY_DIRECTORY("CBBS*.*", status), c.chosen);
    EXPECT_EQ(status, c.status);
    EXPECT_TRUE(the_screen() == before) << "the screen under the picker comes back";
    // A picker that returned too early, on the press of the right button instead of its release,
    // say, would leave part of the script unread.
    EXPECT_TRUE(terminal.script_done());
  }
}

TEST_F(DirectoryPicker, ShowsFilesPastFourGibibytesAndDatedPast2038) {
  // A sparse file takes no room; 32-bit sizes and times would lose it from the list or show it
  // wrong.
  test::TempDir dir;
  const std::string path = dir / "CBBS0589.NAM";
  // 5368709121 bytes; cut to 32 bits it would read 1073741825. The 5 has to be an off_t before the
  // shift, which would overflow an int.
  const off_t size = (off_t{5} << 30) + 1;
  // Access time, then modification time. The value is above 2147483647, the last second a signed
  // 32-bit time can hold.
  const timespec times[2] = {{2214131640, 0}, {2214131640, 0}};  // 2040-02-29 12:34 UTC
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  bool made = ::ftruncate(fd, size) == 0 && ::futimens(fd, times) == 0;
  ::close(fd);
  if (!made) GTEST_SKIP() << "this file system holds no file of " << size << " bytes";
  // Declared after dir, so it is destroyed first and the process has left the directory by the
  // time that is removed.
  test::ChangeDir here(dir.path());
  DTTT.SHOWDETAILS = true;
  ScriptedTerminal terminal({key_press(Key::kEnter)});
  std::int16_t status = -1;
  EXPECT_EQ(DISPLAY_DIRECTORY("CBBS*.*", status), path);
  ASSERT_FALSE(terminal.presented.empty());
  const std::string shown = "      ║ CBBS0589.NAM         5368709121 2040-02-29 12:34";
  EXPECT_EQ(screen_row(terminal.presented.at(0), 6).substr(0, shown.size()), shown);
}

TEST_F(DirectoryPicker, NoFilesFound) {
  FixedDirectory dir("/bbs", {file_entry("README")});
  // Only the last event may close the notice. kOther does nothing in a list of files, but here it
  // counts as any key.
  ScriptedTerminal terminal(
      {mouse_at(EventType::kMouseMove, 1, 1), {EventType::kRepaint}, key_press(Key::kOther)});
  TextScreen before = the_screen();
  std::int16_t status = -1;
  EXPECT_EQ(DISPLAY_DIRECTORY("CBBS*.*", status), "");
  EXPECT_EQ(status, kDirNoFiles);
  EXPECT_NE(screen_row(terminal.presented.at(0), 9).find("No files found.... press any key"),
            std::string::npos);
  EXPECT_EQ(terminal.presented.size(), 2U);  // mouse motion is no key
  EXPECT_EQ(terminal.repainted.size(), 1U);  // nor is Ctrl-L
  EXPECT_TRUE(the_screen() == before);
}

TEST_F(DirectoryPicker, HiddenFilesAreLeftOutEvenWhenTheyMatch) {
  // "*" takes a leading dot, so only the picker's own rule keeps a hidden file out.
  FixedDirectory dir("/bbs", {file_entry(".CBBS0189.NAM"), file_entry("CBBS0589.NAM")});
  ScriptedTerminal terminal({key_press(Key::kDown), key_press(Key::kEnter)});
  std::int16_t status = -1;
  EXPECT_EQ(DISPLAY_DIRECTORY("*.NAM", status), "/bbs/CBBS0589.NAM");
  EXPECT_EQ(status, kDirChosen);
  // The path alone could not tell: with the hidden file listed first, Down would reach
  // CBBS0589.NAM just the same. The blank second row shows that it was left out.
  EXPECT_EQ(screen_row(terminal.presented.at(0), 7),
            "      ║" + std::string(53, ' ') + "║");  // one file listed
}

TEST_F(DirectoryPicker, WriteAccessIsAskedOnlyOfFilesOnScreen) {
  std::vector<test::FixedEntry> many;
  for (int k = 10; k < 40; ++k) many.push_back(file_entry("CBBS05" + std::to_string(k) + ".NAM"));
  many[9].read_only = true;  // the tenth, on the second page
  FixedDirectory dir("/bbs", many);
  // The first page twice, then the view scrolled to the ninth file and paged to the 17th.
  ScriptedTerminal terminal(
      {key_press(Key::kUp), key_press(Key::kPgDn), key_press(Key::kPgDn), key_press(Key::kEnter)});
  std::int16_t status = -1;
  DISPLAY_DIRECTORY("CBBS*.*", status);
  // The page holds eight files, on rows 6 to 13. The four screens show files 1-8 twice, then 2-9,
  // then 10-17: 32 rows drawn, but 17 different files. Asking again at each drawing would give 32,
  // asking for the whole list 30.
  EXPECT_EQ(dir.read_only_asked, 17) << "each of the 17 files shown, once";
  // The last screen starts at the tenth file, the read-only one, so its mark belongs on row 6.
  EXPECT_NE(screen_row(terminal.presented.at(3), 6).find("00:00 R"), std::string::npos)
      << screen_row(terminal.presented.at(3), 6);
}

TEST_F(DirectoryPicker, NoDirectory) {
  FixedDirectory dir(std::nullopt, listing());
  // No events are scripted, as the status has to come without a key. The entries are there all the
  // same, so the missing directory alone decides.
  ScriptedTerminal terminal({});
  std::int16_t status = -1;
  EXPECT_EQ(DISPLAY_DIRECTORY("CBBS*.*", status), "");
  EXPECT_EQ(status, kDirNoDirectory);
}

TEST_F(DirectoryPicker, NamesOnlyViewAndLongNames) {
  std::string long_name = "CBBS0589-with-a-very-long-name-indeed.NAM";
  FixedDirectory dir("/", {file_entry(long_name), file_entry("CBBS\x1b[2J.NAM")});
  ScriptedTerminal terminal(
      {key_press(Key::kSpace), key_press(Key::kDown), key_press(Key::kEnter)});
  std::int16_t status = -1;
  EXPECT_EQ(DISPLAY_DIRECTORY("CBBS*.*", status), "/CBBS\x1b[2J.NAM");  // the root has its /
  // Cut with a visible mark in the details view, whole in the names-only view.
  EXPECT_EQ(screen_row(terminal.presented.at(0), 6),
            "      ║ CBBS0589-with-a-ver…      1000 1989-05-01 00:00     ║");
  EXPECT_EQ(screen_row(terminal.presented.at(1), 6),
            "      ║ CBBS0589-with-a-very-long-name-indeed.NAM           ║");
  // The escape byte is shown as U+FFFD, since sent as it is it would start a terminal command,
  // here one that clears the screen. The path returned above keeps the real byte, or the file
  // could not be opened by it.
  EXPECT_EQ(screen_row(terminal.presented.at(1), 7),
            "      ║ CBBS\uFFFD[2J.NAM" + std::string(40, ' ') + "║");
}

TEST_F(DirectoryPicker, WideZeroWidthAndFormatCharactersKeepTheFrame) {
  // A zero-width space and a right-to-left override that is never closed, spelled as bytes.
  // NOLINTNEXTLINE(misc-misleading-bidirectional): the open override is the point
  const std::string overriding = "CBBS\u200B\xe2\x80\xae.NAM";
  FixedDirectory dir(
      "/bbs", {file_entry("CBBS日本.NAM"), file_entry("CBBSe\u0301.NAM"), file_entry(overriding),
               file_entry("CBBS\uFEFF😀.NAM"), file_entry("CBBS0589-日本日本日本日本.NAM"),
               file_entry("CBBS0589-X日本日本日本.NAM"), file_entry("CBBS0589.NAM")});
  ScriptedTerminal terminal({key_press(Key::kSpace), key_press(Key::kEsc)});
  std::int16_t status = -1;
  DISPLAY_DIRECTORY("CBBS*.*", status);
  // Fatal, because the loop below indexes both screens without a check of its own.
  ASSERT_EQ(terminal.presented.size(), 2U);
  // Each name as shown and the cells it takes, whole and cut to the details view's 20 cells;
  // a wide character that would straddle the cut goes with the part left out.
  struct Row {
    std::string whole;
    int whole_cells;
    std::string cut;
    int cut_cells;
  };
  // A cut name has 19 cells before the mark. In the fifth row 9 narrow cells and five wide
  // characters fill them exactly, 20 with the mark. In the sixth, 10 narrow cells and four wide
  // characters make 18; a fifth would need 20, so the name ends at 19 cells with the mark and one
  // blank fills up the column.
  const Row rows[] = {
      {"CBBS日本.NAM", 12, "CBBS日本.NAM", 12},
      {"CBBSe\uFFFD.NAM", 10, "CBBSe\uFFFD.NAM", 10},
      {"CBBS\uFFFD\uFFFD.NAM", 10, "CBBS\uFFFD\uFFFD.NAM", 10},
      {"CBBS\uFFFD😀.NAM", 11, "CBBS\uFFFD😀.NAM", 11},
      {"CBBS0589-日本日本日本日本.NAM", 29, "CBBS0589-日本日本日…", 20},
      {"CBBS0589-X日本日本日本.NAM", 26, "CBBS0589-X日本日本…", 19},
      {"CBBS0589.NAM", 12, "CBBS0589.NAM", 12},
  };
  auto blanks = [](int n) { return std::string(static_cast<std::size_t>(n), ' '); };
  for (int i = 0; i < 7; ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.whole);
    EXPECT_EQ(
        screen_row(terminal.presented[0], 6 + i),
        "      ║ " + row.cut + blanks(20 - row.cut_cells) + "      1000 1989-05-01 00:00     ║");
    // The names alone, in 51 cells: nothing of the wider view is left behind.
    EXPECT_EQ(screen_row(terminal.presented[1], 6 + i),
              "      ║ " + row.whole + blanks(51 - row.whole_cells) + " ║");
    // Looks at the cells themselves: a width counted wrongly would push the border out of columns
    // 7 and 61.
    for (const TextScreen& shown : terminal.presented) {
      EXPECT_EQ(shown.at(7, 6 + i).ch, U'║');
      EXPECT_EQ(shown.at(61, 6 + i).ch, U'║');
    }
  }
}

TEST_F(DirectoryPicker, AFileThatCannotBeOpenedIsRefusedWhileThePickerStaysOpen) {
  FixedDirectory dir("/bbs", listing(), {{"CBBS0589.NAM", EACCES}});
  // Enter on the first file is refused, the motion changes nothing, Down clears the message and
  // moves on, and the second Enter chooses. That makes four screens: the first one and one after
  // each event but the last, which ends the picker.
  ScriptedTerminal terminal({key_press(Key::kEnter), mouse_at(EventType::kMouseMove, 1, 1),
                             key_press(Key::kDown), key_press(Key::kEnter)});
  std::int16_t status = -1;
  EXPECT_EQ(DISPLAY_DIRECTORY("CBBS*.*", status), "/bbs/cbbs0489.typ");
  EXPECT_EQ(status, kDirChosen);
  ASSERT_EQ(terminal.presented.size(), 4U);
  EXPECT_EQ(screen_row(terminal.presented[0], 25), kHint);
  // The reason stays on row 25 until the next key; the mouse's moving is none.
  for (int i : {1, 2}) {
    EXPECT_EQ(screen_row(terminal.presented[i], 25), "Cannot read CBBS0589.NAM: Permission denied");
    EXPECT_EQ(terminal.presented[i].at(1, 25).attr, DTTT.message_attr);
  }
  EXPECT_EQ(screen_row(terminal.presented[3], 25), kHint);
}

}  // namespace
}  // namespace zeblo
