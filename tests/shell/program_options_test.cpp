// The Linux program's command line: options, their values and how they go together.
#include "shell/program_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings.h"
#include "text/texts.h"

namespace {

using Args = std::vector<std::string>;

// Brackets each word so that a failure message shows where words begin and end: {"--picture", ""}
// prints as [--picture][], which keeps the empty value visible.
std::string Join(const Args& args) {
    std::string s;
    for (const std::string& a : args) s += "[" + a + "]";
    return s;
}

// Each line must parse with no error text, give the expected action, and leave exactly the
// expected words for the mode handling.
TEST(ProgramOptions, ValidLines) {
    struct Case {
        Args args;
        ProgramAction action;
        // Mode words are compared as written, so "-S" keeps its case and dash. A lone --window
        // yields "/s", but a mode word given beside it is kept instead. The hack, snapshot, help
        // and version rows expect none, even where "/c" stood on the line.
        Args modeWords;
    };
    // The empty line is valid and gives no mode words. Setting options may stand before or after
    // the mode. In the --help row the 99 is outside the 0 to 7 that --light takes, yet the line
    // still succeeds, because asking for help outranks a bad value before it.
    const Case cases[] = {
        {{}, ProgramAction::kModeWords, {}},
        {{"/s"}, ProgramAction::kModeWords, {"/s"}},
        {{"/p", "1234"}, ProgramAction::kModeWords, {"/p", "1234"}},
        {{"-c:55"}, ProgramAction::kModeWords, {"-c:55"}},
        {{"--window"}, ProgramAction::kModeWords, {"/s"}},
        {{"--window", "-S"}, ProgramAction::kModeWords, {"-S"}},
        {{"--light", "7", "/s"}, ProgramAction::kModeWords, {"/s"}},
        {{"/s", "--drops=4", "--no-random"}, ProgramAction::kModeWords, {"/s"}},
        {{"--root"}, ProgramAction::kHack, {}},
        {{"--root", "--background", "color", "--color", "#102030"}, ProgramAction::kHack, {}},
        {{"--window-id", "0x1a"}, ProgramAction::kHack, {}},
        {{"--root", "--light", "2", "--window-id", "77"}, ProgramAction::kHack, {}},
        {{"--snapshot", "o.bmp", "--speed", "4"}, ProgramAction::kSnapshot, {}},
        {{"--light", "99", "--help"}, ProgramAction::kHelp, {}},
        {{"/c", "--version"}, ProgramAction::kVersion, {}},
    };
    for (const Case& c : cases) {
        ProgramOptions o;
        std::string error;
        // A failed parse ends the whole test here, since the fields compared below would mean
        // nothing.
        ASSERT_TRUE(ParseProgramOptions(c.args, o, error)) << Join(c.args) << ": " << error;
        EXPECT_EQ(o.action, c.action) << Join(c.args);
        EXPECT_EQ(o.modeWords, c.modeWords) << Join(c.args);
        EXPECT_TRUE(error.empty());
    }
}

TEST(ProgramOptions, EveryOptionReachesItsSetting) {
    // Both ways of giving a value are mixed here, "--light 7" and "--smooth=1". The picture path
    // holds a space and must arrive as one value. The numbers 7, 1, 2, 3 and 4 all differ, so a
    // value landing in another option's field shows up.
    const Args args = {"/s",          "--light",  "7",        "--smooth=1",   "--speed",
                       "2",           "--force",  "3",        "--drops",      "4",
                       "--no-random", "--center", "--corner", "--background", "picture",
                       "--picture",   "/a b.jpg", "--color",  "#FF8001"};
    ProgramOptions o;
    std::string error;
    ASSERT_TRUE(ParseProgramOptions(args, o, error)) << error;
    SaverSettingsRecord s;
    // Starts at 1 so that the 0 expected after --no-random can only come from the override being
    // applied.
    s.eRandom = 1;
    o.overrides.ApplyTo(s);
    EXPECT_EQ(s.wLight, 7);
    EXPECT_EQ(s.wSmooth, 1);
    // Some option names differ from their fields: --speed lands in wFrameRate, --force in wDecay
    // and --drops in eBPS.
    EXPECT_EQ(s.wFrameRate, 2);
    EXPECT_EQ(s.wDecay, 3);
    EXPECT_EQ(s.eBPS, 4);
    EXPECT_EQ(s.eRandom, 0);
    EXPECT_EQ(s.eCenter, 1);
    EXPECT_EQ(s.eCorner, 1);
    // The stored type is the word's place, counted from 0, in beach, marine, picture, color. So
    // picture gives 2, and marine gives 1 further down.
    EXPECT_EQ(s.bkType, 2);
    EXPECT_EQ(s.bkImagePath, "/a b.jpg");
    // Red comes first in the option but sits in the lowest byte of the record: #FF8001 has red FF,
    // green 80 and blue 01, which gives 01 80 FF from high to low.
    EXPECT_EQ(s.bkColor, 0x000180FFu);  // 0x00BBGGRR

    // What is not given stays as stored; the last of two contrary switches wins.
    ProgramOptions some;
    ASSERT_TRUE(ParseProgramOptions({"--root", "--random", "--no-random", "--background", "marine"},
                                    some, error));
    // These two fields get values of their own before the overrides are applied. The line names
    // neither --light nor --picture, so both must survive ApplyTo.
    SaverSettingsRecord t;
    t.wLight = 5;
    t.bkImagePath = "kept.bmp";
    some.overrides.ApplyTo(t);
    EXPECT_EQ(t.wLight, 5);
    EXPECT_EQ(t.bkImagePath, "kept.bmp");
    EXPECT_EQ(t.eRandom, 0);
    EXPECT_EQ(t.bkType, 1);
    // Options that were never parsed carry no overrides, so Any() must not report a setting the
    // user did not give.
    EXPECT_FALSE(ProgramOptions().overrides.Any());
}

TEST(ProgramOptions, InvalidLinesSayWhatIsWrong) {
    // Several rows are wrong in more than one way: {"--light", "8"} has a bad value and also lacks
    // a saver run. This list therefore proves only that the line is refused. Rows such as
    // {"--light", "3"} and {"/c", "--light", "3"} have good values and fail on the combination
    // alone. 4294967296 and 0x100000000 are both 2^32, one more than 32 bits can hold.
    const Args cases[] = {
        {"--bogus"},
        {"--"},
        {"--light"},
        {"--light", "8"},
        {"--light", "-1"},
        {"--light", "+1"},
        {"--light", " 1"},
        {"--light", "1x"},
        {"--light="},
        {"--smooth", "5"},
        {"--speed", "5"},
        {"--force", "5"},
        {"--drops", "5"},
        {"--drops", "99999999999999999999"},
        {"--random=1"},
        {"--background", "sea"},
        {"--background", "Beach"},
        {"--picture", ""},
        {"--color", "FF0000"},
        {"--color", "#FF00"},
        {"--color", "#GG0000"},
        {"--color", "#FF00000"},
        {"--window-id"},
        {"--window-id", "0"},
        {"--window-id", "0x"},
        {"--window-id", "-5"},
        {"--window-id", "0x100000000"},
        {"--window-id", "4294967296"},
        {"--root", "/s"},
        {"--root", "--window"},
        {"--window-id", "5", "/p", "5"},
        {"--snapshot", "a.bmp", "/s"},
        {"--snapshot", "a.bmp", "--root"},
        {"--frames", "3"},
        {"/s", "--seed", "3"},
        {"--window", "/c"},
        {"--light", "3"},
        {"/c", "--light", "3"},
        {"/p", "123", "--no-random"},
        {"/a", "1", "--color", "#000000"},
        {"/x", "--drops", "1"},
    };
    for (const Args& args : cases) {
        ProgramOptions o;
        std::string error;
        EXPECT_FALSE(ParseProgramOptions(args, o, error)) << Join(args);
        EXPECT_FALSE(error.empty()) << Join(args);
        // The message has to stay on a single line, whatever the fault was.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// With a mode, so that the value alone is what is wrong: each range and form at its edges.
TEST(ProgramOptions, ValuesJustOutsideTheirRangesAreRefusedWithAMode) {
    // Each row must begin with the mode and have the option second, because the check below reads
    // the option's name from args[1]. "Beach" shows that words are matched with their case, and
    // "colo" that a shortened word is not accepted.
    const Args cases[] = {{"/s", "--light", "8"},          {"/s", "--light", "-1"},
                          {"/s", "--smooth", "5"},         {"/s", "--drops", "5"},
                          {"/s", "--color", "#FF00"},      {"/s", "--color", "#FF00000"},
                          {"/s", "--color", "#12345g"},    {"/s", "--picture", ""},
                          {"/s", "--background", "Beach"}, {"/s", "--background", "colo"}};
    for (const Args& args : cases) {
        ProgramOptions o;
        std::string error;
        EXPECT_FALSE(ParseProgramOptions(args, o, error)) << Join(args);
        // Finding the option's name in the message ties the refusal to that option, which a bare
        // false would not do.
        EXPECT_NE(error.find(args[1]), std::string::npos) << Join(args) << ": " << error;
    }
}

TEST(ProgramOptions, AWindowIdWinsOverRoot) {
    // As xscreensaver's settings program previews a hack: its command, then --window-id.
    ProgramOptions o;
    std::string error;
    ASSERT_TRUE(ParseProgramOptions({"--root", "--window-id", "0x400007"}, o, error)) << error;
    // The root flag has to be off as well as the id set, so that code looking at either field
    // reaches the same choice of window.
    EXPECT_FALSE(o.root);
    EXPECT_EQ(o.windowId, 0x400007u);
}

TEST(ProgramOptions, WindowIds) {
    // An id is decimal, or hexadecimal after 0x or 0X, from 1 to 4294967295. Zero is refused in
    // both forms. "0x00000000001" is refused although its value would be 1, so leading zeros
    // cannot stretch the number without limit. Trailing characters, even a space, spoil the whole
    // text.
    const struct {
        const char* text;
        bool ok;
        std::uint32_t id;
    } cases[] = {
        {"1", true, 1},
        {"2097153", true, 2097153},
        {"0x200001", true, 0x200001},
        {"0XABCdef", true, 0xABCDEF},
        {"4294967295", true, 0xFFFFFFFFu},
        {"0xFFFFFFFF", true, 0xFFFFFFFFu},
        {"", false, 0},
        {"0", false, 0},
        {"0x0", false, 0},
        {"00x1", false, 0},
        {"0x1g", false, 0},
        {"12 ", false, 0},
        {"0x00000000001", false, 0},
    };
    for (const auto& c : cases) {
        std::uint32_t id = 0;
        EXPECT_EQ(ParseWindowId(c.text, id), c.ok) << c.text;
        // The id is compared only after a success; what the parser leaves in it on failure is not
        // fixed by this test.
        if (c.ok) {
            EXPECT_EQ(id, c.id) << c.text;
        }
    }
}

TEST(ProgramOptions, UsageListsEveryOption) {
    const std::string usage = ProgramUsage();
    for (const char* name :
         {"--window",     "--root",    "--window-id", "--snapshot", "--light",
          "--smooth",     "--speed",   "--force",     "--drops",    "--random",
          "--no-random",  "--center",  "--no-center", "--corner",   "--no-corner",
          "--background", "--picture", "--color",     "--help",     "--version"})
        EXPECT_NE(usage.find(name), std::string::npos) << name;
}

// Every setting's option, from the settings table: a choice is taken at both ends of its range
// and refused just beyond them, a flag and its --no- form give 1 and 0, and the usage lists it.
TEST(ProgramOptions, EverySettingOfTheTableHasItsOption) {
    const std::string usage = ProgramUsage();
    // Walking the table means that a new row with an option is tested without touching this code,
    // provided its kind has a case in the switch below.
    for (const SettingRow& row : kSettingRows) {
        if (row.option == nullptr) continue;
        SCOPED_TRACE(row.name);
        const std::string option = row.option;
        // The two leading spaces match the indentation of an option's line in the usage, so a
        // mention in the middle of a sentence is not enough.
        EXPECT_NE(usage.find("  " + option), std::string::npos);
        // The same options object and record serve all the parses of one row, so a later value
        // must replace the earlier one: --no-random followed by --random has to end as 1.
        ProgramOptions o;
        std::string error;
        SaverSettingsRecord s;
        switch (row.kind) {
            case SettingKind::kChoice: {
                for (std::int32_t v : {row.lo, row.hi}) {
                    // Words are indexed from the low end of the range, so lo uses words[0] and hi
                    // uses words[hi - lo]. Rows without words are given as digits.
                    const std::string value = row.words ? row.words[v - row.lo] : std::to_string(v);
                    ASSERT_TRUE(ParseProgramOptions({"/s", option, value}, o, error)) << error;
                    o.overrides.ApplyTo(s);
                    EXPECT_EQ(s.*row.number, v);
                }
                // For a numeric row this is the first value past the top: --light runs to 7, so 8
                // is tried. A row with words gets one that must not be in its list.
                const std::string beyond = row.words ? "none" : std::to_string(row.hi + 1);
                EXPECT_FALSE(ParseProgramOptions({"/s", option, beyond}, o, error));
                EXPECT_NE(error.find(option), std::string::npos) << error;
                break;
            }
            case SettingKind::kFlag: {
                // Dropping the two dashes and adding the prefix turns --random into --no-random.
                const std::string negated = "--no-" + option.substr(2);
                EXPECT_NE(usage.find(negated), std::string::npos);
                ASSERT_TRUE(ParseProgramOptions({"/s", negated}, o, error)) << error;
                // 5 is neither flag value, so the 0 expected next proves that the override wrote
                // the field.
                s.*row.number = 5;
                o.overrides.ApplyTo(s);
                EXPECT_EQ(s.*row.number, 0);
                ASSERT_TRUE(ParseProgramOptions({"/s", option}, o, error)) << error;
                o.overrides.ApplyTo(s);
                EXPECT_EQ(s.*row.number, 1);
                break;
            }
            case SettingKind::kText:
                ASSERT_TRUE(ParseProgramOptions({"/s", option + "=x y"}, o, error)) << error;
                o.overrides.ApplyTo(s);
                EXPECT_EQ(s.*row.text, "x y");
                EXPECT_FALSE(ParseProgramOptions({"/s", option + "="}, o, error));
                break;
            case SettingKind::kColour:
                ASSERT_TRUE(ParseProgramOptions({"/s", option, "#0000FF"}, o, error)) << error;
                o.overrides.ApplyTo(s);
                // Pure blue tells the two byte orders apart: #0000FF must become 0x00FF0000, while
                // an unswapped copy would read as red.
                EXPECT_EQ(s.*row.bits, 0x00FF0000u);
                EXPECT_FALSE(ParseProgramOptions({"/s", option, "blue"}, o, error));
                break;
            // Counter rows must have a null option and be skipped at the top of the loop; arriving
            // here means that the table gave one an option.
            case SettingKind::kCounter:
                ADD_FAILURE() << "a counter has no option";
                break;
        }
    }
}

// The usage and the messages in the user's language: the English ones as they have always read
// (scripts and people read them), the Japanese ones with the same options in them.
TEST(ProgramOptions, UsageAndMessagesInBothLanguages) {
    struct Case {
        Args args;
        const char* english;
    };
    // The English texts are compared in full, so any change of wording, range or word list must be
    // made here too. The --seed and --size rows include --snapshot so that only the value is at
    // fault.
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"/s", "--light", "8"}, "--light needs a whole number from 0 to 7"},
        {{"/s", "--background", "sea"}, "--background needs one of beach, marine, picture, color"},
        {{"/s", "--color", "red"}, "--color needs a colour written #RRGGBB"},
        {{"/s", "--picture="}, "--picture needs the path of a picture file"},
        {{"--random=yes"}, "--random takes no value"},
        {{"--window-id"}, "--window-id needs a value"},
        {{"--seed", "4294967296", "--snapshot", "a.bmp"},
         "--seed needs a whole number from 0 to 4294967295"},
        {{"--size", "8193x1", "--snapshot", "a.bmp"},
         "--size needs a width and a height from 1 to 8192, written WxH"},
        {{"/s", "--frames", "3"}, "--frames goes only with --snapshot"},
        {{"--root", "/s"}, "--root draws into another program's window and takes no other mode"},
        {{"/c", "--light", "3"},
         "the settings options go only with a saver run (/s, --window, --root, --window-id, "
         "--snapshot)"},
    };
    for (const Case& c : cases) {
        ProgramOptions o;
        std::string english, japanese;
        // The language must be set before each parse, as the message is put together during the
        // call.
        texts::SetLanguage(texts::Language::kEnglish);
        EXPECT_FALSE(ParseProgramOptions(c.args, o, english));
        texts::SetLanguage(texts::Language::kJapanese);
        EXPECT_FALSE(ParseProgramOptions(c.args, o, japanese));
        EXPECT_EQ(english, c.english) << Join(c.args);
        EXPECT_NE(japanese, english) << Join(c.args);
        EXPECT_EQ(japanese.find('\n'), std::string::npos) << japanese;
        // The option at fault is named in Japanese too.
        const std::string named = english.substr(0, english.find(' '));
        // Only messages that open with the option's name are checked this way. "unknown option
        // --bogus" yields "unknown" as its first word and is passed over.
        if (named.rfind("--", 0) == 0) {
            EXPECT_NE(japanese.find(named), std::string::npos) << japanese;
        }
    }

    texts::SetLanguage(texts::Language::kEnglish);
    const std::string english = ProgramUsage();
    texts::SetLanguage(texts::Language::kJapanese);
    const std::string japanese = ProgramUsage();
    EXPECT_EQ(english.rfind("Usage: wavelle [OPTION]... [MODE]\n", 0), 0u);
    EXPECT_NE(english.find("\n  --light N     gloss, 0 to 7 (0: standard)\n"), std::string::npos);
    EXPECT_NE(english.find("\n  --random, --no-random     drops at random points, or not\n"),
              std::string::npos);
    // 42 is the length of this last line with its newline, so the check also proves that nothing
    // follows it. Change the number along with the text.
    EXPECT_EQ(english.substr(english.size() - 42), "  --version     show the version and exit\n");
    EXPECT_EQ(japanese.rfind("使い方: wavelle", 0), 0u);
    // The same lines of options in both, each option where the English has it.
    for (const SettingRow& row : kSettingRows) {
        if (row.option == nullptr) continue;
        // The newline and two spaces require the option to open its own line in the Japanese text,
        // as it does in the English.
        EXPECT_NE(japanese.find(std::string("\n  ") + row.option), std::string::npos) << row.option;
    }
    for (const char* option : {"--window", "--root", "--window-id", "--snapshot", "--help"})
        EXPECT_NE(japanese.find(std::string("\n  ") + option), std::string::npos) << option;
    EXPECT_EQ(japanese.back(), '\n');
}

}  // namespace
