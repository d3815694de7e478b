// What the environment of a test run promises. Where a capability is promised, a test that finds
// it missing fails; only where nothing promises it may the test skip.
#pragma once

namespace testenv {

// The 320 x 240 x 16 display mode: natively always (soft surfaces); on Windows where the Wine
// test runner made a virtual desktop on a 16-bit screen and said so (WAVELLE_WINE_DESKTOP=1).
bool DisplayModePromised();

// A sound device: on Windows where the Wine test runner made its session (it makes ALSA's default
// a device that discards its input); natively the tests use SDL's own drivers and ask nothing.
bool SoundDevicePromised();

// A private X server for windows and screenshots: natively where the run provides X (DISPLAY is
// set, as the test command does); never on Windows.
bool XServerPromised();

}  // namespace testenv

// Skips the test, or fails it when the environment promised what is missing.
#define WAVELLE_SKIP_UNLESS_PROMISED(promised, why)                     \
    do {                                                                \
        if (promised) FAIL() << "promised by the environment: " << why; \
        GTEST_SKIP() << why;                                            \
    } while (0)
