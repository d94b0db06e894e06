/*
 * Starts fonview: builds the conversion from code page 437 for the locale's character set, warns
 * when there is none, and passes the status of the run through close_output().
 */
#include <langinfo.h>

#include <clocale>
#include <string>
#include <string_view>
#include <vector>

#include "base/outside_text.h"
#include "base/text_output.h"
#include "fonview/fonview_messages.h"
#include "fonview/fonview_run.h"

int main(int argc, char** argv) {
  // The terminal's character set comes from the user's locale.
  std::setlocale(LC_ALL, "");
  // Has to follow setlocale(): until then the program is in the "C" locale, and this would name
  // that locale's set.
  const char* charset = ::nl_langinfo(CODESET);
  zeblo::Cp437Text text(charset);
  zeblo::TextOutput out(stdout);
  zeblo::TextOutput err(stderr);
  if (!text.converts()) {
    err.put(zeblo::fonview_no_conversion(zeblo::local_text(charset, text.local())) + '\n');
  }
  std::vector<std::string_view> args(argv + 1, argv + argc);
  return zeblo::close_output("fonview", zeblo::run_fonview(args, out, err, text), out, err);
}
