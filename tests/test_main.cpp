#include <gtest/gtest.h>

// Leaks of system libraries that live as long as the process: SDL's video reaches D-Bus, whose
// library keeps its connection data. The blocks hanging off it are allocated from code without
// frame pointers, so their stacks end in the sanitizer runtime.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libubsan.so\n";
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
