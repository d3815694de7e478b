// The texts a user reads, in the program's own language (Japanese) and in English: one table per
// language, made at build time from the message catalogues po/ja.po and po/en.po. Every view (the
// Windows dialogs, the GTK dialog, the xscreensaver options) takes its texts from here, in the
// language chosen once from the user's own (platform/language.h).
#pragma once

namespace config {

#include "config_ui/text_table.inc"

enum class Language { kJapanese, kEnglish };

// The language the texts are shown in: the user's, unless SetLanguage chose one.
Language CurrentLanguage();
void SetLanguage(Language language);
// Forgets a chosen language: the next text asks for the user's again.
void ChooseUsersLanguage();

// A text in the current language, and in a given one.
const char* Text(TextId id);
const char* TextIn(Language language, TextId id);

}  // namespace config
