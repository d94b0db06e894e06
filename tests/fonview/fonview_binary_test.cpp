// Runs of the built fonview, on files that the built zeblo wrote and on damaged ones.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "convert/record/directory_record.h"
#include "support/test_support.h"

namespace zeblo {
namespace {

using test::RunResult;
using test::TempDir;

// Runs fonview in dir under a UTF-8 locale.
RunResult run_fonview_in(const std::string& dir, const std::vector<std::string>& args) {
  // LC_ALL overrides LANG and the other LC_ variables, so the UTF-8 bytes expected below, such as
  // c3 a9 for an accented e, do not depend on the locale of whoever runs the tests. Relative file
  // names in args are looked up in dir.
  return test::run_fonview(args, {.cwd = dir, .environment = {"LC_ALL=C.UTF-8"}});
}

// A listing of 203 boards gives a full KORVANE0.FON and three entries in KORVANE1.FON.
class FonviewRun : public ::testing::Test {
 protected:
  // Runs anew for each TEST_F, on a fixture with its own dir, so a test may rename or add files
  // without disturbing the others. If the run of zeblo fails, the ASSERT ends the set-up and
  // googletest skips the test body.
  void SetUp() override {
    test::write_bytes(dir / "CBBS0589.NAM", test::listing_of(203));
    test::RunOptions options;
    options.cwd = dir.path();
    ASSERT_EQ(test::run_zeblo({"CBBS0589.NAM", "2400"}, options).exit_code, 0);
  }
  TempDir dir;
};

// Slots count from 1 within each file: board 201 is slot 1 here because the first 200 boards
// filled KORVANE0.FON. The total is 200, not 3, since zeblo pads the file with empty slots.
TEST_F(FonviewRun, ShowsWhatZebloWrote) {
  RunResult run = run_fonview_in(dir.path(), {"KORVANE1.FON"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out,
            "KORVANE1.FON\n"
            "Slot  Name       Number         Bps  Data  Parity  Stop\n"
            "   1  BOARD 201  312-555-0201  2400     8  N          1\n"
            "   2  BOARD 202  312-555-0202  2400     8  N          1\n"
            "   3  BOARD 203  312-555-0203  2400     8  N          1\n"
            "3 of 200 slots used\n");
  EXPECT_EQ(run.err, "");
}

// Two files of 200 slots give 400 rows, and the one header makes 401 lines; a header per file
// would make 402. Without --all the 197 empty slots of KORVANE1.FON would be left out.
TEST_F(FonviewRun, CsvOfAllSlotsHasOneHeaderAndARowPerSlot) {
  RunResult run = run_fonview_in(dir.path(), {"--csv", "KORVANE0.FON", "--all", "KORVANE1.FON"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1 + 400);
  EXPECT_TRUE(
      run.out.starts_with("file,slot,name,number,bps,data_bits,parity,stop_bits\n"
                          "KORVANE0.FON,1,BOARD 1,312-555-0001,2400,8,N,1\n"));
  // The last slot is empty and still carries the 19200 of an unused record; the 2400 given to
  // zeblo reaches only the entries it fills.
  EXPECT_TRUE(run.out.ends_with("KORVANE1.FON,200,,,19200,8,N,1\n"));
}

// The good file stands between bad ones, so this shows both that reading goes on after a failure
// and that a later success does not reset the exit status to 0.
TEST_F(FonviewRun, BadFilesAreReportedAndTheOthersStillShown) {
  std::string good = test::read_bytes(dir / "KORVANE1.FON");
  // 200 records of 118 bytes are 23600 bytes. One byte less leaves 199 whole records and 117 bytes
  // of the last, hence "record 200" in the message.
  test::write_bytes(dir / "SHORT.FON", good.substr(0, good.size() - 1));
  std::string long_name = good;
  // A record starts with the length byte of its name, so offset 5 * 118 = 590 is that byte in
  // record 6. Only three slots are used, so this also shows that lengths are checked in empty
  // slots.
  long_name[5 * kRecordSize] = 30;
  test::write_bytes(dir / "LONGNAME.FON", long_name);
  RunResult run =
      run_fonview_in(dir.path(), {"MISSING.FON", "SHORT.FON", "KORVANE1.FON", "LONGNAME.FON"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err,
            "fonview: MISSING.FON: No such file or directory\n"
            "fonview: SHORT.FON: record 200 is cut short: 23599 bytes are not whole records of "
            "118 bytes\n"
            "fonview: LONGNAME.FON: record 6: name length 30 is beyond its 27 characters\n");
  EXPECT_TRUE(run.out.starts_with("KORVANE1.FON\nSlot  Name")) << run.out;
  EXPECT_TRUE(run.out.ends_with("3 of 200 slots used\n")) << run.out;
}

// Pins the three exit statuses: 0 for success, 1 when a file cannot be shown and 2 for a wrong
// command line, where the usage line follows the error on standard error.
TEST(Fonview, CommandLine) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string out_starts;
    std::string err;
  };
  const Case cases[] = {
      {{"--help"}, 0, "Usage: fonview [--all] [--csv] FILE.FON...\n", ""},
      {{}, 2, "", "fonview: no file given\nUsage: fonview [--all] [--csv] FILE.FON...\n"},
      {{"--csv"}, 2, "", "fonview: no file given\nUsage: fonview [--all] [--csv] FILE.FON...\n"},
      {{"--wide", "K.FON"},
       2,
       "",
       "fonview: unknown option '--wide'\nUsage: fonview [--all] [--csv] FILE.FON...\n"},
      // After "--" a name that looks like an option is a file.
      {{"--", "--all"}, 1, "", "fonview: --all: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    RunResult run = run_fonview_in(dir.path(), c.args);
    // The row without arguments has no front(), and calling it on an empty vector is undefined.
    std::string what = c.args.empty() ? "(none)" : c.args.front();
    EXPECT_EQ(run.exit_code, c.exit_code) << what;
    // An empty out_starts matches whatever was printed, so those rows pin only the status and
    // standard error.
    EXPECT_TRUE(run.out.starts_with(c.out_starts)) << what << ": " << run.out;
    EXPECT_EQ(run.err, c.err) << what;
  }
}

TEST_F(FonviewRun, OutsideTextIsShownSafely) {
  // A name that would set the terminal's title and clear its screen if printed raw.
  const std::string hostile = "\x1b]2;PWNED\x07\x1b[2J X.FON";
  // Caret notation shows a control byte as "^" and the character 64 above it: 0x1b + 0x40 is "["
  // and 0x07 + 0x40 is "G". The escape before "[2J" therefore reads "^[[2J".
  const std::string shown = "^[]2;PWNED^G^[[2J X.FON";
  // A POSIX file name may hold any byte but "/" and NUL, so the control characters are legal in
  // it.
  ASSERT_EQ(::rename((dir / "KORVANE1.FON").c_str(), (dir / hostile).c_str()), 0);
  const std::string table =
      "Slot  Name       Number         Bps  Data  Parity  Stop\n"
      "   1  BOARD 201  312-555-0201  2400     8  N          1\n"
      "   2  BOARD 202  312-555-0202  2400     8  N          1\n"
      "   3  BOARD 203  312-555-0203  2400     8  N          1\n"
      "3 of 200 slots used\n";
  struct Case {
    std::vector<std::string> args;
    std::string out, err;
    int exit_code;
  };
  // The shown name has a semicolon and a blank but no comma or quote, so its CSV field stays
  // unquoted. Bytes c2 9b encode one character and give one "?", as does the lone ff. That literal
  // is split because the 6 after \x9b would be read as a further hex digit.
  const Case cases[] = {
      {{hostile}, shown + "\n" + table, "", 0},
      {{"--csv", hostile},
       "file,slot,name,number,bps,data_bits,parity,stop_bits\n" + shown +
           ",1,BOARD 201,312-555-0201,2400,8,N,1\n" + shown +
           ",2,BOARD 202,312-555-0202,2400,8,N,1\n" + shown +
           ",3,BOARD 203,312-555-0203,2400,8,N,1\n",
       "",
       0},
      {{"\x1b[2JGONE.FON"}, "", "fonview: ^[[2JGONE.FON: No such file or directory\n", 1},
      // A C1 control and bytes that are no UTF-8 are no characters to show.
      {{"\xc2\x9b"
        "6n\xff.FON"},
       "",
       "fonview: ?6n?.FON: No such file or directory\n",
       1},
      // Letters of the terminal's own set stay as they are.
      {{"Caf\xc3\xa9.FON"}, "", "fonview: Caf\xc3\xa9.FON: No such file or directory\n", 1},
      {{"--\x1b[2J"},
       "",
       "fonview: unknown option '--^[[2J'\nUsage: fonview [--all] [--csv] FILE.FON...\n",
       2},
  };
  for (const Case& c : cases) {
    RunResult run = run_fonview_in(dir.path(), c.args);
    EXPECT_EQ(run.out, c.out) << c.args.back();
    EXPECT_EQ(run.err, c.err) << c.args.back();
    EXPECT_EQ(run.exit_code, c.exit_code) << c.args.back();
  }
}

// Writing to /dev/full fails with ENOSPC, whose system message ends write_error. Two files in one
// run still give a single error line.
TEST_F(FonviewRun, OutputThatCannotBeWrittenIsAFailure) {
  const std::string write_error = "fonview: write error: No space left on device\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
    int exit_code;
  };
  const Case cases[] = {
      {{"KORVANE0.FON"}, write_error, 1},
      {{"--csv", "KORVANE0.FON", "KORVANE1.FON"}, write_error, 1},
      {{"--help"}, write_error, 1},
      // A usage error keeps its own status; it printed nothing on standard output.
      {{"--wide"},
       "fonview: unknown option '--wide'\nUsage: fonview [--all] [--csv] FILE.FON...\n",
       2},
  };
  for (const Case& c : cases) {
    // Only descriptor 1 is redirected, so standard error still reaches run.err. No locale is set
    // here, as the expected texts are plain ASCII.
    RunResult run = test::run_fonview(
        c.args, {.cwd = dir.path(), .before_exec = [] { test::send_output_to(1, "/dev/full"); }});
    EXPECT_EQ(run.err, c.err) << c.args.back();
    EXPECT_EQ(run.exit_code, c.exit_code) << c.args.back();
  }
}

// Reading to the end of /dev/zero would never finish; the limit of 1000 records, 118000 bytes,
// stops it. The next file is still shown, but the status stays 1.
TEST(Fonview, AFileWithoutEndIsRefusedAtOnce) {
  TempDir dir;
  RunResult run = run_fonview_in(dir.path(), {"/dev/zero", "--all", "/dev/null"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err,
            "fonview: /dev/zero: more than 1000 records is too large for a phone directory\n");
  // An empty file is an empty directory.
  EXPECT_EQ(run.out, "/dev/null\nSlot  Name  Number  Bps  Data  Parity  Stop\n0 of 0 slots used\n");
}

TEST(Fonview, ShowsCodePage437InTheTerminalsCharacterSet) {
  TempDir dir;
  DIAL_DIRECTORY_RECORD record = QREC;
  record.NAME.assign("\xc9\xcd Caf\x82 \x01");
  record.PHNUMBER.assign("555-0001");
  RecordBytes bytes = encode_record(record);
  // One record of 118 bytes is a valid file: the size must be a multiple of the record size, not
  // 200 records.
  test::write_bytes(dir / "K.FON", std::string(bytes.begin(), bytes.end()));
  RunResult run = run_fonview_in(dir.path(), {"--csv", "K.FON"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out,
            "file,slot,name,number,bps,data_bits,parity,stop_bits\n"
            "K.FON,1,\xe2\x95\x94\xe2\x95\x90 Caf\xc3\xa9 ^A,555-0001,19200,8,N,1\n");
}

}  // namespace
}  // namespace zeblo
