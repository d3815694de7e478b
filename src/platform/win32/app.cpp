// The Windows entry: the command line comes from the system, nothing else to read.
#include "platform/app.h"

namespace plat {

int ProductMain(int, char**) {
    return AfxWinMain();
}

}  // namespace plat
