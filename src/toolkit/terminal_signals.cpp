/*
 * Turns signals into flags that the event loop polls, so no terminal work happens inside a
 * handler. take_over_signals saves each old action in taken_signals and give_back_signals restores
 * it; the two must alternate, since a second take-over would save these handlers as the old ones.
 * noted_signal leaves its flag set, while stop_was_asked and went_on clear theirs.
 */
#include "toolkit/terminal_signals.h"

#include <array>
#include <csignal>
#include <cstddef>

namespace zeblo {

namespace {

// A handler may interrupt the program anywhere, and volatile sig_atomic_t is the type it can
// portably write.
volatile std::sig_atomic_t pending_signal = 0;
volatile std::sig_atomic_t stop_asked = 0;
volatile std::sig_atomic_t continued = 0;

// Only these run in the handler: everything else waits for the event loop.
void note_signal(int signal) {
  pending_signal = signal;
}
void note_job_control(int signal) {
  (signal == SIGTSTP ? stop_asked : continued) = 1;
}

constexpr int kFatalSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
                                 SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPIPE};

constexpr int kJobControlSignals[] = {SIGTSTP, SIGCONT};

struct TakenSignal {
  bool taken = false;
  struct sigaction previous {};
};
std::array<TakenSignal, std::size(kFatalSignals) + std::size(kJobControlSignals)> taken_signals{};

int taken_signal_number(std::size_t i) {
  // With 11 fatal signals, index 11 is SIGTSTP and 12 is SIGCONT.
  return i < std::size(kFatalSignals) ? kFatalSignals[i]
                                      : kJobControlSignals[i - std::size(kFatalSignals)];
}

bool set_handler(int signal, void (*handler)(int)) {
  struct sigaction action {};
  // The flags stay zero, without SA_RESTART, so a signal cuts a blocking wait short instead of
  // letting it resume.
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  return sigaction(signal, &action, nullptr) == 0;
}

}  // namespace

void take_over_signals() {
  // The flags are cleared before any handler goes in, so a signal arriving during the loop is
  // kept.
  pending_signal = 0;
  stop_asked = 0;
  continued = 0;
  for (std::size_t i = 0; i < taken_signals.size(); ++i) {
    TakenSignal& slot = taken_signals[i];
    int signal = taken_signal_number(i);
    slot.taken = false;
    if (sigaction(signal, nullptr, &slot.previous) != 0) continue;
    if (slot.previous.sa_handler == SIG_IGN) continue;
    bool job_control = signal == SIGTSTP || signal == SIGCONT;
    slot.taken = set_handler(signal, job_control ? note_job_control : note_signal);
  }
}

void give_back_signals() {
  for (std::size_t i = 0; i < taken_signals.size(); ++i) {
    TakenSignal& slot = taken_signals[i];
    // Slots not taken were never changed, so they are left alone; a repeated call does nothing.
    if (slot.taken) sigaction(taken_signal_number(i), &slot.previous, nullptr);
    slot.taken = false;
  }
}

int noted_signal() {
  return pending_signal;
}

bool stop_was_asked() {
  bool asked = stop_asked != 0;
  stop_asked = 0;
  return asked;
}

bool went_on() {
  bool on = continued != 0;
  continued = 0;
  return on;
}

void stop_until_continued() {
  // With the noting handler in place the raise would only set a flag, so the default action is put
  // back for the stop itself.
  set_handler(SIGTSTP, SIG_DFL);
  std::raise(SIGTSTP);
  set_handler(SIGTSTP, note_job_control);
}

}  // namespace zeblo
