// The INI file store of Linux (platform/posix/ini_store.cpp) under the settings: where the file
// is, what a save writes, how values read back, and what a damaged file or folder gives.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/native/scoped_env.h"
#include "platform/clock.h"
#include "platform/profile_store.h"
#include "settings/settings.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// The keys of [Engine20] in the order they stand in the file.
std::vector<std::string> KeysInFile(const std::string& text) {
    std::vector<std::string> keys;
    std::istringstream in(text);
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            inSection = line.rfind("[Engine20]", 0) == 0;
        } else if (inSection && line.find('=') != std::string::npos) {
            keys.push_back(line.substr(0, line.find('=')));
        }
    }
    return keys;
}

class IniProfile : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/wavelle-ini-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home = pattern;
        savedHome.emplace("HOME", home.c_str());
        savedXdg.emplace("XDG_CONFIG_HOME", nullptr);
        iniPath = home / ".config" / "Orvanta" / "Wavelle.ini";
        SaverSettings = SaverSettingsRecord{};
        plat::SetClockForTesting(&clock);
    }
    void TearDown() override {
        plat::SetAppProfile(nullptr);
        plat::SetClockForTesting(nullptr);
        SaverSettings = SaverSettingsRecord{};
        std::error_code ec;
        fs::remove_all(home, ec);
    }
    static void UseAppProfile() {
        plat::SetAppProfile(plat::OpenUserProfile("Orvanta", "Wavelle"));
    }

    std::optional<testenv::ScopedEnv> savedHome;
    std::optional<testenv::ScopedEnv> savedXdg;
    fs::path home;
    fs::path iniPath;
    plat::FakeClock clock{1000};
};

const std::vector<std::string> kStoredSettings = {
    "wLight",  "wFrameRate", "wSmooth",     "wDecay",  "eBPS",     "eRandom",  "eCenter",
    "eCorner", "bkType",     "bkImagePath", "bkColor", "wQuality", "wMonitors"};

TEST_F(IniProfile, FirstRunThenSaveCreatesTheFileWithTheStoredSettingsInOrder) {
    UseAppProfile();
    LoadSettings();
    EXPECT_EQ(SaverSettings.eRandom, 1);
    EXPECT_EQ(SaverSettings.bkType, 0);
    EXPECT_EQ(SaverSettings.TotalTime, 0u);
    EXPECT_FALSE(fs::exists(iniPath));  // reading creates nothing

    SaveSettings();  // a configuration run: the engine never started
    ASSERT_TRUE(fs::exists(iniPath));
    const std::string text = ReadFile(iniPath);
    EXPECT_EQ(KeysInFile(text), kStoredSettings);
    EXPECT_EQ(text.find("TotalTime"), std::string::npos);
    EXPECT_NE(text.find("eRandom=1\n"), std::string::npos);
    // Nothing but the file is left in its directory.
    EXPECT_EQ(
        std::distance(fs::directory_iterator(iniPath.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(IniProfile, SettingsRoundTripThroughTheFile) {
    UseAppProfile();
    SaverSettingsRecord& s = SaverSettings;
    s.wLight = 7;
    s.wFrameRate = 4;
    s.wSmooth = 2;
    s.wDecay = -1;
    s.eBPS = 3;
    s.eRandom = 0;
    s.eCenter = 1;
    s.eCorner = 1;
    s.bkType = 2;
    s.bkImagePath = " /home/u/My Pictures/\"lake\" =1.jpg ";
    s.bkColor = 0xFFFFFFFFu;
    s.TotalTime = 0x7FFFFFFFu;
    s.startTick = 0xFFFFFFF0u;
    clock.Set(0x20);  // the tick count wrapped during the run
    SaveSettings();
    EXPECT_EQ(s.TotalTime, 0x8000002Fu);

    const SaverSettingsRecord saved = s;
    SaverSettings = SaverSettingsRecord{};
    UseAppProfile();
    LoadSettings();
    EXPECT_EQ(s.wLight, saved.wLight);
    EXPECT_EQ(s.wFrameRate, saved.wFrameRate);
    EXPECT_EQ(s.wSmooth, saved.wSmooth);
    EXPECT_EQ(s.wDecay, saved.wDecay);
    EXPECT_EQ(s.eBPS, saved.eBPS);
    EXPECT_EQ(s.eRandom, saved.eRandom);
    EXPECT_EQ(s.eCenter, saved.eCenter);
    EXPECT_EQ(s.eCorner, saved.eCorner);
    EXPECT_EQ(s.bkType, saved.bkType);
    EXPECT_EQ(s.bkImagePath, saved.bkImagePath);
    EXPECT_EQ(s.bkColor, saved.bkColor);
    EXPECT_EQ(s.TotalTime, saved.TotalTime);
}

TEST_F(IniProfile, ConfigurationRunKeepsTheStoredTotalTime) {
    WriteFile(iniPath, "[Engine20]\nTotalTime=123456\nwLight=2\n");
    UseAppProfile();
    LoadSettings();
    EXPECT_EQ(SaverSettings.TotalTime, 123456u);
    SaverSettings.wLight = 5;
    SaveSettings();
    const std::string text = ReadFile(iniPath);
    EXPECT_NE(text.find("TotalTime=123456\n"), std::string::npos);
    EXPECT_NE(text.find("wLight=5\n"), std::string::npos);
    EXPECT_EQ(text.find("wLight=2"), std::string::npos);
}

TEST_F(IniProfile, ConfigDirectoryComesFromAnAbsoluteXdgConfigHomeOnly) {
    struct Case {
        std::string xdg;  // relative to the temporary home when it starts with '/'
        fs::path expected;
    };
    const Case cases[] = {
        {"/xdg", home / "xdg" / "Orvanta" / "Wavelle.ini"},
        {"relative/dir", home / ".config" / "Orvanta" / "Wavelle.ini"},
        {"", home / ".config" / "Orvanta" / "Wavelle.ini"},
    };
    for (const Case& c : cases) {
        const std::string xdg = c.xdg.empty() || c.xdg[0] != '/' ? c.xdg : home.string() + c.xdg;
        setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
        EXPECT_TRUE(plat::OpenUserProfile("Orvanta", "Wavelle")->WriteInt("Engine20", "k", 1));
        EXPECT_TRUE(fs::exists(c.expected)) << c.xdg;
        fs::remove(c.expected);
    }
}

// A relative $HOME is ignored like a relative $XDG_CONFIG_HOME (the folder would depend on the
// current directory): the settings come from the home of the user's account instead. Only read
// here, so that the account's own settings stay untouched.
TEST_F(IniProfile, ARelativeHomeIsIgnored) {
    const fs::path here = fs::current_path();
    WriteFile(home / "rel" / ".config" / "Orvanta" / "Wavelle.ini", "[Engine20]\nprobe_h=5\n");
    WriteFile(home / "xdg" / "Orvanta" / "Wavelle.ini", "[Engine20]\nprobe_h=6\n");
    fs::current_path(home);
    for (const char* xdg : {"", "xdg"}) {
        setenv("HOME", "rel", 1);
        setenv("XDG_CONFIG_HOME", xdg, 1);
        EXPECT_EQ(plat::OpenUserProfile("Orvanta", "Wavelle")->GetInt("Engine20", "probe_h", -1),
                  -1)
            << "XDG_CONFIG_HOME='" << xdg << "'";
    }
    fs::current_path(here);
}

TEST_F(IniProfile, IntegersMustBeWholeDecimal32BitNumbers) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    const Case cases[] = {
        {"42", 42},
        {"  -7\t", -7},
        {"0", 0},
        {"-2147483648", INT_MIN},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MIN},  // unsigned text of the same 32 bits
        {"4294967295", -1},
        {"4294967296", 99},
        {"-2147483649", 99},
        {"99999999999999999999999", 99},
        {"12abc", 99},
        {"+5", 99},
        {"0x10", 99},
        {"1 2", 99},
        {"-", 99},
        {"", 99},
        {"abc", 99},
    };
    std::string file = "[Engine20]\n";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        file += "v" + std::to_string(i) + "=" + cases[i].text + "\n";
    }
    WriteFile(iniPath, file);
    auto store = plat::OpenUserProfile("Orvanta", "Wavelle");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(store->GetInt("Engine20", ("v" + std::to_string(i)).c_str(), 99), cases[i].value)
            << "\"" << cases[i].text << "\"";
    }
    EXPECT_EQ(store->GetInt("Engine20", "missing", 99), 99);
    EXPECT_EQ(store->GetInt("Other", "v0", 99), 99);
}

// Section and key names match whatever their case and the blanks around them; lines starting
// with ';' or '#' are comments; a name must match whole. A key is read from the first section
// of its name that holds it.
TEST_F(IniProfile, SectionAndKeyNamesMatchAsTheReaderPromises) {
    struct Case {
        const char* file;
        std::int32_t value;  // wLight of Engine20, 99 when not found
    };
    const Case cases[] = {
        {"[Engine20]\nwLight=3\n", 3},
        {"[engine20]\nWLIGHT=3\n", 3},
        {"[ENGINE20]\nwlight=3\n", 3},
        {"[  Engine20\t]\n  wLight \t= 3\n", 3},
        {"  [Engine20]  \r\n\twLight=3\r\n", 3},
        {"[Engine20]\n;wLight=3\n", 99},
        {"[Engine20]\n# wLight=3\n", 99},
        {"[Engine20]\nwLightX=3\nxwLight=4\nw Light=5\n", 99},
        {"[Engine2]\nwLight=3\n[Engine200]\nwLight=4\n[Engine 20]\nwLight=5\n", 99},
        {"[Other]\nwLight=4\n[Engine20]\n[Other]\nwLight=5\n", 99},
        {"[Engine20]\n[Other]\n[engine20]\nwLight=6\n[Engine20]\nwLight=7\n", 6},
    };
    for (const Case& c : cases) {
        WriteFile(iniPath, c.file);
        EXPECT_EQ(plat::OpenUserProfile("Orvanta", "Wavelle")->GetInt("Engine20", "wLight", 99),
                  c.value)
            << c.file;
    }
}

// A new key goes after the last key of the first section of its name, before the comments and
// blank lines that follow it; a key already there is replaced where it stands, whatever the case
// and blanks of its name.
TEST_F(IniProfile, WritesPutAKeyWhereItBelongs) {
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"[Engine20]\na=1\n# a=note\n; b=note\n\n[Other]\nb=2\n",
         "[Engine20]\na=1\nwLight=5\n# a=note\n; b=note\n\n[Other]\nb=2\n"},
        {"[Engine20]\na=1\n[Other]\nb=2\n[Engine20]\n",
         "[Engine20]\na=1\nwLight=5\n[Other]\nb=2\n[Engine20]\n"},
        {"[ENGINE20]\n  WLIGHT = 2\nz=1\n", "[ENGINE20]\nwLight=5\nz=1\n"},
        {"[Engine20]\r\na=1\r\n", "[Engine20]\r\na=1\r\nwLight=5\r\n"},
        {"[Engine20]\r\nwLight=1\r\nb=2\r\n", "[Engine20]\r\nwLight=5\r\nb=2\r\n"},
        {"[Other]\r\nb=2\r\n", "[Other]\r\nb=2\r\n[Engine20]\r\nwLight=5\r\n"},
    };
    for (const Case& c : cases) {
        WriteFile(iniPath, c.before);
        EXPECT_TRUE(plat::OpenUserProfile("Orvanta", "Wavelle")->WriteInt("Engine20", "wLight", 5));
        EXPECT_EQ(ReadFile(iniPath), c.after) << c.before;
    }
}

// A section or key name that the file could not hold as it is (empty, with blanks around it, or
// with a character that ends or comments out a name) is refused, and the file stays as it was.
TEST_F(IniProfile, NamesTheFileCannotHoldAreRefused) {
    const std::string before = "[Engine20]\na=1\n";
    WriteFile(iniPath, before);
    auto store = plat::OpenUserProfile("Orvanta", "Wavelle");
    const std::vector<std::string> bad = {"",   " k", "k ",  "k\t", "a=b",  "[k",  "k]",
                                          ";k", "#k", "k#x", "k;x", "k\rx", "k\nx"};
    for (const std::string& name : bad) {
        EXPECT_FALSE(store->WriteInt("Engine20", name.c_str(), 1)) << "key '" << name << "'";
        EXPECT_FALSE(store->WriteInt(name.c_str(), "k", 1)) << "section '" << name << "'";
        EXPECT_FALSE(store->WriteString("Engine20", name.c_str(), "v")) << "key '" << name << "'";
    }
    EXPECT_EQ(ReadFile(iniPath), before);
    EXPECT_TRUE(store->WriteInt("Engine20", "k.x-1_Y", 1));  // anything else is a name
}

// Quotes are the writer's marks for values that need them; a value written by hand may use them
// too, also for the empty text.
TEST_F(IniProfile, QuotedValuesReadAsTheirText) {
    WriteFile(iniPath, "[Engine20]\na=\"\"\nb=\"x y\"\nc=\"\nd=\"\\tq\\\"\"\ne=  \"\"  \n");
    auto store = plat::OpenUserProfile("Orvanta", "Wavelle");
    EXPECT_EQ(store->GetString("Engine20", "a", "default"), "");
    EXPECT_EQ(store->GetString("Engine20", "b", "default"), "x y");
    EXPECT_EQ(store->GetString("Engine20", "c", "default"), "\"");
    EXPECT_EQ(store->GetString("Engine20", "d", "default"), "\tq\"");
    EXPECT_EQ(store->GetString("Engine20", "e", "default"), "");
}

// Updates nest: only the outermost commit stores, once, everything written inside.
TEST_F(IniProfile, NestedUpdatesAreStoredByTheOutermostCommit) {
    auto store = plat::OpenUserProfile("Orvanta", "Wavelle");
    store->BeginUpdate();
    store->BeginUpdate();
    EXPECT_TRUE(store->WriteInt("Engine20", "a", 1));
    EXPECT_TRUE(store->CommitUpdate());
    EXPECT_FALSE(fs::exists(iniPath));
    EXPECT_TRUE(store->WriteInt("Engine20", "b", 2));
    EXPECT_TRUE(store->CommitUpdate());
    EXPECT_EQ(ReadFile(iniPath), "[Engine20]\na=1\nb=2\n");
    EXPECT_FALSE(store->CommitUpdate());  // no update is open
}

TEST_F(IniProfile, StringsReadBackExactlyAsWritten) {
    const std::string values[] = {"",
                                  "plain/path.bmp",
                                  " leading",
                                  "trailing\t",
                                  "\"quoted\"",
                                  "two\nlines",
                                  "cr\r\nlf",
                                  "back\\slash\\",
                                  "a=b;c#d",
                                  "日本語の絵.jpg",
                                  "[Engine20]\nbkType=3"};
    auto store = plat::OpenUserProfile("Orvanta", "Wavelle");
    for (const std::string& v : values) {
        ASSERT_TRUE(store->WriteString("Engine20", "bkImagePath", v));
        EXPECT_EQ(store->GetString("Engine20", "bkImagePath", "default"), v);
        EXPECT_EQ(store->GetInt("Engine20", "bkType", -5), -5);  // no line was injected
    }
}

TEST_F(IniProfile, JunkFileLoadsWithoutHarmAndSavingKeepsForeignLines) {
    const std::string longPath = "/" + std::string(100 * 1024, 'p') + ".bmp";
    std::string junk =
        "\x7F"
        "ELF\x01\x02\x00\x00garbage\xFF\xFE\r\n";
    junk += "[Other]\r\nwLight=6\r\nkeepme=yes\r\n";
    junk += "[Engine20]\r\n";
    junk += "wLight=seven\r\n";
    junk += "wFrameRate=3\r\n";
    junk += "eRandom\r\n";  // no value at all
    junk +=
        "wSmooth=2\x00"
        "9\r\n";
    junk += std::string("\x00\x00\x00", 3) + "\r\n";
    junk += "bkImagePath=" + longPath + "\r\n";
    junk += "bkColor=-16777216\r\n";
    junk += std::string(5000, '\xAA') + "\r\n";
    junk += "[broken\r\n=novalue\r\n";
    WriteFile(iniPath, junk);

    UseAppProfile();
    LoadSettings();
    const SaverSettingsRecord& s = SaverSettings;
    EXPECT_EQ(s.wLight, 0);
    EXPECT_EQ(s.wFrameRate, 3);
    EXPECT_EQ(s.eRandom, 1);
    EXPECT_EQ(s.wSmooth, 0);
    EXPECT_EQ(s.bkImagePath, longPath);
    EXPECT_EQ(s.bkColor, 0xFF000000u);

    SaverSettings.wLight = 4;
    SaverSettings.startTick = 500;
    clock.Set(1500);
    SaveSettings();
    const std::string text = ReadFile(iniPath);
    EXPECT_NE(text.find("[Other]\r\nwLight=6\r\nkeepme=yes\r\n"), std::string::npos);
    EXPECT_NE(text.find("wLight=4\r\n"), std::string::npos);
    EXPECT_NE(text.find(std::string(5000, '\xAA')), std::string::npos);

    SaverSettings = SaverSettingsRecord{};
    LoadSettings();
    EXPECT_EQ(s.wLight, 4);
    EXPECT_EQ(s.wFrameRate, 3);
    EXPECT_EQ(s.bkImagePath, longPath);
    EXPECT_EQ(s.TotalTime, 1000u);
}

TEST_F(IniProfile, UnusableConfigDirectoryGivesDefaultsAndFailedWrites) {
    WriteFile(home / ".config" / "Orvanta", "a file where the directory should be");
    auto store = plat::OpenUserProfile("Orvanta", "Wavelle");
    EXPECT_FALSE(store->WriteInt("Engine20", "wLight", 3));
    EXPECT_FALSE(store->WriteString("Engine20", "bkImagePath", "x"));
    EXPECT_EQ(store->GetInt("Engine20", "wLight", 9), 9);
    EXPECT_EQ(store->GetString("Engine20", "bkImagePath", "d"), "d");
}

}  // namespace
