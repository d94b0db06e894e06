// The rates and options that the help screens, the man pages, the bash completions and the
// README state, held to the tables the programs themselves use: a change in any one of those
// places fails here until all of them agree.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <regex>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "convert/settings.h"
#include "driver/command_line.h"
#include "driver/messages.h"
#include "fonview/fonview_messages.h"
#include "fonview/fonview_options.h"
#include "support/test_support.h"

namespace zeblo {
namespace {

using Rates = std::set<int>;
using Options = std::set<std::string>;

std::string source_text(const std::string& path) {
  return test::read_bytes(std::string(ZEBLO_SOURCE_DIR) + "/" + path);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The text as a reader sees it: roff's dashes and zero-width marks and Markdown's code marks
// taken out, every run of white space one blank, so that a list may run across lines.
std::string as_read(std::string text) {
  text = replaced(replaced(replaced(text, "\\-", "-"), "\\&", ""), "`", "");
  std::string spaced;
  for (char c : text) {
    bool blank = c == ' ' || c == '\n' || c == '\t';
    if (!blank) {
      spaced += c;
    } else if (!spaced.empty() && spaced.back() != ' ') {
      spaced += ' ';
    }
  }
  return spaced;
}

std::string lines_of(std::span<const std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) (text += line) += '\n';
  return text;
}

std::vector<int> numbers_in(const std::string& text) {
  std::vector<int> numbers;
  const std::regex number_pattern(R"(\d+)");
  for (std::sregex_iterator it(text.begin(), text.end(), number_pattern), end; it != end; ++it) {
    numbers.push_back(std::stoi(it->str()));
  }
  return numbers;
}

// What a text says about rates.
struct StatedRates {
  std::vector<Rates> lists;                 // "300, 1200 or 2400": three or more, each 300 or more
  std::vector<std::pair<int, int>> ranges;  // "300 to 38400"
  Rates named;                              // "2400 bps", "300bps"
};

StatedRates rates_stated(const std::string& text) {
  const std::regex list_pattern(R"(\b\d{3,6}(?:(?:,|,? or|,? and) \d{3,6}\b)+)");
  const std::regex range_pattern(R"(\b(\d{3,6}) to (\d{3,6})\b)");
  const std::regex named_pattern(R"(\b(\d{3,6}) ?bps\b)");
  StatedRates stated;
  for (std::sregex_iterator it(text.begin(), text.end(), list_pattern), end; it != end; ++it) {
    std::vector<int> numbers = numbers_in(it->str());
    if (numbers.size() >= 3 && std::ranges::all_of(numbers, [](int n) { return n >= 300; })) {
      stated.lists.emplace_back(numbers.begin(), numbers.end());
    }
  }
  for (std::sregex_iterator it(text.begin(), text.end(), range_pattern), end; it != end; ++it) {
    stated.ranges.emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2]));
  }
  for (std::sregex_iterator it(text.begin(), text.end(), named_pattern), end; it != end; ++it) {
    stated.named.insert(std::stoi((*it)[1]));
  }
  return stated;
}

const Rates kCommandLineRates(std::begin(MAXBAUDA), std::end(MAXBAUDA));
const Rates kScreenRates(std::begin(kSetupRates), std::end(kSetupRates));

Options zeblo_options() {
  Options options(std::begin(kHelpSwitches), std::end(kHelpSwitches));
  options.emplace(kVersionSwitch);
  options.emplace(kKeepSwitch);
  options.emplace(kChangesSwitch);
  return options;
}

Options fonview_options() {
  Options options;
  for (const FonviewOptionName& entry : kFonviewOptions) options.emplace(entry.name);
  return options;
}

// The words of a synopsis or help line that are options: those that start with a dash, and the
// question-mark switches. Brackets, braces and bars only group them.
Options options_in(const std::string& text) {
  std::string words = text;
  for (char& c : words) {
    if (std::string_view("[]{}|").find(c) != std::string_view::npos) c = ' ';
  }
  Options options;
  std::istringstream in(words);
  for (std::string word; in >> word;) {
    while (!word.empty() && std::string_view(",.;:").find(word.back()) != std::string_view::npos) {
      word.pop_back();
    }
    if (word.size() >= 2 && word.front() == '-') options.insert(word);
    if (word == "?" || word == "/?") options.insert(word);
  }
  return options;
}

// The options a man page documents: the tags of the paragraphs of its OPTIONS section.
Options man_page_options(const std::string& page) {
  Options options;
  std::istringstream in(page);
  bool in_section = false;
  bool tag_next = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(".SH")) in_section = line == ".SH OPTIONS";
    if (!in_section) continue;
    if (tag_next) {
      // ".BR \-a ", " \-\-all": the macro, then the tag's words and the commas between them.
      std::string tag = replaced(as_read(line.substr(line.find(' ') + 1)), "\"", "");
      options.merge(options_in(tag));
    }
    tag_next = line.starts_with(".TP");
  }
  return options;
}

// The options the README's synopsis gives a program: its lines in code blocks that start with
// the program's name, up to the description after two blanks.
Options readme_options(const std::string& readme, const std::string& program) {
  Options options;
  std::istringstream in(readme);
  bool in_block = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("```")) {
      in_block = !in_block;
      continue;
    }
    if (!in_block || !(line == program || line.starts_with(program + " "))) continue;
    options.merge(options_in(line.substr(0, line.find("  "))));
  }
  return options;
}

// What the program's bash completion offers, in its order, completing line in an empty
// directory.
std::vector<std::string> completion_offers(const std::string& program, const std::string& line) {
  test::TempDir empty;
  std::string word = line.substr(line.rfind(' ') + 1);
  std::string script =
      "cd \"$1\" && . \"$2\" || exit 1\n"
      "COMP_LINE=$3 COMP_POINT=${#3}\n"
      "\"_$4\" \"$4\" \"$5\" \"\"\n"
      "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
  std::string completion = std::string(ZEBLO_SOURCE_DIR) + "/completions/" + program;
  test::RunResult run = test::capture_in_child([&] {
    ::execlp("bash", "bash", "--norc", "--noprofile", "-c", script.c_str(), "bash",
             empty.path().c_str(), completion.c_str(), line.c_str(), program.c_str(), word.c_str(),
             nullptr);
    return 127;
  });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::vector<std::string> offers;
  std::istringstream in(run.out);
  for (std::string offer; std::getline(in, offer);) {
    if (!offer.empty()) offers.push_back(offer);
  }
  return offers;
}

TEST(Facts, EveryRateStatedIsOneTheProgramTakes) {
  struct Place {
    const char* name;
    std::string text;
    bool lists_both;  // gives the command line's rates and the set-up screen's
  };
  const Place places[] = {
      {"README.md", as_read(source_text("README.md")), true},
      {"man/zeblo.1.in", as_read(source_text("man/zeblo.1.in")), true},
      {"zeblo --help", as_read(lines_of(kHelpLines)), false},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    StatedRates stated = rates_stated(place.text);
    for (const Rates& list : stated.lists) {
      EXPECT_TRUE(list == kCommandLineRates || list == kScreenRates)
          << "lists rates " << testing::PrintToString(list) << "; the command line takes "
          << testing::PrintToString(kCommandLineRates) << ", the set-up screen offers "
          << testing::PrintToString(kScreenRates);
    }
    if (place.lists_both) {
      EXPECT_NE(std::ranges::count(stated.lists, kCommandLineRates), 0)
          << "does not list the command line's rates " << testing::PrintToString(kCommandLineRates);
      EXPECT_NE(std::ranges::count(stated.lists, kScreenRates), 0)
          << "does not list the set-up screen's rates " << testing::PrintToString(kScreenRates);
    }
    for (auto [low, high] : stated.ranges) {
      if (!kCommandLineRates.contains(low) || !kCommandLineRates.contains(high)) continue;
      EXPECT_TRUE(low == *kCommandLineRates.begin() && high == *kCommandLineRates.rbegin())
          << "gives the rates as " << low << " to " << high;
    }
    for (int rate : stated.named) {
      EXPECT_TRUE(kCommandLineRates.contains(rate)) << "names " << rate << " bps";
    }
  }
}

// Slowest first: bash lists them in the order offered.
TEST(Facts, TheCompletionOffersTheCommandLineRatesInOrder) {
  std::vector<std::string> rates;
  for (int rate : kCommandLineRates) rates.push_back(std::to_string(rate));
  EXPECT_EQ(completion_offers("zeblo", "zeblo CBBS0589.NAM "), rates);
  EXPECT_EQ(completion_offers("zeblo", "zeblo --keep CBBS0589.NAM "), rates);
  EXPECT_EQ(completion_offers("zeblo", "zeblo --changes CBBS0589.NAM "), rates);
}

TEST(Facts, TheHelpScreenNamesTheMonthOptions) {
  Options helped = options_in(lines_of(kHelpLines));
  EXPECT_TRUE(helped.contains(std::string(kKeepSwitch)));
  EXPECT_TRUE(helped.contains(std::string(kChangesSwitch)));
}

TEST(Facts, EveryPlaceGivesTheOptionsTheProgramParses) {
  struct Program {
    std::string name;
    Options parsed;
    std::string help;
    bool help_names_all;  // zeblo's help screen is prose and names no option
  };
  const std::string readme = source_text("README.md");
  const Program programs[] = {
      {"zeblo", zeblo_options(), lines_of(kHelpLines), false},
      {"fonview", fonview_options(), lines_of(kFonviewHelpLines), true},
  };
  for (const Program& program : programs) {
    SCOPED_TRACE(program.name);
    EXPECT_EQ(man_page_options(source_text("man/" + program.name + ".1.in")), program.parsed)
        << "in the OPTIONS of man/" << program.name << ".1.in";
    EXPECT_EQ(readme_options(readme, program.name), program.parsed)
        << "in the README's synopsis lines";
    // A word that starts with a dash is offered every option; zeblo's first word is offered
    // its switches and the listings, of which the empty directory has none.
    std::string line = program.name == "zeblo" ? "zeblo " : program.name + " -";
    std::vector<std::string> offered = completion_offers(program.name, line);
    EXPECT_EQ(Options(offered.begin(), offered.end()), program.parsed)
        << "in completions/" << program.name;
    // A help screen names no option the program does not take, and fonview's names each one.
    Options helped = options_in(program.help);
    if (program.help_names_all) {
      EXPECT_EQ(helped, program.parsed) << "in --help";
    } else {
      EXPECT_TRUE(std::ranges::includes(program.parsed, helped))
          << "--help names " << testing::PrintToString(helped);
    }
  }
}

}  // namespace
}  // namespace zeblo
