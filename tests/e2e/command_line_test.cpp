// The built program run with the parameters a user types, compared output for output.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace zeblo {
namespace {

namespace fs = std::filesystem;

const std::string kHelp =
    "\n"
    "ZEBLO Version 2.0\n"
    "\n"
    "ZEBLO converts the Korvane Chicago area BBS listing (KCBBS) into a\n"
    "Qmodem phone directory. Just type ZEBLO filename on the command line,\n"
    "where filename is the name of the KCBBS listing name. Optionally you can\n"
    "type in the Maximum bps rate of your modem. If you just type in ZEBLO,\n"
    "you will be prompted from a directory list for a proper CBBSxxyy.zzz\n"
    "name where mm is the month, yy is the year, and ttt is the sort.\n"
    "Examples:\n"
    "          ZEBLO CBBS0589.NAM  would take CBBS0589.NAM and create one or\n"
    "                         more 200 entry KORVANEx.FON files, where x is a\n"
    "                         number from 1 to 9\n"
    "          ZEBLO CBBS0589.TYP 300  would take CBBS0589.TYP and create a\n"
    "                         KORVANE1.FON file with a maximum bps rate of 300bps\n"
    "          ZEBLO               would prompt you from a list of file choices\n"
    "                         and would then ask for your maximum bps rate\n"
    "          ZEBLO --keep CBBS0689.NAM  would carry over what Qmodem wrote into\n"
    "                         last month's files (passwords, calls, notes)\n"
    "          ZEBLO --changes CBBS0689.NAM  would list the boards that are new,\n"
    "                         gone or changed since last month, and write nothing\n"
    "\n";

const std::string kUsageTail =
    "\n"
    "          ZEBLO or ZEBLO filename [MaxBaud]\n"
    "\n"
    "with filename being the Korvane directory you wish to convert, and\n"
    "MaxBaud being an optional parameter for the maximum bps rate of your modem.\n";

const std::string kWrongName =
    "Improper filename given. Please try again and use either\n" + kUsageTail;
const std::string kTooMany = "Too many parameters. Please try again and use either\n" + kUsageTail;
const std::string kNotANumber =
    "Unable to evaluate bps parameter to a number.\nSetting to default (9600).\n";
const std::string kUnreadable = "File is messed up or does not exist.\nFix it and try again.\n";

std::string not_in_table(const std::string& n) {
  return "bps rate " + n +
         " is not one of 300, 1200, 2400, 9600, 14400, 19200, 38400.\n"
         "Setting to default (9600).\n";
}

// The rate of the first record, or -1 without a file.
int first_baud(const std::string& dir) {
  std::string fon = dir + "/KORVANE0.FON";
  return test::path_exists(fon) ? test::slot_of(test::read_bytes(fon), 1).baud : -1;
}

TEST(CommandLine, ParametersHelpAndRates) {
  struct Case {
    std::vector<std::string> args;
    std::string out, err;
    int exit_code;
    int baud;  // of an entry whose speed code means "as fast as the modem"; -1: nothing written
  };
  const std::string long_name = "CBBS" + std::string(150, 'X') + ".NAM";
  const Case cases[] = {
      // Help and version; a switch is never taken as a file, and what follows is not read.
      {{"?"}, kHelp, "", 0, -1},
      {{"/?"}, kHelp, "", 0, -1},
      {{"-?"}, kHelp, "", 0, -1},
      {{"-h"}, kHelp, "", 0, -1},
      {{"--help"}, kHelp, "", 0, -1},
      {{"/?", "notanumber"}, kHelp, "", 0, -1},
      {{"--version"}, "ZEBLO Version 2.0\n", "", 0, -1},
      // Names that match nothing; the rate is then not looked at.
      {{"NOTHERE.NAM"}, "", kWrongName, 1, -1},
      {{"NOTHERE.NAM", "abc"}, "", kWrongName, 1, -1},
      {{"/x"}, "", kWrongName, 1, -1},
      // Names that match but cannot be read as a listing.
      {{"CBBS*.NAM"}, "", kUnreadable, 1, -1},
      {{"CBBS????.*"}, "", kUnreadable, 1, -1},
      {{"CBBS[1]?NAM"}, "", kUnreadable, 1, -1},  // brackets are plain: matches CBBS[1].NAM
      {{"CBBS[0-9]*"}, "", kWrongName, 1, -1},    // no character classes
      {{"SUBDIR"}, "", kUnreadable, 1, -1},
      // A pattern is matched in its own directory, which holds no listing.
      {{"SUBDIR/CBBS*.NAM"}, "", kWrongName, 1, -1},
      {{"DANGLING.NAM"}, "", kUnreadable, 1, -1},
      // A listing that opens but fails to read (address 0 of the process is never mapped).
      {{"/proc/self/mem"}, "", "Runtime error 005 at 0000:0000.\n", 5, -1},
      // Rates.
      {{"CBBS0589.NAM"}, "", "", 0, 19200},
      {{long_name}, "", "", 0, 19200},  // a name is never cut
      {{"CBBS0589.NAM", "38400"}, "", "", 0, 38400},
      {{"CBBS0589.NAM", "300"}, "", "", 0, 300},
      {{"CBBS0589.NAM", "+300"}, "", "", 0, 300},
      {{"CBBS0589.NAM", "0300"}, "", "", 0, 300},
      {{"CBBS0589.NAM", "$12C"}, "", "", 0, 300},
      {{"CBBS0589.NAM", "14400"}, "", "", 0, 14400},
      {{"CBBS0589.NAM", "38400bps"}, "", "", 0, 38400},  // only five characters are read
      {{"CBBS0589.NAM", "192000"}, "", "", 0, 19200},
      // The whole number is looked up, not the 16 bits a rate is held in (65836 is 300 there).
      {{"CBBS0589.NAM", "65836"}, "", not_in_table("65836"), 0, 9600},
      {{"CBBS0589.NAM", "1200a"}, "", kNotANumber, 0, 9600},
      {{"CBBS0589.NAM", "fast"}, "", kNotANumber, 0, 9600},
      {{"CBBS0589.NAM", ""}, "", kNotANumber, 0, 9600},
      {{"CBBS0589.NAM", "4800"}, "", not_in_table("4800"), 0, 9600},
      {{"CBBS0589.NAM", "0"}, "", not_in_table("0"), 0, 9600},
      {{"CBBS0589.NAM", "-300"}, "", not_in_table("-300"), 0, 9600},
      {{"CBBS0589.NAM", "$12D"}, "", not_in_table("301"), 0, 9600},
      // No parameter: the set-up screen, which needs a terminal (here both ends are pipes).
      {{},
       "",
       "The set-up screen needs a terminal; use zeblo filename [MaxBaud] instead.\n",
       2,
       -1},
      // Too many parameters: nothing is read or written.
      {{"CBBS0589.NAM", "2400", "extra"}, "", kTooMany, 2, -1},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += "[" + a + "] ";
    SCOPED_TRACE(shown);
    test::TempDir dir;
    std::string listing = test::bbs_line("312-555-1007", "Fastest Board", '8', 'X') + "\r\n";
    test::write_bytes(dir / "CBBS0589.NAM", listing);
    test::write_bytes(dir / long_name, listing);
    test::write_bytes(dir / "CBBS[1].NAM", listing);
    fs::create_directory(dir / "SUBDIR");
    fs::create_symlink(dir / "gone", dir / "DANGLING.NAM");
    test::RunResult r = test::run_zeblo(c.args, {.cwd = dir.path()});
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(first_baud(dir.path()), c.baud);
  }
}

TEST(CommandLine, OutputThatCannotBeWrittenIsAFailure) {
  const std::string write_error = "zeblo: write error: No space left on device\n";
  struct Case {
    std::vector<std::string> args;
    int stream;        // 1 standard output, 2 standard error
    const char* path;  // where that stream goes; nullptr: it is closed
    std::string err;
    int exit_code;
    int baud;  // of the first entry; -1: nothing written
  };
  const Case cases[] = {
      {{"/?"}, 1, "/dev/full", write_error, 1, -1},
      {{"--version"}, 1, "/dev/full", write_error, 1, -1},
      {{"/?"}, 1, nullptr, "zeblo: write error: Bad file descriptor\n", 1, -1},
      // A run that converted everything but could not say what it had to say.
      {{"CBBS0589.NAM", "fast"}, 2, "/dev/full", "", 1, 9600},
      {{"CBBS0589.NAM", "fast"}, 2, nullptr, "", 1, 9600},
      {{"NOTHERE.NAM"}, 2, "/dev/full", "", 1, -1},
      // Nothing to print: a full or closed stream is no failure.
      {{"CBBS0589.NAM"}, 1, "/dev/full", "", 0, 19200},
      {{"CBBS0589.NAM"}, 1, nullptr, "", 0, 19200},
      {{"CBBS0589.NAM"}, 2, nullptr, "", 0, 19200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " with stream " + std::to_string(c.stream) + " " +
                 (c.path != nullptr ? c.path : "closed"));
    test::TempDir dir;
    test::write_bytes(dir / "CBBS0589.NAM", test::listing_of(3));
    test::RunResult r = test::run_zeblo(c.args, {.cwd = dir.path(), .before_exec = [&c] {
                                                   if (c.path != nullptr) {
                                                     test::send_output_to(c.stream, c.path);
                                                   } else {
                                                     ::close(c.stream);
                                                   }
                                                 }});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(first_baud(dir.path()), c.baud);
  }
}

TEST(CommandLine, MessagesIntoAClosedPipeStopNoFile) {
  const std::string listing = test::listing_of(450);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool first_read_only;  // KORVANE0.FON read-only, so its refusal is said
    int baud;              // of the first entry of the files written
  };
  const Case cases[] = {
      {"a refused file", {"CBBS0589.NAM"}, true, 19200},
      {"a rate warning before any file", {"CBBS0589.NAM", "fast"}, false, 9600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    test::write_bytes(dir / "CBBS0589.NAM", listing);
    if (c.first_read_only) {
      test::write_bytes(dir / "KORVANE0.FON", "old");
      ASSERT_EQ(::chmod((dir / "KORVANE0.FON").c_str(), 0444), 0);
    }
    test::RunResult r = test::run_zeblo(
        c.args, {.cwd = dir.path(), .before_exec = [] { test::send_output_to_closed_pipe(2); }});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.exit_code, 1);
    for (const char* fon : {"KORVANE0.FON", "KORVANE1.FON", "KORVANE2.FON"}) {
      SCOPED_TRACE(fon);
      ASSERT_TRUE(test::path_exists(dir / fon));
      std::string bytes = test::read_bytes(dir / fon);
      if (c.first_read_only && fon == std::string("KORVANE0.FON")) {
        EXPECT_EQ(bytes, "old");
      } else {
        EXPECT_EQ(test::slot_of(bytes, 1).baud, c.baud);
      }
    }
  }
}

TEST(CommandLine, NameInOtherLetterCase) {
  struct Case {
    std::string typed;
    std::vector<std::string> files;  // each holds one board named after the file
    std::string err;
    std::string converted;  // the board of the file converted; empty when none was
  };
  const Case cases[] = {
      // The one name that differs only in letter case is taken, as DOS opens it.
      {"cbbs0589.nam", {"CBBS0589.NAM"}, "", "CBBS0589.NAM"},
      {"CbBs0589.NaM", {"cbbs0589.nam"}, "", "cbbs0589.nam"},
      // The exact name comes first; two variants without it are no answer.
      {"cbbs0589.nam", {"CBBS0589.NAM", "cbbs0589.nam"}, "", "cbbs0589.nam"},
      {"cbbs0589.nam", {"CBBS0589.NAM", "Cbbs0589.Nam"}, kWrongName, ""},
      // Only the last part is matched so, in the directory as given.
      {"sub/cbbs0589.nam", {"sub/CBBS0589.NAM"}, "", "sub/CBBS0589.NAM"},
      {"SUB/cbbs0589.nam", {"sub/CBBS0589.NAM"}, kWrongName, ""},
      {"./cbbs0589.NAM", {"CBBS0589.NAM"}, "", "CBBS0589.NAM"},
      // Letters beyond ASCII, other characters and patterns keep today's rules.
      {"cbbs\xc3\xa9.nam", {"CBBS\xc3\x89.NAM"}, kWrongName, ""},
      {"cbbs0589.nam ", {"CBBS0589.NAM"}, kWrongName, ""},
      {"cbbs*.nam", {"CBBS0589.NAM"}, kWrongName, ""},
      {"cbbs????.nam", {"CBBS0589.NAM"}, kWrongName, ""},
      // A directory found so is no listing, as when its name is typed exactly.
      {"sub", {"SUB/x"}, kUnreadable, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    test::TempDir dir;
    for (const std::string& file : c.files) {
      fs::create_directories(fs::path(dir / file).parent_path());
      test::write_bytes(dir / file, test::bbs_line("312-555-1007", file) + "\r\n");
    }
    test::RunResult r = test::run_zeblo({c.typed, "2400"}, {.cwd = dir.path()});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.exit_code, c.err.empty() ? 0 : 1);
    std::string fon = dir / "KORVANE0.FON";
    std::string converted =
        test::path_exists(fon) ? test::slot_of(test::read_bytes(fon), 1).name : "";
    EXPECT_EQ(converted, c.converted);
  }
}

TEST(CommandLine, ListingSavedAsUtf8ConvertsAsItsOriginal) {
  const std::string bom = "\xEF\xBB\xBF";
  auto listing = [](std::string_view second_name) {
    return test::bbs_line("312-555-0001", "First Board", '8', '~') + "\r\n" +
           test::bbs_line("312-555-0002", second_name, '0', '!') + "\r\n" +
           test::bbs_line("312-555-0003", "Third Board", '7', '@') + "\r\n";
  };
  const std::string cafe = "Caf\x82 \xB0\xB1\xB2 Ol\x82";  // code page 437
  const std::string spells = "\xC3\x84rger Node";          // code page 437 that spells UTF-8
  struct Case {
    const char* what;
    std::string bytes;
    std::string second_name;  // of the second board, a 7-O-1 board at 300 bps
  };
  const Case cases[] = {
      {"code page 437", listing(cafe), cafe},
      {"saved as UTF-8", test::saved_as_utf8(listing(cafe)), cafe},
      {"with a byte order mark", bom + test::saved_as_utf8(listing(cafe)), cafe},
      {"a byte order mark before plain text", bom + listing("Second Board"), "Second Board"},
      {"code page 437 that spells UTF-8", listing(spells), spells},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    test::write_bytes(dir / "CBBS0589.NAM", c.bytes);
    test::RunResult r = test::run_zeblo({"CBBS0589.NAM", "2400"}, {.cwd = dir.path()});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0);
    std::string fon = test::read_bytes(dir / "KORVANE0.FON");
    const test::Slot expected[] = {
        {"First Board", "312-555-0001", 2400, 8, 0, 1},
        {c.second_name, "312-555-0002", 300, 7, 2, 1},
        {"Third Board", "312-555-0003", 1200, 7, 1, 1},
        {"", "", 19200, 8, 0, 1},  // the template of an empty slot
    };
    for (int slot = 1; slot <= 4; ++slot) {
      EXPECT_EQ(test::slot_of(fon, slot), expected[slot - 1]) << "slot " << slot;
    }
  }
}

TEST(CommandLine, ListingGivenByPath) {
  test::TempDir listings;
  test::TempDir work;
  test::write_bytes(listings / "cbbs0589.typ", test::listing_of(3));
  test::RunResult r = test::run_zeblo({listings / "cbbs0589.typ", "2400"}, {.cwd = work.path()});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  // Files go to the current directory, not next to the listing.
  EXPECT_TRUE(test::path_exists(work / "KORVANE0.FON"));
  EXPECT_FALSE(test::path_exists(listings / "KORVANE0.FON"));
}

}  // namespace
}  // namespace zeblo
