#include "platform/language.h"

// Last: windows.h defines some of the names above as macros.
#include "platform/win32/windows_api.h"

namespace plat {

bool UserLanguageIsJapanese() {
    return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_JAPANESE;
}

}  // namespace plat
