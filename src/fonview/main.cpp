#include <langinfo.h>

#include <clocale>
#include <iostream>
#include <string_view>
#include <vector>

#include "fonview/fonview_messages.h"
#include "fonview/fonview_run.h"

int main(int argc, char** argv) {
  // The terminal's character set comes from the user's locale.
  std::setlocale(LC_ALL, "");
  const char* charset = ::nl_langinfo(CODESET);
  zeblo::Cp437Text text(charset);
  if (!text.converts()) std::cerr << zeblo::fonview_no_conversion(charset) << '\n';
  std::vector<std::string_view> args(argv + 1, argv + argc);
  return zeblo::run_fonview(args, std::cout, std::cerr, text);
}
