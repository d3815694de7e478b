// Which language the Linux program shows, from the locale variables as gettext reads them.
#include <gtest/gtest.h>

#include "platform/language.h"

namespace {

TEST(Language, LocaleVariablesInGettextsOrder) {
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        bool japanese;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, false},              // nothing set: the C locale
        {nullptr, nullptr, nullptr, "ja_JP.UTF-8", true},         //
        {nullptr, nullptr, nullptr, "ja_JP.eucJP", true},         //
        {nullptr, nullptr, nullptr, "ja", true},                  //
        {nullptr, nullptr, nullptr, "en_US.UTF-8", false},        //
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", false},        // any other language: English
        {nullptr, nullptr, nullptr, "jv_ID.UTF-8", false},        // "j" alone is not Japanese
        {nullptr, nullptr, nullptr, "japanese", false},           //
        {nullptr, "C", nullptr, "ja_JP.UTF-8", false},            // LC_ALL comes first
        {nullptr, "", nullptr, "ja_JP.UTF-8", true},              // an empty variable is unset
        {nullptr, nullptr, "en_GB.UTF-8", "ja_JP.UTF-8", false},  // then LC_MESSAGES
        {nullptr, nullptr, "ja_JP.UTF-8", "en_GB.UTF-8", true},   //
        {"ja", nullptr, nullptr, "en_US.UTF-8", true},            // LANGUAGE before them all
        {"en:ja", nullptr, nullptr, "ja_JP.UTF-8", false},        // its first entry decides
        {"ja:en", "C.UTF-8", nullptr, nullptr, true},             // C.UTF-8 is not the C locale
        {"ja", "C", nullptr, nullptr, false},                     // LANGUAGE is not read under C
        {"ja", "POSIX", nullptr, nullptr, false},                 //
        {"ja", nullptr, nullptr, nullptr, false},                 // nor with no locale at all
        {"", nullptr, nullptr, "ja_JP.UTF-8", true},              //
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::LocaleNamesJapanese(c.language, c.lcAll, c.lcMessages, c.lang), c.japanese)
            << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
            << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

}  // namespace
