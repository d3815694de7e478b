/*
 * Tells whether the user's interface language is Japanese, whatever its sublanguage.
 */
#include "platform/language.h"

#include "platform/win32/windows_api.h"

namespace plat {

bool UserLanguageIsJapanese() {
    return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_JAPANESE;
}

}  // namespace plat
