#include <cstdlib>
#include <exception>

#include "driver/run_driver.h"
#include "driver/setup_report.h"

namespace {

// The C++ runtime ends a throw it has no memory left for with std::terminate and no exception:
// memory ran out, and the run ends as it does then.
[[noreturn]] void on_terminate() {
  const char* what = "std::bad_alloc";
  if (std::exception_ptr escaped = std::current_exception()) {
    try {
      std::rethrow_exception(escaped);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
      what = nullptr;
    }
  }
  std::_Exit(zeblo::report_escaped_exception(what));
}

}  // namespace

int main(int argc, char** argv) {
  std::set_terminate(on_terminate);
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
