#include <emscripten.h>

#include "platform/language.h"

namespace plat {

// The browser's own language, as the page's settings panel takes it too.
bool UserLanguageIsJapanese() {
    return emscripten_run_script_int(
               "(navigator.language || '').toLowerCase().startsWith('ja') ? 1 : 0") != 0;
}

}  // namespace plat
