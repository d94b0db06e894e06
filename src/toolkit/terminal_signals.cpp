#include "toolkit/terminal_signals.h"

#include <array>
#include <csignal>
#include <cstddef>

namespace zeblo {

namespace {

volatile std::sig_atomic_t pending_signal = 0;

// Only this runs in the handler: everything else waits for the event loop.
void note_signal(int signal) {
  pending_signal = signal;
}

constexpr int kFatalSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
                                 SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPIPE};

struct TakenSignal {
  bool taken = false;
  struct sigaction previous {};
};
std::array<TakenSignal, std::size(kFatalSignals)> taken_signals{};

}  // namespace

void take_over_signals() {
  pending_signal = 0;
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    TakenSignal& slot = taken_signals[i];
    slot.taken = false;
    if (sigaction(kFatalSignals[i], nullptr, &slot.previous) != 0) continue;
    if (slot.previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    slot.taken = sigaction(kFatalSignals[i], &action, nullptr) == 0;
  }
}

void give_back_signals() {
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    TakenSignal& slot = taken_signals[i];
    if (slot.taken) sigaction(kFatalSignals[i], &slot.previous, nullptr);
    slot.taken = false;
  }
}

int noted_signal() {
  return pending_signal;
}

}  // namespace zeblo
