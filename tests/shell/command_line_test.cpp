// The command line as the system gives it, program path first.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/system.h"
#include "shell/saver_app.h"

namespace {

struct LineCase {
    const char* line;
    int mode;
    plat::WindowHandle handle;
};

// Printed as the line itself, so each case has a stable, readable name.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << '[';
    for (const char* p = c.line; *p != '\0'; ++p) {
        if (*p == '\t') {
            *os << "<tab>";
        } else {
            *os << *p;
        }
    }
    *os << ']';
}

class CommandLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLine, GivesModeAndHandle) {
    const LineCase& c = GetParam();
    plat::WindowHandle handle = 999;
    EXPECT_EQ(CSaverApp::ParseCommandLine(c.line, handle), c.mode) << '[' << c.line << ']';
    EXPECT_EQ(handle, c.handle) << '[' << c.line << ']';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        // Nothing after the program: configure.
        LineCase{"", kModeConfigure, 0}, LineCase{"wavelle.scr", kModeConfigure, 0},
        LineCase{"wavelle.scr   ", kModeConfigure, 0},
        LineCase{"\"C:\\Saver Dir\\wavelle.scr\"", kModeConfigure, 0},
        LineCase{"\"C:\\Saver Dir\\wavelle.scr\"  ", kModeConfigure, 0},
        // A quote that never closes swallows the whole line.
        LineCase{"\"C:\\Saver Dir\\wavelle.scr /s", kModeConfigure, 0},
        // The quoted path is skipped even with blanks inside; the blank after it is optional.
        LineCase{"\"C:\\Saver Dir\\wavelle.scr\" /s", kModeRun, 0},
        LineCase{"\"C:\\Saver Dir\\wavelle.scr\"/s", kModeRun, 0},
        // Run, with or without a prefix, in either case, with anything after it.
        LineCase{"w.scr s", kModeRun, 0}, LineCase{"w.scr /S", kModeRun, 0},
        LineCase{"w.scr -save", kModeRun, 0}, LineCase{"w.scr /s 123", kModeRun, 0},
        // Preview: blanks and colons before a decimal handle, digits up to the first other.
        LineCase{"w.scr /p 1234", kModePreview, 1234},
        LineCase{"w.scr /p:1234", kModePreview, 1234},
        LineCase{"w.scr -P:: 1234", kModePreview, 1234},
        LineCase{"w.scr /l1234", kModePreview, 1234}, LineCase{"w.scr /p 12x4", kModePreview, 12},
        LineCase{"w.scr /p", kModePreview, 0}, LineCase{"w.scr /p 0x10", kModePreview, 0},
        LineCase{"w.scr /p abc", kModePreview, 0},
        // Configure with a handle.
        LineCase{"w.scr /c:1234", kModeConfigure, 1234},
        LineCase{"w.scr /c 1234", kModeConfigure, 1234},
        LineCase{"w.scr -C::42", kModeConfigure, 42},
        // Change password.
        LineCase{"w.scr /a 5678", kModeChangePassword, 5678},
        LineCase{"w.scr a:5678", kModeChangePassword, 5678},
        LineCase{"w.scr /a", kModeChangePassword, 0},
        // Anything else.
        LineCase{"w.scr /x", kModeOther, 0}, LineCase{"w.scr -", kModeOther, 0},
        LineCase{"w.scr /", kModeOther, 0}, LineCase{"w.scr //s", kModeOther, 0},
        LineCase{"w.scr --help", kModeOther, 0},
        // Only the blank separates: a tab is the mode character.
        LineCase{"w.scr\t/s", kModeConfigure, 0}, LineCase{"w.scr \t/s", kModeOther, 0},
        LineCase{"\"w.scr\"\t/s", kModeOther, 0}));

TEST(CommandLineForeground, BareConfigureTakesTheForegroundWindow) {
    plat::FakeDesktop desktop;
    desktop.foreground = 0x4D2E;
    plat::SetDesktopForTesting(&desktop);
    for (const char* line : {"w.scr /c", "w.scr -c", "w.scr /c  ", "w.scr c:: "}) {
        plat::WindowHandle handle = 999;
        EXPECT_EQ(CSaverApp::ParseCommandLine(line, handle), kModeConfigure) << line;
        EXPECT_EQ(handle, 0x4D2Eu) << line;
    }
    // A handle given, or none at all: the foreground window is not asked.
    plat::WindowHandle handle = 999;
    EXPECT_EQ(CSaverApp::ParseCommandLine("w.scr /c 12", handle), kModeConfigure);
    EXPECT_EQ(handle, 12u);
    EXPECT_EQ(CSaverApp::ParseCommandLine("w.scr", handle), kModeConfigure);
    EXPECT_EQ(handle, 0u);
    plat::SetDesktopForTesting(nullptr);
}

TEST(CommandLineForeground, ReadsTheProcessCommandLine) {
    plat::SetCommandLineForProcess("wavelle /p 77");
    CSaverApp app;
    plat::WindowHandle handle = 0;
    EXPECT_EQ(app.ParseCommandLine(handle), kModePreview);
    EXPECT_EQ(handle, 77u);
    plat::SetCommandLineForProcess(nullptr);
}

}  // namespace
