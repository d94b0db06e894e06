/*
 * Checks the journal by which a killed month's run is taken back or completed. A run has a fixed
 * order: set_aside_old_files() keeps last month's files, begin_journal() puts the plan on disk,
 * the new files take their names, clear_note_names() frees the notes' old names, and
 * flush_new_names() and finish_month() bring it to its end. recover_month() works on the current
 * directory, so its tests first change to a temporary one. The journal gives file numbers beside
 * names, because during a run one name can stand for different files.
 */
#include "convert/month_journal.h"
#include "convert/month_steps.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "support/test_support.h"

namespace zeblo {
namespace {

TEST(MonthJournal, TextTellsEveryStep) {
  // By position: directories set aside, directories created, renames, directories retired, and the
  // file numbers of those set aside, so 31 belongs to directory 0 and 32 to directory 2.
  MonthJournal journal{
      {0, 2},
      {1},
      note_renames(std::vector<NoteMove>{
          {{0, 5}, NoteFile{1, 7}}, {{1, 7}, NoteFile{0, 5}}, {{0, 2}, std::nullopt}}),
      {2},
      {31, 32}};
  // The gone board's note needs one rename. The two that trade places need two each, through a
  // ".moving" name, because a direct rename would overwrite the other note. Both steps of a note
  // carry its one number: 15 for the note from KORVANE0.5, 17 for the one from KORVANE1.7.
  const std::uint64_t notes[] = {12, 15, 17, 15, 17};
  for (std::size_t k = 0; k < journal.renames.size(); ++k) journal.renames[k].note = notes[k];
  EXPECT_EQ(journal_text(journal),
            "zeblo month journal 2\n"
            "aside 0 31\n"
            "aside 2 32\n"
            "retired 2\n"
            "created 1\n"
            "rename KORVANE0.2 KORVANE.OLD/KORVANE0.2 12\n"
            "rename KORVANE0.5 .KORVANE0.5.moving 15\n"
            "rename KORVANE1.7 .KORVANE1.7.moving 17\n"
            "rename .KORVANE0.5.moving KORVANE1.7 15\n"
            "rename .KORVANE1.7.moving KORVANE0.5 17\n"
            "end\n");
  EXPECT_EQ(parse_journal(journal_text(journal)), journal);
  // A heading and an end line are enough: a journal may have nothing to do.
  EXPECT_EQ(parse_journal("zeblo month journal 2\nend\n"), MonthJournal{});

  // What no run writes is no journal: a cut one, another file's name, a name outside, a file
  // not said.
  const char* const broken[] = {
      "",
      "zeblo month journal 2\n",
      "zeblo month journal 2\naside 0 7\n",
      "zeblo month journal 2\nend",
      "zeblo month journal 2\nend\naside 0 7\n",
      "zeblo month journal 1\nend\n",
      "zeblo month journal 2\naside 3 7\nend\n",
      "zeblo month journal 2\naside 10 7\nend\n",
      "zeblo month journal 2\naside 0\nend\n",
      "zeblo month journal 2\naside 0 0\nend\n",
      "zeblo month journal 2\naside 0 7x\nend\n",
      "zeblo month journal 2\nretired 1 7\nend\n",
      "zeblo month journal 2\nrename KORVANE0.FON KORVANE0.5 7\nend\n",
      "zeblo month journal 2\nrename KORVANE0.5 ../KORVANE0.5 7\nend\n",
      "zeblo month journal 2\nrename KORVANE0.5 /tmp/KORVANE0.5 7\nend\n",
      "zeblo month journal 2\nrename KORVANE0.5 KORVANE.OLD/../KORVANE0.5 7\nend\n",
      "zeblo month journal 2\nrename KORVANE0.5 KORVANE0.6\nend\n",
      "zeblo month journal 2\nrename KORVANE0.5 7\nend\n",
      "zeblo month journal 2\nremove KORVANE0.5 7\nend\n",
  };
  // A bad text gives no journal at all, not the part that could be read. The end line with its
  // line feed proves the text complete; without it, recovery could act on half a plan.
  for (const char* text : broken) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parse_journal(text), std::nullopt);
  }
}

TEST(MonthJournal, NotesSwapAndComeBack) {
  test::TempDir dir;
  test::ChangeDir in(dir.path());
  const std::map<std::string, std::string> before = {
      {"KORVANE0.5", "note of A"},
      {"KORVANE1.7", "note of C"},
      {"KORVANE0.2", "note of a gone board"},
      {"KORVANE0.FON", "last month 0"},
      {"KORVANE1.FON", "last month 1"},
  };
  for (const auto& [name, bytes] : before) test::write_bytes(name, bytes);
  // rename() makes no folders, so this one must exist before a note can move into it.
  ASSERT_EQ(::mkdir(kGoneNotesFolder, 0777), 0);
  // Directory 2 has no old file. Listing it as created tells recovery to delete it, where 0 and 1
  // get their old files back.
  MonthJournal journal{
      .set_aside = {0, 1},
      .created = {2},
      .renames = note_renames(std::vector<NoteMove>{
          {{0, 5}, NoteFile{1, 7}}, {{1, 7}, NoteFile{0, 5}}, {{0, 2}, std::nullopt}})};

  // Killed after the notes left their names: the next run puts everything back.
  ASSERT_EQ(set_aside_old_files(journal), std::nullopt);
  ASSERT_EQ(begin_journal(journal), std::nullopt);
  test::write_bytes("KORVANE0.FON.new", "new 0");
  // A rename puts a different file under the name. Where the name set aside is a link to the same
  // file, as in the cases further down, writing into KORVANE0.FON would change the kept bytes too.
  ASSERT_EQ(::rename("KORVANE0.FON.new", "KORVANE0.FON"), 0);
  test::write_bytes("KORVANE2.FON", "new 2");
  ASSERT_EQ(clear_note_names(journal), std::nullopt);
  // KORVANE1.FON is still last month's file, so the new files are not all in place and the run is
  // taken back: KORVANE2.FON goes, KORVANE0.FON gets its old bytes and the notes their old names.
  Recovery undone = recover_month();
  EXPECT_EQ(undone.what, Recovered::kUndone);
  EXPECT_EQ(undone.failure, std::nullopt);
  EXPECT_EQ(test::files_under("."), before);

  // The whole run: each note under its new name, the gone board's in the folder, last
  // month's files as backups.
  ASSERT_EQ(set_aside_old_files(journal), std::nullopt);
  ASSERT_EQ(begin_journal(journal), std::nullopt);
  ASSERT_EQ(clear_note_names(journal), std::nullopt);
  ASSERT_EQ(flush_new_names(journal), std::nullopt);
  ASSERT_EQ(finish_month(journal), std::nullopt);
  // This run writes no new directory files, so each one equals its backup, and the absence of
  // KORVANE2.FON, though listed as created, is no failure.
  const std::map<std::string, std::string> after = {
      {"KORVANE1.7", "note of A"},
      {"KORVANE0.5", "note of C"},
      {"KORVANE.OLD/KORVANE0.2", "note of a gone board"},
      {"KORVANE0.FON", "last month 0"},
      {"KORVANE1.FON", "last month 1"},
      {"KORVANE0.BAK", "last month 0"},
      {"KORVANE1.BAK", "last month 1"},
  };
  EXPECT_EQ(test::files_under("."), after);
}

// The journal's text with each <NAME> replaced by the number of the file that NAME holds.
std::string numbered(std::string text) {
  // Each round removes one "<", so searching from the start again comes to an end. If KORVANE0.BAK
  // has file number 41, "aside 0 <KORVANE0.BAK>" becomes "aside 0 41".
  for (std::size_t open = text.find('<'); open != std::string::npos; open = text.find('<')) {
    std::size_t close = text.find('>', open);
    struct stat st {};
    EXPECT_EQ(::lstat(text.substr(open + 1, close - open - 1).c_str(), &st), 0);
    text.replace(open, close - open + 1, std::to_string(st.st_ino));
  }
  return text;
}

TEST(MonthJournal, AKilledRunIsSettledByTheNext) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> left;                 // besides the journal
    std::vector<std::pair<const char*, const char*>> links;  // names of one file: from, to
    const char* journal;  // its files named by what holds them now; nothing: no journal
    Recovered what_was_done;
    std::map<std::string, std::string> expected;
  };
  // A note moving from KORVANE0.5 to KORVANE0.9, last month's file set aside.
  auto moving = [](const char* last_month, const char* note) {
    // The parameters are the names that hold the two files when the run is killed. The names in
    // the rename lines are the plan and stay the same however far the run got.
    return std::string("zeblo month journal 2\naside 0 <") + last_month +
           ">\nrename KORVANE0.5 .KORVANE0.5.moving <" + note +
           ">\nrename .KORVANE0.5.moving KORVANE0.9 <" + note + ">\nend\n";
  };
  // The number of KORVANE0.FON decides the direction. If it equals the one in the aside line, last
  // month's file is still in place and the run is undone. If that number belongs to
  // .KORVANE0.FON.old or KORVANE0.BAK alone, the new file is in place and the run is completed.
  const std::string before_the_new_files = moving("KORVANE0.FON", ".KORVANE0.5.moving");
  const std::string in_place = moving(".KORVANE0.FON.old", ".KORVANE0.5.moving");
  const std::string half_finished = moving("KORVANE0.BAK", "KORVANE0.9");
  const std::string half_undone = moving("KORVANE0.FON", "KORVANE0.5");
  // Two notes trading numbers, the first already under its new one: by names alone this is
  // the state before either moved.
  const std::string swap =
      "zeblo month journal 2\naside 0 <KORVANE0.BAK>\n"
      "rename KORVANE0.5 .KORVANE0.5.moving <KORVANE0.7>\n"
      "rename KORVANE0.7 .KORVANE0.7.moving <.KORVANE0.7.moving>\n"
      "rename .KORVANE0.5.moving KORVANE0.7 <KORVANE0.7>\n"
      "rename .KORVANE0.7.moving KORVANE0.5 <.KORVANE0.7.moving>\nend\n";
  // In the swap, the aside number belongs to KORVANE0.BAK, so the run goes forward. Note A already
  // has its new name KORVANE0.7 and stays there; only .KORVANE0.7.moving still has to become
  // KORVANE0.5. The half-way cases show that a step already done is no error, so a recovery that
  // was itself killed can be repeated.
  const Case cases[] = {
      {"nothing left",
       {{"KORVANE0.FON", "old"}},
       {},
       nullptr,
       Recovered::kNothing,
       {{"KORVANE0.FON", "old"}}},
      {"killed before the new files: taken back",
       {{"KORVANE0.FON", "old"}, {".KORVANE0.5.moving", "note"}},
       {{"KORVANE0.FON", ".KORVANE0.FON.old"}},
       before_the_new_files.c_str(),
       Recovered::kUndone,
       {{"KORVANE0.FON", "old"}, {"KORVANE0.5", "note"}}},
      {"killed once the new files were in place: completed",
       {{"KORVANE0.FON", "new"}, {".KORVANE0.FON.old", "old"}, {".KORVANE0.5.moving", "note"}},
       {},
       in_place.c_str(),
       Recovered::kFinished,
       {{"KORVANE0.FON", "new"}, {"KORVANE0.BAK", "old"}, {"KORVANE0.9", "note"}}},
      {"completed half-way already",
       {{"KORVANE0.FON", "new"}, {"KORVANE0.BAK", "old"}, {"KORVANE0.9", "note"}},
       {},
       half_finished.c_str(),
       Recovered::kFinished,
       {{"KORVANE0.FON", "new"}, {"KORVANE0.BAK", "old"}, {"KORVANE0.9", "note"}}},
      {"taken back half-way already",
       {{"KORVANE0.FON", "old"}, {"KORVANE0.5", "note"}},
       {},
       half_undone.c_str(),
       Recovered::kUndone,
       {{"KORVANE0.FON", "old"}, {"KORVANE0.5", "note"}}},
      {"a swap completed half-way",
       {{"KORVANE0.FON", "new"},
        {"KORVANE0.BAK", "old"},
        {"KORVANE0.7", "note of A"},
        {".KORVANE0.7.moving", "note of B"}},
       {},
       swap.c_str(),
       Recovered::kFinished,
       {{"KORVANE0.FON", "new"},
        {"KORVANE0.BAK", "old"},
        {"KORVANE0.7", "note of A"},
        {"KORVANE0.5", "note of B"}}},
      {"a file set aside without a journal that was replaced becomes the backup",
       {{"KORVANE0.FON", "new"}, {".KORVANE0.FON.old", "old"}},
       {},
       nullptr,
       Recovered::kFinished,
       {{"KORVANE0.FON", "new"}, {"KORVANE0.BAK", "old"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    // Locals are destroyed in reverse order, so this one goes before the TempDir whose path it
    // uses.
    test::ChangeDir in(dir.path());
    for (const auto& [name, bytes] : c.left) test::write_bytes(name, bytes);
    for (const auto& [from, to] : c.links) ASSERT_EQ(::link(from, to), 0);
    // Comes after the files and links, because numbered() looks up their file numbers, which exist
    // only once the files do.
    if (c.journal) test::write_bytes(kJournalName, numbered(c.journal));
    Recovery recovery = recover_month();
    EXPECT_EQ(recovery.what, c.what_was_done);
    EXPECT_EQ(recovery.failure, std::nullopt);
    EXPECT_EQ(test::files_under("."), c.expected);
  }

  // A link set aside of the file still in place goes: nothing had changed yet.
  test::TempDir dir;
  test::ChangeDir in(dir.path());
  test::write_bytes("KORVANE0.FON", "old");
  ASSERT_EQ(::link("KORVANE0.FON", ".KORVANE0.FON.old"), 0);
  // Both names are one file here, so only the extra link is removed. In the last case of the table
  // KORVANE0.FON was a different file, and the one set aside became the backup.
  EXPECT_EQ(recover_month().what, Recovered::kUndone);
  EXPECT_EQ(test::files_under("."), (std::map<std::string, std::string>{{"KORVANE0.FON", "old"}}));

  // A journal that is not one is left alone, and said to be bad.
  test::write_bytes(kJournalName, "zeblo month journal 2\nrename KORVANE0.FON x 7\nend\n");
  Recovery bad = recover_month();
  // ASSERT ends the test here, because the next checks read through the optional.
  ASSERT_TRUE(bad.failure.has_value());
  EXPECT_EQ(bad.failure->name, kJournalName);
  EXPECT_EQ(bad.failure->error, EBADMSG);
  // The file stays on disk, since it may be the only record of what the killed run had planned.
  EXPECT_TRUE(test::path_exists(kJournalName));
}

}  // namespace
}  // namespace zeblo
