/*
 * Carries out one fonview command, from its arguments to its exit status. parse_args() fills a
 * Request; a usage error or a call for help ends the run before a file is opened. Otherwise one
 * FonReader reads the files in turn, and each is laid out in a page that goes out in a single put.
 * A faulty file costs a message and the status, but the files after it are still shown.
 */
#include "fonview/fonview_run.h"

#include <optional>
#include <string>
#include <vector>

#include "base/outside_text.h"
#include "fonview/fon_file.h"
#include "fonview/fonview_messages.h"
#include "fonview/fonview_options.h"
#include "fonview/slot_listing.h"

namespace zeblo {

namespace {

enum class Form { kTable, kCsv };

struct Request {
  Form form = Form::kTable;
  ShowSlots slots = ShowSlots::kUsed;
  bool help = false;
  std::vector<std::string> files;
};

void put_line(TextOutput& stream, std::string_view line) {
  stream.put(line);
  stream.put("\n");
}

std::optional<FonviewOption> option_named(std::string_view arg) {
  for (const FonviewOptionName& entry : kFonviewOptions) {
    if (entry.name == arg) return entry.option;
  }
  return std::nullopt;
}

// Options may stand anywhere before "--"; after it every parameter is a file.
bool parse_args(std::span<const std::string_view> args, Request& request, TextOutput& err,
                LocalCharset local) {
  bool options_done = false;
  for (std::string_view arg : args) {
    // An empty parameter and a lone "-" are too short to be options and count as files. The first
    // "--" goes on to the option table; a second one is a file name.
    if (options_done || arg.size() < 2 || arg.front() != '-') {
      request.files.emplace_back(arg);
      continue;
    }
    std::optional<FonviewOption> option = option_named(arg);
    // The first unknown option ends the parsing, so a --help elsewhere on the line is not
    // answered. The option is outside text and goes through local_text() before it is printed.
    if (!option) {
      put_line(err, fonview_unknown_option(local_text(arg, local)));
      put_line(err, kFonviewUsageHint);
      return false;
    }
    switch (*option) {
      case FonviewOption::kAllSlots:
        request.slots = ShowSlots::kAll;
        break;
      case FonviewOption::kCsv:
        request.form = Form::kCsv;
        break;
      case FonviewOption::kHelp:
        request.help = true;
        break;
      case FonviewOption::kEndOfOptions:
        options_done = true;
        break;
    }
  }
  return true;
}

}  // namespace

int run_fonview(std::span<const std::string_view> args, TextOutput& out, TextOutput& err,
                const Cp437Text& charset) {
  Request request;
  if (!parse_args(args, request, err, charset.local())) return kFonviewUsage;
  // Asked before the check for files, so that --help alone succeeds; files named beside it are not
  // read.
  if (request.help) {
    for (std::string_view line : kFonviewHelpLines) put_line(out, line);
    return kFonviewShown;
  }
  if (request.files.empty()) {
    put_line(err, kFonviewNoFiles);
    put_line(err, kFonviewUsageHint);
    return kFonviewUsage;
  }

  int status = kFonviewShown;
  bool first_table = true;
  // Written once, ahead of every file, so that the rows of several files form one CSV table. It
  // appears even when no file can be read.
  if (request.form == Form::kCsv) out.put(kCsvHeader);
  FonReader reader;
  // One buffer for every file's lines, so that a file costs one write and no allocation.
  std::string page;
  for (const std::string& path : request.files) {
    if (reader.read(path) != FonStatus::kRead) {
      // Keep the message next to the file it is about when both streams reach a terminal.
      out.flush();
      put_line(err, fonview_file_problem(local_text(path, charset.local()), reader.problem()));
      // Nothing sets the status back, so one faulty file decides it however many good ones follow.
      status = kFonviewFaulty;
      continue;
    }
    page.clear();
    if (request.form == Form::kCsv) {
      append_csv(page, path, reader.records(), request.slots, charset);
    } else {
      // The blank line stands between tables only. A faulty file does not count as a table, so the
      // first one shown has no blank line above it.
      if (!first_table) page += '\n';
      first_table = false;
      append_local_text(page, path, charset.local());
      page += '\n';
      append_table(page, reader.records(), request.slots, charset);
    }
    out.put(page);
    // Output that cannot be written is not worth reading more files for.
    if (out.failed()) break;
  }
  return status;
}

}  // namespace zeblo
