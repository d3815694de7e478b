#include "platform/language.h"

#include <cstring>

namespace plat {
namespace {

bool Set(const char* value) {
    return value != nullptr && value[0] != '\0';
}

bool IsJapanese(const char* name) {
    return std::strncmp(name, "ja", 2) == 0 && (name[2] == '\0' || name[2] == '_' ||
                                                name[2] == '.' || name[2] == '@' || name[2] == ':');
}

// As gettext sees it: "C.UTF-8" is a locale of its own, not the C locale.
bool IsCLocale(const char* name) {
    return std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

}  // namespace

bool LocaleNamesJapanese(const char* language, const char* lcAll, const char* lcMessages,
                         const char* lang) {
    const char* messages = Set(lcAll) ? lcAll : Set(lcMessages) ? lcMessages : lang;
    const bool cLocale = !Set(messages) || IsCLocale(messages);
    // gettext reads LANGUAGE only when a real messages locale is in force.
    if (Set(language) && !cLocale) return IsJapanese(language);
    return Set(messages) && IsJapanese(messages);
}

}  // namespace plat
