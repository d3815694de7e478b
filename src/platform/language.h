// The user's language, for the texts of the dialogs and messages: Japanese, the program's own
// language, or English for every other one.
//
// A backend provides (its language.cpp) UserLanguageIsJapanese: on Windows from the user's
// interface language, on Linux from the locale variables as gettext reads them.
#pragma once

namespace plat {

bool UserLanguageIsJapanese();

// Linux's rule, shared with its tests: the variables in gettext's order of precedence,
// LANGUAGE (its first entry, and only when the messages locale is not the C locale), LC_ALL,
// LC_MESSAGES, LANG; the first that is set and not empty decides, and a value naming Japanese
// ("ja", "ja_JP.UTF-8", "ja_JP@…") means Japanese. Null stands for an unset variable.
bool LocaleNamesJapanese(const char* language, const char* lcAll, const char* lcMessages,
                         const char* lang);

}  // namespace plat
