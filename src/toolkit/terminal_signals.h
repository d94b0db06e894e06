#pragma once

namespace zeblo {

// Every signal whose default action would end the process while the set-up holds the terminal
// (all but SIGXFSZ, which the run ignores so that a file size limit shows as a failed write).
// Between take_over_signals() and give_back_signals() each of them is only noted, so that the
// set-up ends through its normal path, which gives the terminal back before the process ends.
// A signal that was ignored stays ignored.
void take_over_signals();

// Puts back what each signal did before take_over_signals().
void give_back_signals();

// The last signal noted since take_over_signals(), or 0.
int noted_signal();

// Job control while the set-up holds the terminal: Ctrl-Z (SIGTSTP) and SIGCONT are only noted
// too, so that the screen can give the terminal back before the process stops, and take it
// again when it goes on. Each returns whether its signal came since it was last asked, and
// forgets it.
bool stop_was_asked();
bool went_on();

// Stops the process as SIGTSTP would have done by itself, and returns once it goes on (at once
// where no shell could ever let it go on: the kernel drops the stop then).
void stop_until_continued();

}  // namespace zeblo
