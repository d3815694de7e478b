// The Linux entry: the program's own options, then the Windows-style command line.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/sdl/sdl_state.h"
#include "platform/system.h"
#include "shell/snapshot.h"

namespace plat {

namespace {

const char kUsage[] =
    "Usage: wavelle [--window] [MODE]\n"
    "A water screen saver: drops fall on a water surface and the picture beneath is refracted.\n"
    "\n"
    "Modes (each letter may follow \"/\" or \"-\", in either case):\n"
    "  s             run the saver full screen\n"
    "  p HANDLE      draw the preview into the X window HANDLE (decimal); also l\n"
    "  c [HANDLE]    configure (also with no mode at all)\n"
    "  a HANDLE      change the screen-saver password\n"
    "\n"
    "Options:\n"
    "  --window      run the saver in a 640x480 window instead of the full screen\n"
    "  --snapshot OUT.bmp [--frames N] [--seed S]\n"
    "                run the saver without a window and write its last frame to OUT.bmp\n"
    "  --help        show this text and exit\n"
    "  --version     show the version and exit\n";

const char kVersion[] = "2.00";

}  // namespace

int ProductMain(int argc, char** argv) {
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(arg, "--version") == 0) {
            std::printf("wavelle %s\n", kVersion);
            return 0;
        }
        if (std::strcmp(arg, "--snapshot") == 0) return RunSnapshotCommand(argc, argv);
        if (std::strcmp(arg, "--window") == 0) {
            sdl::SetWindowed(true);
            continue;
        }
        rest.emplace_back(arg);
    }
    // The raw command line as Windows would give it: the program path, then the arguments
    // joined by blanks.
    // A program path with blanks is quoted, as the system quotes it.
    std::string line = argc > 0 && argv[0] ? argv[0] : "wavelle";
    if (line.find(' ') != std::string::npos) line = '"' + line + '"';
    for (const auto& arg : rest) {
        line += ' ';
        line += arg;
    }
    SetCommandLineForProcess(line.c_str());
    const int exitCode = AfxWinMain();
    SDL_Quit();
    return exitCode;
}

}  // namespace plat
