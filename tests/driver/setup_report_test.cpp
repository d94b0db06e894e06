/*
 * Checks what the user sees when the set-up screen ends, and which exit code follows. Each case
 * builds an outcome or an exception text, hands it to the reporting function in a child process,
 * and compares the child's standard output, standard error and exit code with the expected ones.
 * An empty result from report_setup means that the run continues, so the tests have to turn it
 * into a number before the child can pass it back.
 */
#include "driver/setup_report.h"

#include <gtest/gtest.h>

#include <csignal>

#include "support/scripted_terminal.h"
#include "support/test_support.h"

namespace zeblo {
namespace {

// The defaults describe an ending without an abort; only the kAborted rows pass a cause, and only
// those stopped by a signal pass its number.
SetupOutcome ended(SetupEnd end, AbortCause cause = AbortCause::kNone, int signal = 0) {
  SetupOutcome outcome;
  outcome.end = end;
  outcome.cause = cause;
  outcome.signal = signal;
  return outcome;
}

TEST(SetupReport, EachEndingHasItsMessageAndExitCode) {
  // -1: the run goes on to the conversion.
  struct Case {
    const char* what;
    SetupOutcome outcome;
    std::string out, err;
    int exit_code;
  };
  // The hostile and kept outcomes are copies of this one, so its answers must be filled in before
  // they are made.
  SetupOutcome chosen = ended(SetupEnd::kChosen);
  chosen.answers = {"I will convert         : /bbs/CBBS0589.NAM",
                    "Your modem can handle  : 2400bps", "You are calling from   : Chicago"};
  // A file name is outside text: escapes and bytes that are no UTF-8 never reach the terminal.
  SetupOutcome hostile = chosen;
  // Four things here must each become one U+FFFD: the escape byte, the stray 9B, the stray FF and
  // the zero-width space U+200B, which is three bytes long. The "[2J" after the escape is harmless
  // text by then and stays.
  hostile.answers[0] = "I will convert         : /bbs/CBBS\x1b[2J\x9b\xff\u200B.NAM";
  // Without an alternate screen the answers are still on it and are not printed again.
  SetupOutcome kept = chosen;
  kept.final_screen = FinalScreen::kStays;
  SetupOutcome unusable = ended(SetupEnd::kUnusableTerminal);
  unusable.terminal_type = "x\x1b[7my";
  // An abort by signal exits with 128 plus its number, so SIGINT (2) gives 130 and SIGTERM (15)
  // gives 143. A hang-up carries no signal number here, yet gives 129, as SIGHUP (1) would.
  const Case cases[] = {
      {"chosen", chosen,
       "I will convert         : /bbs/CBBS0589.NAM\nYour modem can handle  : 2400bps\n"
       "You are calling from   : Chicago\n",
       "", -1},
      {"a hostile file name", hostile,
       "I will convert         : /bbs/CBBS\uFFFD[2J\uFFFD\uFFFD\uFFFD.NAM\nYour modem can handle  "
       ": "
       "2400bps\nYou are calling from   : Chicago\n",
       "", -1},
      {"the screen stays", kept, "", "", -1},
      {"Esc", ended(SetupEnd::kEscaped), "", "", 0},
      {"no listing", ended(SetupEnd::kNoListing), "",
       "No file here matches CBBS*.*; nothing was converted.\n", 1},
      {"no memory", ended(SetupEnd::kNoMemory), "",
       "Not enough memory to list the files; nothing was converted.\n", 1},
      {"no directory", ended(SetupEnd::kNoDirectory), "",
       "The current directory cannot be read; nothing was converted.\n", 1},
      {"no terminal", ended(SetupEnd::kNoTerminal), "",
       "The set-up screen needs a terminal; use zeblo filename [MaxBaud] instead.\n", 2},
      {"a terminal type that cannot show the screen", unusable, "",
       "The terminal type 'x\uFFFD[7my' cannot show the set-up screen; use zeblo filename "
       "[MaxBaud] instead.\n",
       2},
      {"Ctrl-C", ended(SetupEnd::kAborted, AbortCause::kSignal, SIGINT), "", "", 130},
      {"SIGTERM", ended(SetupEnd::kAborted, AbortCause::kSignal, SIGTERM), "", "", 143},
      {"the terminal went away", ended(SetupEnd::kAborted, AbortCause::kHangUp), "", "", 129},
      {"Esc on a small screen", ended(SetupEnd::kAborted, AbortCause::kScreenTooSmall), "", "", 2},
  };
  // The expected U+FFFD characters can only be written in a UTF-8 locale, so it is set before the
  // first case runs.
  test::ScopedLocale locale("C.UTF-8");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An exit status holds eight bits, so the -1 for an empty result arrives as 255. The expected
    // code is masked the same way below, and no other row uses 255.
    test::RunResult r =
        test::capture_in_child([&] { return report_setup(c.outcome).value_or(-1) & 255; });
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.exit_code, c.exit_code & 255);
  }
}

TEST(SetupReport, AnswersAreInTheLocalesCharacterSet) {
  // U+00DB is C3 9B in UTF-8, and 0x9B starts an escape sequence on an 8-bit terminal.
  SetupOutcome chosen = ended(SetupEnd::kChosen);
  chosen.answers = {"I will convert         : /bbs/CBBS\xc3\x9b.NAM", "", ""};
  struct Case {
    const char* locale;
    std::string out;
  };
  // The empty second and third answers still print their line ends. In the C locale the two bytes
  // of U+00DB give a single '?', as the character is replaced and not its bytes.
  for (const Case& c : {Case{"C.UTF-8", "I will convert         : /bbs/CBBS\xc3\x9b.NAM\n\n\n"},
                        Case{"C", "I will convert         : /bbs/CBBS?.NAM\n\n\n"}}) {
    SCOPED_TRACE(c.locale);
    test::ScopedLocale locale(c.locale);
    // Tests whether a value is present, not what it is: even an exit code of 0 would give 1 here.
    test::RunResult r = test::capture_in_child([&] { return report_setup(chosen) ? 1 : 0; });
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.exit_code, 0);
  }
}

TEST(SetupReport, AnEscapedExceptionIsOneLineAndExit70) {
  struct Case {
    const char* what;
    std::string err;
  };
  // Here each byte outside printable ASCII becomes its own '?', so C3 9B gives two, unlike in the
  // answers above. A null text is reported as unknown.
  const Case cases[] = {
      {"std::bad_alloc", "ZEBLO stopped on an internal error: std::bad_alloc\n"},
      {"bad \x1b[2J\xc3\x9b", "ZEBLO stopped on an internal error: bad ?[2J??\n"},
      {nullptr, "ZEBLO stopped on an internal error: unknown\n"},
  };
  for (const Case& c : cases) {
    test::RunResult r = test::capture_in_child([&] { return report_escaped_exception(c.what); });
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.exit_code, 70);
  }
}

}  // namespace
}  // namespace zeblo
