#pragma once

#include <initializer_list>

namespace zeblo::test {

// Makes each of these system calls fail with error from now on, in the calling process and in
// every program it runs, without the call being made (a seccomp filter). For a child: a forked
// one, or before_exec. False where no filter can be installed here (an architecture the filter
// does not know, a kernel without seccomp, an emulator in between).
bool fail_system_calls(std::initializer_list<long> calls, int error);

// Whether fail_system_calls works here, tried in a child process.
bool can_fail_system_calls();

}  // namespace zeblo::test
