// The product: its one application object and the process entry.
#include "platform/app.h"
#include "shell/saver_app.h"

CSaverApp theApp;

int main(int argc, char** argv) {
    return plat::ProductMain(argc, argv);
}
