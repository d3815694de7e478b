/*
 * Looks up texts by id in one of two parallel tables and fills in their arguments. The language is
 * settled at the first lookup and kept until it is set or forgotten.
 */
#include "text/texts.h"

#include "platform/language.h"

namespace texts {
namespace {

constexpr int kTextCount = static_cast<int>(TextId::Count);
// One id indexes both tables, so a missing or extra row in either stops the build.
static_assert(sizeof kJapaneseTexts / sizeof kJapaneseTexts[0] == kTextCount);
static_assert(sizeof kEnglishTexts / sizeof kEnglishTexts[0] == kTextCount);

// Chosen on first use, so that a process that shows no text never asks the system.
bool g_chosen = false;
Language g_language = Language::kJapanese;

}  // namespace

Language CurrentLanguage() {
    if (!g_chosen) {
        g_language = plat::UserLanguageIsJapanese() ? Language::kJapanese : Language::kEnglish;
        g_chosen = true;
    }
    return g_language;
}

void SetLanguage(Language language) {
    g_language = language;
    g_chosen = true;
}

// Only the flag is cleared; the next CurrentLanguage call asks the system again.
void ChooseUsersLanguage() {
    g_chosen = false;
}

const char* Text(TextId id) {
    return TextIn(CurrentLanguage(), id);
}

const char* TextIn(Language language, TextId id) {
    const int i = static_cast<int>(id);
    // kNoText equals the count, so it ends here too.
    if (i < 0 || i >= kTextCount) return "";
    return language == Language::kJapanese ? kJapaneseTexts[i] : kEnglishTexts[i];
}

// "a%sb%%" with the argument "x" gives "axb%". A percent sign at the very end, or before another
// character, is copied as it stands.
std::string Format(TextId id, std::initializer_list<std::string_view> args) {
    const std::string_view text = Text(id);
    std::string out;
    const std::string_view* next = args.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%' || i + 1 == text.size()) {
            out += text[i];
        } else if (text[i + 1] == 's') {
            if (next != args.end()) out += *next++;
            ++i;
        } else if (text[i + 1] == '%') {
            out += '%';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace texts
