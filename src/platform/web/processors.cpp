#include "platform/processors.h"

namespace plat {

// The page's module runs on the browser's one thread.
int UsableProcessorCount() {
    return 1;
}

}  // namespace plat
