// The Windows product: its one application object and the process entry, which reads its mode
// from the system's command line. The Linux program's entry is shell/program_main.cpp.
#include "platform/app.h"
#include "shell/saver_app.h"

CSaverApp theApp;

int main(int argc, char** argv) {
    return plat::ProductMain(argc, argv);
}
