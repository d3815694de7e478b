// The texts a user reads, in the program's own language (Japanese) and in English: one table per
// language, made at build time from the message catalogues po/ja.po and po/en.po. Every view (the
// Windows dialogs, the GTK dialog, the xscreensaver options, the Linux program's usage and error
// lines, the browser page) takes its texts from there, in the language chosen once from the
// user's own (platform/language.h). It sits low in the layers so that the settings table can name
// its help lines here too.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace texts {

#include "text/text_table.inc"

// A row that has no text of its own (a setting with no help line, say).
inline constexpr TextId kNoText = TextId::Count;

enum class Language { kJapanese, kEnglish };

// The language the texts are shown in: the user's, unless SetLanguage chose one.
Language CurrentLanguage();
void SetLanguage(Language language);
// Forgets a chosen language: the next text asks for the user's again.
void ChooseUsersLanguage();

// A text in the current language, and in a given one; "" for kNoText.
const char* Text(TextId id);
const char* TextIn(Language language, TextId id);

// A text with its "%s" places filled by `args` in order, in the current language. "%%" is a
// percent sign. A place without an argument stays empty and an argument without a place is left
// out, so a catalogue that went wrong gives a wrong line, never a crash.
std::string Format(TextId id, std::initializer_list<std::string_view> args);

}  // namespace texts
