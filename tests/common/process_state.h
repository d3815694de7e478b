// What a test may not leave behind for the next one in the same process: the environment and,
// natively, the SDL layer's state. The test program compares it before and after every test.
#pragma once

#include <string>

namespace testenv {

// A description of the process state that tests share, one item a line.
std::string ProcessState();

// An environment variable that the code under test sets once for the life of the process (the
// GTK dialog's own settings backend): the check leaves it out from then on.
void KeepForTheProcess(const std::string& variable);
// `state` without the lines of the variables kept for the process.
std::string WithoutKept(const std::string& state);

}  // namespace testenv
