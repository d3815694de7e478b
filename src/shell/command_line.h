// The saver's command line as the system gives it (the program path first): the mode and the
// window handle it names. The application object's ParseCommandLine; a file of its own so that
// it can be tested and fuzzed without the rest of the program.
#pragma once

#include "platform/types.h"

// A SaverMode (shell/saver_app.h); `windowHandle` becomes the handle given, 0 if none ("/c"
// alone: the foreground window).
int ParseSaverCommandLine(const char* commandLine, plat::WindowHandle& windowHandle);
