// The headless snapshot: a saver run on software surfaces with no window, from the user's
// settings, whose last frame is written to a 24-bit BMP file.
#pragma once

#include <cstdint>
#include <string>

#include "settings/settings.h"

// `wavelle --snapshot OUT.bmp [--frames N] [--seed S] [--size WxH] [settings for the run]`:
// `argv` holds the whole command line. At another size than 320 x 240 the standard quality
// shows each cell as a block of pixels, as a scaled screen does; the high definition draws the
// water at that size.
// 0 when the picture was written, 1 when the run or the file failed, 2 on a bad command line.
// The settings are read, never saved.
int RunSnapshotCommand(int argc, char** argv);

struct SnapshotOptions {
    std::string outPath;
    int frames = 300;
    bool seeded = false;
    std::uint32_t seed = 0;
    int width = 320, height = 240;  // of the picture written
    bool sized = false;             // --size was given
    SettingsOverrides overrides;    // laid over the stored settings
};

// Reads the options of the command line; false (with a message in `error`) when they are wrong.
bool ParseSnapshotOptions(int argc, char** argv, SnapshotOptions& out, std::string& error);

// Runs the frames on the current display backend and writes the screen to `outPath`. The
// profile store must be set; 0 on success, 1 on failure.
int RunSnapshot(const SnapshotOptions& options);
