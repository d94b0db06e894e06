#include <exception>

#include "driver/run_driver.h"
#include "driver/setup_report.h"

int main(int argc, char** argv) {
  // Whatever escapes gives the terminal back and ends with one line, instead of std::terminate
  // leaving the set-up screen's modes on.
  try {
    return zeblo::run(argc, argv);
  } catch (const std::exception& e) {
    return zeblo::report_escaped_exception(e.what());
  } catch (...) {
    return zeblo::report_escaped_exception(nullptr);
  }
}
