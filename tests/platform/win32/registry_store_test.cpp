// The registry store of Windows (platform/win32/registry_store.cpp) under the settings: the
// values a save writes, and what values of the wrong type, size or termination read as.
#include "platform/win32/windows_api.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/profile_store.h"
#include "settings/settings.h"

namespace {

// The tests keep to a company name of their own and remove its key before and after.
constexpr const char* kCompany = "OrvantaTest";
// The key below HKEY_CURRENT_USER where the store opened for kCompany and "Wavelle" keeps its
// section "Engine20". The raw helpers below go to it directly, so a test can check the store
// against what the registry really holds.
constexpr const char* kSectionKey = "Software\\OrvantaTest\\Wavelle\\Engine20";

// Removes a key and everything below it, depth first, because RegDeleteKeyA refuses a key that
// still has subkeys. A key that does not exist is left at that, so the call also suits a first
// run.
void DeleteKeyTree(HKEY parent, const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(parent, name, 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS) return;
    char child[256];
    for (;;) {
        // RegEnumKeyExA overwrites the length with that of the name found, so it is set to the
        // full buffer again on each pass.
        DWORD length = sizeof child;
        // Index 0 each time: the child found is deleted before the next pass, which moves the
        // following one to the front. Counting up would skip every second child.
        if (RegEnumKeyExA(key, 0, child, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        DeleteKeyTree(key, child);
    }
    // Closed before the deletion, since a deleted key lingers until its last handle is closed.
    RegCloseKey(key);
    RegDeleteKeyA(parent, name);
}

struct RawValue {
    bool exists = false;
    DWORD type = 0;
    std::vector<BYTE> data;
};

// Reads a value with its type and size as the registry reports them, without the store's defaults.
// A missing key or value leaves `exists` false. For REG_SZ the A function converts the stored
// UTF-16 to the ANSI code page, so `data` is then ANSI text.
RawValue QueryRaw(const char* name) {
    RawValue v;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSectionKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return v;
    DWORD size = 0;
    // The first call passes no buffer and gets only type and size; the second fetches the data.
    if (RegQueryValueExA(key, name, nullptr, &v.type, nullptr, &size) == ERROR_SUCCESS) {
        v.data.resize(size);
        v.exists =
            RegQueryValueExA(key, name, nullptr, &v.type, v.data.data(), &size) == ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return v;
}

// Writes a value past the store, with whatever type and size the test wants, and creates the
// section key if needed. A failed ASSERT here leaves only this helper, not the test that called
// it.
void SetRaw(const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kSectionKey, 0, nullptr, 0, KEY_WRITE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

class RegistryProfile : public ::testing::Test {
protected:
    // The settings record, the clock and the profile are globals, so each test starts with an
    // empty key, default settings and a clock of its own at 1000.
    void SetUp() override {
        DeleteKeyTree(HKEY_CURRENT_USER, "Software\\OrvantaTest");
        SaverSettings = SaverSettingsRecord{};
        plat::SetClockForTesting(&clock);
        plat::SetAppProfile(plat::OpenUserProfile(kCompany, "Wavelle"));
    }
    void TearDown() override {
        // The profile and the clock are detached first: `clock` is a member and dies with the
        // fixture.
        plat::SetAppProfile(nullptr);
        plat::SetClockForTesting(nullptr);
        SaverSettings = SaverSettingsRecord{};
        DeleteKeyTree(HKEY_CURRENT_USER, "Software\\OrvantaTest");
    }
    plat::FakeClock clock{1000};
};

// The values a save must write even when the engine never ran. TotalTime is not among them; the
// first test expects it to be absent.
const char* const kStoredSettings[] = {"wLight",  "wFrameRate", "wSmooth",  "wDecay", "eBPS",
                                       "eRandom", "eCenter",    "eCorner",  "bkType", "bkImagePath",
                                       "bkColor", "wQuality",   "wMonitors"};

TEST_F(RegistryProfile, FirstRunThenConfigurationSaveCreatesTheStoredSettings) {
    LoadSettings();
    EXPECT_EQ(SaverSettings.eRandom, 1);
    EXPECT_EQ(SaverSettings.bkType, 0);
    EXPECT_EQ(SaverSettings.bkImagePath, "");
    EXPECT_EQ(SaverSettings.TotalTime, 0u);

    SaveSettings();  // the engine never started
    for (const char* name : kStoredSettings) {
        const RawValue v = QueryRaw(name);
        ASSERT_TRUE(v.exists) << name;
        const bool isPath = std::string(name) == "bkImagePath";
        EXPECT_EQ(v.type, isPath ? DWORD{REG_SZ} : DWORD{REG_DWORD}) << name;
        if (!isPath) {
            EXPECT_EQ(v.data.size(), 4u) << name;
        }
    }
    EXPECT_FALSE(QueryRaw("TotalTime").exists);
}

TEST_F(RegistryProfile, SettingsRoundTripAndTotalTimeAccumulates) {
    // Little-endian bytes of 0xFFFFFFF0, 16 short of wrapping, so the addition below overflows 32
    // bits.
    SetRaw("TotalTime", REG_DWORD, "\xF0\xFF\xFF\xFF", 4);
    LoadSettings();
    EXPECT_EQ(SaverSettings.TotalTime, 0xFFFFFFF0u);

    SaverSettingsRecord& s = SaverSettings;
    s.wLight = 7;
    // A negative number has to survive being stored as an unsigned REG_DWORD.
    s.wDecay = -1;
    s.eCenter = 1;
    s.bkType = 2;
    // More than 100 KB of path, so that a fixed-size buffer on the way out or back would show.
    s.bkImagePath = "C:\\Pictures\\" + std::string(100 * 1024, 'p') + ".jpg";
    s.bkColor = 0x00FF8040u;
    s.startTick = 0xFFFFFF00u;
    clock.Set(0x20);  // wrapped during the run: 0x120 ms
    SaveSettings();
    // The run lasted 0x20 - 0xFFFFFF00 = 0x120 modulo 2^32, and 0xFFFFFFF0 + 0x120 wraps to 0x110.
    EXPECT_EQ(s.TotalTime, 0x110u);

    // `s` refers to the global record, so a copy is needed before the reset. The checks after
    // loading then read the new values through `s`.
    const SaverSettingsRecord saved = s;
    SaverSettings = SaverSettingsRecord{};
    plat::SetAppProfile(plat::OpenUserProfile(kCompany, "Wavelle"));
    LoadSettings();
    EXPECT_EQ(s.wLight, 7);
    EXPECT_EQ(s.wDecay, -1);
    EXPECT_EQ(s.eCenter, 1);
    EXPECT_EQ(s.eRandom, 1);
    EXPECT_EQ(s.bkType, 2);
    EXPECT_EQ(s.bkImagePath, saved.bkImagePath);
    EXPECT_EQ(s.bkColor, 0x00FF8040u);
    EXPECT_EQ(s.TotalTime, 0x110u);
}

TEST_F(RegistryProfile, ValuesOfTheWrongTypeOrSizeGiveTheDefault) {
    SetRaw("wLight", REG_SZ, "5", 2);
    SetRaw("eBPS", REG_BINARY, "\x03\x00", 2);
    SetRaw("bkType", REG_BINARY, "\x02\x00\x00\x00\x00\x00\x00\x00", 8);
    // The control: right type and size, and a 0 that differs from the default of 1, so a stored
    // zero must not pass for a missing value.
    SetRaw("eRandom", REG_DWORD, "\x00\x00\x00\x00", 4);
    const DWORD number = 7;
    SetRaw("bkImagePath", REG_DWORD, &number, 4);
    LoadSettings();
    EXPECT_EQ(SaverSettings.wLight, 0);
    EXPECT_EQ(SaverSettings.eBPS, 0);
    EXPECT_EQ(SaverSettings.bkType, 0);
    EXPECT_EQ(SaverSettings.eRandom, 0);
    EXPECT_EQ(SaverSettings.bkImagePath, "");
}

TEST_F(RegistryProfile, StringsAreReadSafelyWhateverTheirTermination) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string expected;
    };
    // The byte counts are passed on as they are: 8 bytes without a NUL, then 13 (8 of path, the
    // NUL, 4 of junk), then none. The explicit 13 keeps std::string from stopping at the NUL. The
    // empty value exists, so it reads as "" and not as the default.
    const Case cases[] = {
        {"no terminating NUL", "C:\\a.bmp", "C:\\a.bmp"},
        {"ends at the first NUL", std::string("C:\\b.gif\0junk", 13), "C:\\b.gif"},
        {"empty", "", ""},
    };
    auto store = plat::OpenUserProfile(kCompany, "Wavelle");
    for (const Case& c : cases) {
        SetRaw("bkImagePath", REG_SZ, c.bytes.data(), static_cast<DWORD>(c.bytes.size()));
        EXPECT_EQ(store->GetString("Engine20", "bkImagePath", "default"), c.expected) << c.what;
    }
    EXPECT_EQ(store->GetString("Engine20", "missing", "default"), "default");
}

// Strings are UTF-8 in the program and UTF-16 in the registry, so a path in any script
// round-trips; a path written by an ANSI writer reads the same, and an ANSI reader of a stored
// path that has an ANSI form gets that form.
TEST_F(RegistryProfile, PathsOfAnyScriptRoundTripAndAnsiWritersAndReadersStillAgree) {
    auto store = plat::OpenUserProfile(kCompany, "Wavelle");
    const char* const paths[] = {
        "C:\\Εικόνες\\θάλασσα.jpg", "C:\\图片\\海景 1.bmp",
        "C:\\mixed Ωμέγα 图 \xF0\x9F\x8C\x8A.gif",  // and one beyond the 16-bit plane
    };
    for (const char* path : paths) {
        ASSERT_TRUE(store->WriteString("Engine20", "bkImagePath", path)) << path;
        EXPECT_EQ(store->GetString("Engine20", "bkImagePath", ""), path);
        wchar_t wide[64] = {};
        ASSERT_GT(MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, 64), 0);
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kSectionKey, 0, KEY_READ, &key), ERROR_SUCCESS);
        wchar_t stored[64] = {};
        DWORD type = 0, size = sizeof stored;
        // The W function returns the stored UTF-16 unconverted; `size` counts bytes, not
        // characters.
        EXPECT_EQ(RegQueryValueExW(key, L"bkImagePath", nullptr, &type,
                                   reinterpret_cast<BYTE*>(stored), &size),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        EXPECT_EQ(type, DWORD{REG_SZ});
        EXPECT_EQ(std::wstring(stored), std::wstring(wide)) << path;
    }

    const wchar_t* const cafe = L"C:\\Caf\u00E9\\a.bmp";
    char ansi[32] = {};
    BOOL lossy = FALSE;
    // `lossy` becomes TRUE if the code page lacks a character and a substitute is used, which
    // would make the comparisons below meaningless.
    ASSERT_GT(WideCharToMultiByte(CP_ACP, 0, cafe, -1, ansi, sizeof ansi, nullptr, &lossy), 0);
    ASSERT_FALSE(lossy) << "the ANSI code page has no \u00E9";
    SetRaw("bkImagePath", REG_SZ, ansi, static_cast<DWORD>(std::strlen(ansi) + 1));
    EXPECT_EQ(store->GetString("Engine20", "bkImagePath", ""), "C:\\Caf\xC3\xA9\\a.bmp");
    ASSERT_TRUE(store->WriteString("Engine20", "bkImagePath", "C:\\Caf\xC3\xA9\\b.bmp"));
    // The fifth character from the end is the "a" of "a.bmp", so `ansi` becomes the ANSI form of
    // the path just written.
    ansi[std::strlen(ansi) - 5] = 'b';
    const RawValue v = QueryRaw("bkImagePath");
    ASSERT_TRUE(v.exists);
    EXPECT_STREQ(reinterpret_cast<const char*>(v.data.data()), ansi);
}

// Text that is not UTF-8 is not stored as something else: the write fails and the value stays.
TEST_F(RegistryProfile, AStringThatIsNotUtf8IsRefusedAndTheStoredOneKept) {
    auto store = plat::OpenUserProfile(kCompany, "Wavelle");
    ASSERT_TRUE(store->WriteString("Engine20", "bkImagePath", "C:\\kept.bmp"));
    // Two lead bytes without a continuation byte after them, then the three-byte form of the
    // surrogate U+D800, which UTF-8 does not allow.
    for (const char* bad : {"C:\\\xCE.bmp", "C:\\\xC3(.bmp", "C:\\\xED\xA0\x80.bmp"}) {
        EXPECT_FALSE(store->WriteString("Engine20", "bkImagePath", bad));
        EXPECT_EQ(store->GetString("Engine20", "bkImagePath", ""), "C:\\kept.bmp");
    }
}

}  // namespace
