/*
 * Passes four locale environment variables, each null when unset, to LocaleNamesJapanese, which
 * decides.
 */
#include <cstdlib>

#include "platform/language.h"

namespace plat {

bool UserLanguageIsJapanese() {
    return LocaleNamesJapanese(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                               std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

}  // namespace plat
