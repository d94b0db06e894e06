#include "fonview/fonview_run.h"

#include <string>
#include <vector>

#include "fonview/fon_file.h"
#include "fonview/fonview_messages.h"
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

// Options may stand anywhere before "--"; after it every parameter is a file.
bool parse_args(std::span<const std::string_view> args, Request& request, std::ostream& err) {
  bool options_done = false;
  for (std::string_view arg : args) {
    if (options_done || arg.size() < 2 || arg.front() != '-') {
      request.files.emplace_back(arg);
    } else if (arg == "--") {
      options_done = true;
    } else if (arg == "--all" || arg == "-a") {
      request.slots = ShowSlots::kAll;
    } else if (arg == "--csv") {
      request.form = Form::kCsv;
    } else if (arg == "--help" || arg == "-h") {
      request.help = true;
    } else {
      err << fonview_unknown_option(arg) << '\n' << kFonviewUsageHint << '\n';
      return false;
    }
  }
  return true;
}

}  // namespace

int run_fonview(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
                const Cp437Text& charset) {
  Request request;
  if (!parse_args(args, request, err)) return kFonviewUsage;
  if (request.help) {
    for (std::string_view line : kFonviewHelpLines) out << line << '\n';
    return kFonviewShown;
  }
  if (request.files.empty()) {
    err << kFonviewNoFiles << '\n' << kFonviewUsageHint << '\n';
    return kFonviewUsage;
  }

  int status = kFonviewShown;
  bool first_table = true;
  if (request.form == Form::kCsv) out << csv_header();
  for (const std::string& path : request.files) {
    FonFile file = read_fon_file(path);
    if (file.status != FonStatus::kRead) {
      // Keep the message next to the file it is about when both streams reach a terminal.
      out.flush();
      err << fonview_file_problem(path, file.problem) << '\n';
      status = kFonviewFaulty;
      continue;
    }
    if (request.form == Form::kCsv) {
      out << format_csv(path, file.records, request.slots, charset);
      continue;
    }
    if (!first_table) out << '\n';
    first_table = false;
    out << path << '\n' << format_table(file.records, request.slots, charset);
  }
  return status;
}

}  // namespace zeblo
