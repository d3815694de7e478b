// The Linux program's command line: its own options (--window, --root, --window-id, --snapshot,
// the settings for one run, --help, --version) and the Windows-style mode words (/s, /p 1234 …)
// that remain. A function of the arguments alone (and of the language its messages are written
// in, text/texts.h): it touches nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "shell/snapshot.h"

enum class ProgramAction {
    kModeWords,  // the Windows-style command line in `modeWords` (empty: configure)
    kHelp,       // print the usage text, exit 0
    kVersion,    // print the version, exit 0
    kSnapshot,   // a headless run written to a file (`snapshot`)
    kHack,       // draw into another program's X window: --root or --window-id
};

struct ProgramOptions {
    ProgramAction action = ProgramAction::kModeWords;
    bool windowed = false;        // --window
    bool root = false;            // --root (the window of $XSCREENSAVER_WINDOW, else the root)
    std::uint32_t windowId = 0;   // --window-id ID, 0 when not given
    SnapshotOptions snapshot;     // --snapshot OUT.bmp [--frames N] [--seed S]
    SettingsOverrides overrides;  // --light N … --color '#RRGGBB'
    std::vector<std::string> modeWords;  // the arguments that are not options, in order
};

// Reads `args` (without the program name). False, with a one-line message in `error`, when an
// option is unknown, lacks its value, has a value out of range, or does not go with the rest.
bool ParseProgramOptions(const std::vector<std::string>& args, ProgramOptions& out,
                         std::string& error);

// A window id as X names it: decimal, or hexadecimal after "0x"; 1 to 0xFFFFFFFF. False for
// anything else (empty, signs, blanks, trailing characters, 0).
bool ParseWindowId(const std::string& text, std::uint32_t& out);

// The usage text that --help prints and that follows a command-line error, in the language of
// the texts (text/texts.h), as are the messages in `error`.
const char* ProgramUsage();
