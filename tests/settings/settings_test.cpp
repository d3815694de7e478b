/*
 * Checks how the global SaverSettings record is loaded from and saved to an application profile,
 * and whether the kSettingRows table behind the settings is consistent. The fixture installs an
 * in-memory profile and a fake clock, so a test seeds the profile, calls LoadSettings or
 * SaveSettings, then inspects the record or the writes the profile logged. A save writes the run
 * time only when startTick is non-zero, so tests set startTick and the clock before saving. The
 * table tests need no fixture: they walk the rows and reach the record's fields through the member
 * pointers each row holds.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/memory_profile.h"
#include "platform/clock.h"
#include "platform/profile_store.h"

namespace {

using testing_support::MemoryProfile;

// The names in the order a save must write them, since the log is compared element by element.
// TotalTime is left out because it is written only after a started run.
const std::vector<std::string> kStoredSettings = {
    "wLight",  "wFrameRate", "wSmooth",     "wDecay",  "eBPS",     "eRandom",  "eCenter",
    "eCorner", "bkType",     "bkImagePath", "bkColor", "wQuality", "wMonitors"};

class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<MemoryProfile>();
        // The raw pointer has to be taken before the move, which leaves owned null.
        profile = owned.get();
        plat::SetAppProfile(std::move(owned));
        plat::SetClockForTesting(&clock);
        SaverSettings = SaverSettingsRecord{};
    }
    void TearDown() override {
        plat::SetAppProfile(nullptr);
        plat::SetClockForTesting(nullptr);
        SaverSettings = SaverSettingsRecord{};
    }
    // Borrowed: ownership went to SetAppProfile in SetUp, so a test that replaces the profile must
    // not use this afterwards.
    MemoryProfile* profile = nullptr;
    plat::FakeClock clock{5000};
};

TEST_F(SettingsStore, FirstRunGivesTheDefaultsAndSavingWritesTheStoredSettingsInOrder) {
    SaverSettings.eRandom = 7;  // whatever was in memory is replaced
    LoadSettings();
    EXPECT_EQ(SaverSettings.wLight, 0);
    EXPECT_EQ(SaverSettings.eRandom, 1);
    EXPECT_EQ(SaverSettings.eCenter, 0);
    EXPECT_EQ(SaverSettings.bkType, 0);
    EXPECT_EQ(SaverSettings.bkImagePath, "");
    EXPECT_EQ(SaverSettings.bkColor, 0u);
    EXPECT_EQ(SaverSettings.TotalTime, 0u);
    for (const std::string& s : profile->sections) EXPECT_EQ(s, "Engine20");

    // Emptied so that the second loop sees only the sections used by the save.
    profile->sections.clear();
    SaveSettings();
    // startTick is still 0 here, so TotalTime is not among the writes.
    EXPECT_EQ(profile->writes, kStoredSettings);
    for (const std::string& s : profile->sections) EXPECT_EQ(s, "Engine20");
}

TEST_F(SettingsStore, LoadReadsEveryValueAndSaveWritesItBackUnchanged) {
    const std::map<std::string, std::int32_t> stored = {
        {"wLight", 7},  {"wFrameRate", 4}, {"wSmooth", 3},  {"wDecay", -1},   {"eBPS", 9},
        {"eRandom", 0}, {"eCenter", 1},    {"eCorner", 5},  // all different
        {"bkType", 2},  {"bkColor", -1},   {"wQuality", 1}, {"wMonitors", 2}, {"TotalTime", -2}};
    profile->ints = stored;
    profile->strings["bkImagePath"] = "/pictures/lake.jpg";
    LoadSettings();
    EXPECT_EQ(SaverSettings.wLight, 7);
    EXPECT_EQ(SaverSettings.wDecay, -1);  // corrected by its users, not by the store
    EXPECT_EQ(SaverSettings.eBPS, 9);
    EXPECT_EQ(SaverSettings.eRandom, 0);
    EXPECT_EQ(SaverSettings.bkType, 2);
    EXPECT_EQ(SaverSettings.bkImagePath, "/pictures/lake.jpg");
    // The profile holds signed 32-bit numbers, so a stored -1 comes back as the unsigned colour
    // 0xFFFFFFFF, and the save below must turn it into -1 again.
    EXPECT_EQ(SaverSettings.bkColor, 0xFFFFFFFFu);
    EXPECT_EQ(SaverSettings.TotalTime, 0xFFFFFFFEu);
    EXPECT_EQ(SaverSettings.wQuality, 1);
    EXPECT_EQ(SaverSettings.wMonitors, 2);

    // With the profile emptied, whatever is found after the save must have come from the record.
    profile->ints.clear();
    profile->strings.clear();
    // Zero marks an engine that never started, so the save skips TotalTime and the expected map
    // drops it.
    SaverSettings.startTick = 0;
    SaveSettings();
    auto expected = stored;
    expected.erase("TotalTime");
    EXPECT_EQ(profile->ints, expected);
    EXPECT_EQ(profile->strings["bkImagePath"], "/pictures/lake.jpg");
}

TEST_F(SettingsStore, TotalTimeCountsOnlyAStartedEngineWithUnsignedWrap) {
    struct Case {
        const char* what;
        std::uint32_t total, startTick, now;
        bool written;
        std::uint32_t expected;
    };
    // The new total is total + (now - startTick) modulo 2^32. In the third case 0x100 - 0xFFFFFF00
    // wraps to 0x200; in the fourth 0xFFFFFFF0 + 0x20 wraps to 0x10.
    const Case cases[] = {
        {"engine never started", 777, 0, 90000, false, 777},
        {"one run", 1000, 5000, 65000, true, 61000},
        {"tick count wrapped during the run", 0, 0xFFFFFF00u, 0x100, true, 0x200},
        {"total wraps after 2^32 ms", 0xFFFFFFF0u, 0x10, 0x30, true, 0x10},
        {"saved in the tick it started", 5, 42, 42, true, 5},
    };
    for (const Case& c : cases) {
        // Each case needs an empty profile, because the presence of TotalTime and the number of
        // writes are checked per case.
        SetUp();
        SaverSettings.TotalTime = c.total;
        SaverSettings.startTick = c.startTick;
        clock.Set(c.now);
        SaveSettings();
        EXPECT_EQ(SaverSettings.TotalTime, c.expected) << c.what;
        const bool written = profile->ints.count("TotalTime") != 0;
        EXPECT_EQ(written, c.written) << c.what;
        if (written) {
            EXPECT_EQ(static_cast<std::uint32_t>(profile->ints["TotalTime"]), c.expected) << c.what;
            EXPECT_EQ(profile->writes.back(), "TotalTime") << c.what;
        }
        // 13 writes for the settings alone, 14 when the run time follows them.
        EXPECT_EQ(profile->writes.size(), kStoredSettings.size() + (c.written ? 1 : 0)) << c.what;
    }
}

// The first save adds 4000 - 1000 = 3000 and the second 4500 - 4000 = 500. This works only if
// saving moves startTick up to the current tick; counting from 1000 again would give 3000 + 3500 =
// 6500.
TEST_F(SettingsStore, ASecondSaveInTheSameRunAddsOnlyTheTimeSinceTheFirst) {
    SaverSettings.startTick = 1000;
    clock.Set(4000);
    SaveSettings();
    clock.Set(4500);
    SaveSettings();
    EXPECT_EQ(SaverSettings.TotalTime, 3500u);
    EXPECT_EQ(profile->ints["TotalTime"], 3500);
}

TEST_F(SettingsStore, SettingsForOneRunAreUsedButOnlyTheRunTimeIsWritten) {
    profile->ints = {{"wLight", 9}, {"eRandom", 1}, {"bkColor", 5}, {"TotalTime", 100}};
    SettingsOverrides overrides;
    overrides.Set(&SaverSettingsRecord::wLight, 2);
    overrides.Set(&SaverSettingsRecord::eRandom, 0);
    overrides.Set(&SaverSettingsRecord::bkImagePath, "/tmp/p.gif");
    SetRunOverrides(overrides);
    LoadSettings();
    EXPECT_EQ(SaverSettings.wLight, 2);
    EXPECT_EQ(SaverSettings.eRandom, 0);
    EXPECT_EQ(SaverSettings.bkImagePath, "/tmp/p.gif");
    EXPECT_EQ(SaverSettings.bkColor, 5u);  // not given: as stored

    SaverSettings.wDecay = 0;  // a correction by the engine is not stored either
    SaverSettings.startTick = 1000;
    clock.Set(3000);
    SaveSettings();
    // The overrides live outside the fixture and TearDown does not clear them, so without this
    // call they would carry over into later tests.
    SetRunOverrides(SettingsOverrides());
    EXPECT_EQ(profile->writes, std::vector<std::string>{"TotalTime"});
    // The 100 stored at the start plus 3000 - 1000 for this run.
    EXPECT_EQ(profile->ints["TotalTime"], 2100);
    EXPECT_EQ(profile->ints["wLight"], 9);
    EXPECT_EQ(profile->ints["eRandom"], 1);
    // Looked up with count because operator[] would insert the missing key.
    EXPECT_EQ(profile->strings.count("bkImagePath"), 0u);

    // Without them a run stores everything again.
    profile->writes.clear();
    // startTick is still non-zero, so TotalTime is written again on top of the 13 settings, even
    // though no time has passed.
    SaveSettings();
    EXPECT_EQ(profile->writes.size(), kStoredSettings.size() + 1);
}

// With the clock at 5000 and startTick at 100, a counted run would add 4900; the total staying 0
// shows that SaveSettings leaves even the record alone when there is no profile.
TEST_F(SettingsStore, WithoutAProfileLoadAndSaveChangeNothing) {
    plat::SetAppProfile(nullptr);
    SaverSettings.wLight = 3;
    SaverSettings.startTick = 100;
    LoadSettings();
    SaveSettings();
    EXPECT_EQ(SaverSettings.wLight, 3);
    EXPECT_EQ(SaverSettings.TotalTime, 0u);
}

TEST(SettingsTable, EveryRowIsWhole) {
    std::set<std::string> names;
    std::set<std::string> options;
    const SaverSettingsRecord defaults;
    for (const SettingRow& row : kSettingRows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(names.insert(row.name).second) << "stored twice";
        // A row names its field through exactly one of three member pointers. The check is an
        // ASSERT because the switch below relies on it.
        const int fields = (row.number != nullptr) + (row.text != nullptr) + (row.bits != nullptr);
        ASSERT_EQ(fields, 1);
        switch (row.kind) {
            case SettingKind::kChoice:
            case SettingKind::kFlag:
                // Must stop the test on failure, as the next lines dereference the pointer.
                ASSERT_NE(row.number, nullptr);
                EXPECT_LE(row.lo, row.hi);
                EXPECT_GE(defaults.*row.number, row.lo);
                EXPECT_LE(defaults.*row.number, row.hi);
                break;
            case SettingKind::kText:
                EXPECT_NE(row.text, nullptr);
                EXPECT_NE(row.needs, texts::kNoText);
                break;
            case SettingKind::kColour:
                EXPECT_NE(row.bits, nullptr);
                EXPECT_NE(row.needs, texts::kNoText);
                break;
            case SettingKind::kCounter:
                EXPECT_NE(row.bits, nullptr);
                EXPECT_EQ(row.option, nullptr);
                break;
        }
        if (row.option != nullptr) {
            // rfind with position 0 can match only at the start, so this is a prefix test.
            EXPECT_EQ(std::string(row.option).rfind("--", 0), 0u);
            EXPECT_TRUE(options.insert(row.option).second) << "option used twice";
            EXPECT_NE(row.help, texts::kNoText);
        }
    }
    // startTick belongs to the current run and has no row, so it is neither stored nor offered as
    // an option.
    EXPECT_EQ(SettingRowOf(&SaverSettingsRecord::startTick), nullptr);
}

// An outside value does not move to the nearest bound: a choice holding hi + 1 becomes the
// default, not hi. ClampedChoice must agree with ClampSetting for every value tried, flags
// included.
TEST(SettingsTable, ClampingPutsAChoiceOutsideItsRangeBackToItsDefault) {
    for (const SettingRow& row : kSettingRows) {
        // Text, colour and counter rows have no number to clamp; the end of the test covers text
        // and colour.
        if (row.number == nullptr) continue;
        SCOPED_TRACE(row.name);
        const std::int32_t standard = SaverSettingsRecord{}.*row.number;
        const bool choice = row.kind == SettingKind::kChoice;
        for (const std::int32_t v :
             {row.lo, row.hi, row.lo - 1, row.hi + 1, INT32_MIN, INT32_MAX}) {
            const bool inside = v >= row.lo && v <= row.hi;
            SaverSettingsRecord s;
            s.*row.number = v;
            ClampSetting(row, s);
            // A flag is left as stored: any non-zero value is on.
            EXPECT_EQ(s.*row.number, inside || !choice ? v : standard) << v;
            EXPECT_EQ(ClampedChoice(row, v), s.*row.number) << v;
        }
    }
    SaverSettingsRecord s;
    s.bkColor = 0xFFFFFFFFu;
    s.bkImagePath = "kept";
    // Running every row over one record shows that no row's clamping touches the colour or the
    // path.
    for (const SettingRow& row : kSettingRows) ClampSetting(row, s);
    EXPECT_EQ(s.bkColor, 0xFFFFFFFFu);
    EXPECT_EQ(s.bkImagePath, "kept");
}

}  // namespace
