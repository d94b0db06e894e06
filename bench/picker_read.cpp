// The directory picker's start in the current directory: it reads the directory, draws its
// first frame (into the screen model; no terminal is involved) and is left with Esc. Exits 0
// when it offered files, 3 when it found none.
//   picker_read
#include "toolkit/directory_picker.h"
#include "toolkit/event.h"

namespace {

// Takes the frames and answers every wait with Esc.
class LeaveAtOnce final : public zeblo::Terminal {
 public:
  void present(const zeblo::TextScreen& /*screen*/) override {}
  void repaint(const zeblo::TextScreen& /*screen*/) override {}
  zeblo::Event next_event() override { return zeblo::key_press(zeblo::Key::kEsc); }
  // Nothing here is timed by the lists: one fixed moment will do.
  std::chrono::milliseconds now() override { return {}; }
};

}  // namespace

int main() {
  LeaveAtOnce terminal;
  zeblo::active_terminal = &terminal;
  std::int16_t status = 0;
  zeblo::DISPLAY_DIRECTORY("CBBS*.*", status);
  return status == zeblo::kDirEscaped ? 0 : 3;
}
