// The Linux program: its one application object and the process entry. It reads the program's
// own options (shell/program_options.h), prints the usage or the version, runs the headless
// snapshot, finds the window a hack draws into, lays the settings given for this run over the
// stored ones, and hands the rest of the command line to the application as Windows would give
// it. What only a platform can do (the X display's root window, the windowed run, the
// application's run and the platform's end) is the sdl backend's (platform/sdl/app.cpp). The
// Windows product's entry is shell/product_main.cpp.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/foreign_window.h"
#include "platform/system.h"
#include "settings/settings.h"
#include "shell/program_options.h"
#include "shell/saver_app.h"
#include "shell/snapshot.h"
#include "text/texts.h"
#include "wavelle_version.h"

CSaverApp theApp;

namespace {

const char kVersion[] = WAVELLE_VERSION_SHORT;

// The window a hack run draws into: the one --window-id names, else for --root the one of
// $XSCREENSAVER_WINDOW when it is set, else the root window. 0, with a message printed, when
// there is no display or no such window.
plat::WindowHandle HackTarget(const ProgramOptions& options) {
    plat::WindowHandle root = 0;
    if (!plat::RootWindowOfDisplay(root)) {
        std::fprintf(stderr, "wavelle: %s\n", texts::Text(texts::TextId::ErrorNoDisplay));
        return 0;
    }
    plat::WindowHandle target = options.windowId;
    if (options.root) {
        target = root;
        const char* named = std::getenv("XSCREENSAVER_WINDOW");
        if (named != nullptr && *named != '\0') {
            std::uint32_t id = 0;
            if (!ParseWindowId(named, id)) {
                const std::string line = texts::Format(texts::TextId::ErrorWindowVariable,
                                                       {"XSCREENSAVER_WINDOW", named});
                std::fprintf(stderr, "wavelle: %s\n", line.c_str());
                return 0;
            }
            target = id;
        }
    }
    plat::Rect client;
    if (!plat::GetForeignClientRect(target, client)) {
        char id[24];
        std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(target));
        std::fprintf(stderr, "wavelle: %s\n",
                     texts::Format(texts::TextId::ErrorNoWindow, {id}).c_str());
        return 0;
    }
    return target;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    ProgramOptions options;
    std::string error;
    if (!ParseProgramOptions(args, options, error)) {
        std::fprintf(stderr, "wavelle: %s\n", error.c_str());
        std::fputs(ProgramUsage(), stderr);
        return 2;
    }
    switch (options.action) {
        case ProgramAction::kHelp:
            std::fputs(ProgramUsage(), stdout);
            return 0;
        case ProgramAction::kVersion:
            std::printf("wavelle %s\n", kVersion);
            return 0;
        case ProgramAction::kSnapshot:
            return RunSnapshotCommand(argc, argv);
        case ProgramAction::kHack: {
            const plat::WindowHandle target = HackTarget(options);
            if (target == 0) return 1;
            plat::SetHackWindow(target);
            break;
        }
        case ProgramAction::kModeWords:
            break;
    }
    plat::SetWindowedRun(options.windowed);
    // Settings given for this run are laid over the stored ones when they are read.
    SetRunOverrides(options.overrides);
    // The raw command line as Windows would give it: the program path, then the arguments
    // joined by blanks.
    // A program path with blanks is quoted, as the system quotes it.
    std::string line = argc > 0 && argv[0] ? argv[0] : "wavelle";
    if (line.find(' ') != std::string::npos) line = '"' + line + '"';
    for (const auto& arg : options.modeWords) {
        line += ' ';
        line += arg;
    }
    plat::SetCommandLineForProcess(line.c_str());
    return plat::RunApplication();
}
