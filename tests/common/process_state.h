// What a test may not leave behind for the next one in the same process: the environment and,
// natively, the SDL layer's state. The test program compares it before and after every test.
#pragma once

#include <string>

namespace testenv {

// A description of the process state that tests share, one item a line.
std::string ProcessState();

}  // namespace testenv
