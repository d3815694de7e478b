// The text table in both languages: complete, with the same placeholders, mnemonics that are
// visible and unique on each page, and the English model (lists, run time, filters).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config_ui/config_model.h"
#include "config_ui/texts.h"

namespace {

using config::Language;
using config::TextId;

constexpr int kTexts = static_cast<int>(TextId::Count);
constexpr Language kLanguages[] = {Language::kJapanese, Language::kEnglish};

const char* Name(Language l) {
    return l == Language::kJapanese ? "ja" : "en";
}

// Shows the texts of one language for the life of the object, and gives Japanese back.
class InLanguage {
public:
    explicit InLanguage(Language l) { config::SetLanguage(l); }
    ~InLanguage() { config::SetLanguage(Language::kJapanese); }
};

// The printf conversions of a text, in order ("%u%u%u").
std::string Placeholders(const char* text) {
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p != '\0' && std::string("diouxXsc").find(*p) == std::string::npos) out += *p++;
        if (*p == '\0') break;
        out += '%';
        out += *p;
    }
    return out;
}

// The code points of a UTF-8 text.
std::vector<char32_t> CodePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < s.size(); ++k) {
            cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// The mnemonic of a label as the dialogs show it: "(&L)" or "Sp&eed", in lower case; "&&" is
// a plain "&". Empty when there is none, "!" when there is more than one or it is hidden.
std::string Mnemonic(const std::string& label) {
    std::string found;
    int count = 0;
    for (size_t i = 0; i < label.size(); ++i) {
        if (label[i] != '&') continue;
        if (i + 1 < label.size() && label[i + 1] == '&') {
            ++i;
            continue;
        }
        if (i + 1 >= label.size() || label[i + 1] == ' ') return "!";
        ++count;
        const char c = label[i + 1];
        found = std::string(1, c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return count > 1 ? "!" : found;
}

TEST(Texts, EveryTextInBothLanguagesWithTheSamePlaceholders) {
    for (int i = 0; i < kTexts; ++i) {
        const TextId id = static_cast<TextId>(i);
        const char* ja = config::TextIn(Language::kJapanese, id);
        const char* en = config::TextIn(Language::kEnglish, id);
        EXPECT_STRNE(ja, "") << i;
        EXPECT_STRNE(en, "") << i;
        EXPECT_EQ(Placeholders(ja), Placeholders(en)) << i << ": " << ja << " / " << en;
    }
    EXPECT_EQ(Placeholders(config::TextIn(Language::kEnglish, TextId::RunTimeHours)), "%u%u%u");
    EXPECT_STREQ(config::TextIn(Language::kEnglish, TextId::Count), "");
}

TEST(Texts, EnglishHoldsNoJapaneseText) {
    for (int i = 0; i < kTexts; ++i) {
        const std::string en = config::TextIn(Language::kEnglish, static_cast<TextId>(i));
        for (const char32_t cp : CodePoints(en)) {
            const bool cjk = (cp >= 0x3000 && cp <= 0x9FFF) || (cp >= 0xFF00 && cp <= 0xFFEF);
            EXPECT_FALSE(cjk) << i << ": " << en;
        }
    }
}

TEST(Texts, TabCaptionsKeepTheirIdeographicSpacesOnlyInJapanese) {
    for (const Language l : kLanguages) {
        InLanguage shown(l);
        for (int page = 0; page < 3; ++page) {
            const std::vector<char32_t> cps = CodePoints(config::TabCaption(page));
            ASSERT_GE(cps.size(), 3u);
            const bool spaced = cps.front() == 0x3000 && cps.back() == 0x3000;
            EXPECT_EQ(spaced, l == Language::kJapanese) << Name(l) << " " << page;
        }
    }
    EXPECT_STREQ(config::TabCaption(0), "　基本　");
}

TEST(Texts, MnemonicsAreVisibleAndUniqueOnEachPage) {
    const std::vector<std::vector<TextId>> pages = {
        {TextId::GlossLabel, TextId::SmoothnessLabel, TextId::SpeedLabel, TextId::ForceLabel},
        {TextId::DropCountLabel, TextId::MonitorsLabel, TextId::RandomBox, TextId::CenterBox,
         TextId::CornerBox},
        {TextId::BeachRadio, TextId::MarineRadio, TextId::PictureRadio, TextId::ColorRadio},
    };
    for (const Language l : kLanguages) {
        for (size_t p = 0; p < pages.size(); ++p) {
            std::vector<std::string> seen;
            for (const TextId id : pages[p]) {
                const std::string label = config::TextIn(l, id);
                const std::string m = Mnemonic(label);
                EXPECT_TRUE(!m.empty() && m != "!") << Name(l) << ": " << label;
                for (const std::string& other : seen) {
                    EXPECT_NE(m, other) << Name(l) << " page " << p << ": " << label;
                }
                seen.push_back(m);
            }
        }
    }
}

TEST(Texts, TheEnglishModel) {
    InLanguage english(Language::kEnglish);
    EXPECT_STREQ(config::Choice(config::kGloss).label, "&Gloss:");
    EXPECT_STREQ(config::Choice(config::kGloss).items[0], "(Standard)");
    EXPECT_STREQ(config::Choice(config::kDropCount).items[4], "Very few");
    EXPECT_STREQ(config::Flag(config::kCenter).label, "In the &centre");
    EXPECT_STREQ(config::BackgroundLabel(3), "&Solid colour");
    EXPECT_EQ(config::FilterString(),
              "Pictures (BMP, JPEG, GIF)|*.bmp; *.jpg; *.jpe; *.jpeg; *.gif|BMP pictures|*.bmp|"
              "JPEG pictures|*.jpg; *.jpe; *.jpeg|GIF pictures|*.gif||");
    // The lists keep their lengths and settings in every language.
    config::SetLanguage(Language::kJapanese);
    const config::ChoiceList& ja = config::Choice(config::kSpeed);
    config::SetLanguage(Language::kEnglish);
    const config::ChoiceList& en = config::Choice(config::kSpeed);
    EXPECT_EQ(ja.count, en.count);
    EXPECT_EQ(ja.setting, en.setting);
    EXPECT_EQ(ja.controlId, en.controlId);
    EXPECT_STREQ(ja.items[1], "とても早く");
    EXPECT_STREQ(en.items[1], "Very fast");
}

TEST(Texts, EnglishRunTimeHasTheJapaneseEdgeCases) {
    InLanguage english(Language::kEnglish);
    struct Case {
        std::uint32_t ms;
        const char* text;
    } cases[] = {
        {0, "0 s"},
        {59999, "59 s"},
        {60000, "1 min 0 s"},
        {3600000, "1 h 0 min 0 s"},
        {3661000, "1 h 1 min 1 s"},
        {90061000, "25 h 1 min 1 s"},
        {4294967295u, "1193 h 2 min 47 s"},
    };
    for (const Case& c : cases) EXPECT_EQ(config::TotalRunTimeText(c.ms), c.text) << c.ms;
}

// Filling a text's places: in order, "%%" as a percent sign, and a catalogue whose places and
// arguments disagree gives a wrong line, never a crash or a read past the arguments.
TEST(Texts, FormatFillsThePlacesInOrder) {
    InLanguage english(Language::kEnglish);
    EXPECT_EQ(texts::Format(TextId::ErrorNeedsNumber, {"--light", "0", "7"}),
              "--light needs a whole number from 0 to 7");
    EXPECT_EQ(texts::Format(TextId::ErrorNeedsNumber, {"--light"}),
              "--light needs a whole number from  to ");
    EXPECT_EQ(texts::Format(TextId::ErrorNoDisplay, {"extra"}), "cannot open the X display");
    EXPECT_EQ(texts::Format(TextId::ErrorNoWindow, {"%s%%"}), "%s%% is no X window");
    EXPECT_EQ(texts::Format(TextId::RunTimeSeconds, {"9"}), "%u s");
    EXPECT_EQ(texts::Format(texts::kNoText, {"x"}), "");
}

}  // namespace
