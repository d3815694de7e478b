#include <gtest/gtest.h>

// Leaks of system libraries that live as long as the process: SDL's video reaches D-Bus and
// Mesa's software GL driver, whose libraries keep some of their data until the process ends.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:swrast_dri.so\n";
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
