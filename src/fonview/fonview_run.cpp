#include "fonview/fonview_run.h"

#include <string>
#include <vector>

#include "fonview/fon_file.h"
#include "fonview/fonview_messages.h"
#include "fonview/slot_listing.h"

namespace zeblo {

namespace {

enum class Form { TABLE, CSV };

struct Request {
  Form form = Form::TABLE;
  ShowSlots slots = ShowSlots::USED;
  bool help = false;
  std::vector<std::string> files;
};

// Options may stand anywhere before "--"; after it every parameter is a file.
bool PARSE_ARGS(std::span<const std::string_view> args, Request& request, std::ostream& err) {
  bool options_done = false;
  for (std::string_view arg : args) {
    if (options_done || arg.size() < 2 || arg.front() != '-') {
      request.files.emplace_back(arg);
    } else if (arg == "--") {
      options_done = true;
    } else if (arg == "--all" || arg == "-a") {
      request.slots = ShowSlots::ALL;
    } else if (arg == "--csv") {
      request.form = Form::CSV;
    } else if (arg == "--help" || arg == "-h") {
      request.help = true;
    } else {
      err << FONVIEW_UNKNOWN_OPTION(arg) << '\n' << FONVIEW_USAGE_HINT << '\n';
      return false;
    }
  }
  return true;
}

}  // namespace

int RUN_FONVIEW(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
                const Cp437Text& charset) {
  Request request;
  if (!PARSE_ARGS(args, request, err)) return FONVIEW_USAGE;
  if (request.help) {
    for (std::string_view line : FONVIEW_HELP_LINES) out << line << '\n';
    return FONVIEW_SHOWN;
  }
  if (request.files.empty()) {
    err << FONVIEW_NO_FILES << '\n' << FONVIEW_USAGE_HINT << '\n';
    return FONVIEW_USAGE;
  }

  int status = FONVIEW_SHOWN;
  bool first_table = true;
  if (request.form == Form::CSV) out << CSV_HEADER();
  for (const std::string& path : request.files) {
    FonFile file = READ_FON_FILE(path);
    if (file.status != FonStatus::READ) {
      // Keep the message next to the file it is about when both streams reach a terminal.
      out.flush();
      err << FONVIEW_FILE_PROBLEM(path, file.problem) << '\n';
      status = FONVIEW_FAULTY;
      continue;
    }
    if (request.form == Form::CSV) {
      out << FORMAT_CSV(path, file.records, request.slots, charset);
      continue;
    }
    if (!first_table) out << '\n';
    first_table = false;
    out << path << '\n' << FORMAT_TABLE(file.records, request.slots, charset);
  }
  return status;
}

}  // namespace zeblo
