// The saver's settings record and its load and save over the application's profile store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Every stored setting, plus the engine's start tick. Field names are the stored value names.
struct SaverSettingsRecord {
    std::int32_t wLight = 0;      // gloss choice, 0..7
    std::int32_t wFrameRate = 0;  // speed choice, 0..4
    std::int32_t wSmooth = 0;     // smoothness choice, 0..4
    std::int32_t wDecay = 0;      // force choice, 0..4
    std::int32_t eBPS = 0;        // drop count choice, 0..4
    std::int32_t eRandom = 1;     // drops at random points
    std::int32_t eCenter = 0;     // drops at the centre
    std::int32_t eCorner = 0;     // drops at the four corners
    std::int32_t bkType = 0;      // 0 picture 140, 1 picture 141, 2 user's picture, 3 colour
    std::string bkImagePath;      // the user's picture file
    std::uint32_t bkColor = 0;    // 0x00BBGGRR
    std::uint32_t TotalTime = 0;  // ms the water has been shown, over all runs
    std::uint32_t startTick = 0;  // not stored: tick count when the engine started, 0 if not
};

// The one settings record of the process.
extern SaverSettingsRecord SaverSettings;

// The section of the profile that holds the settings.
inline constexpr const char* kSettingsSection = "Engine20";

// Reads the twelve stored values, each with its default, from the application's profile.
void LoadSettings();
// Writes the eleven settings and accounts the run time into "TotalTime", all in one save.
// False when the store could not keep them (the store reports why where it can).
bool SaveSettings();

// Settings given for one run only (the Linux program's options). LoadSettings lays them over the
// stored values; while any is given, SaveSettings writes nothing but the run time, so the stored
// settings stay as they were.
struct SettingsOverrides {
    std::optional<std::int32_t> wLight, wFrameRate, wSmooth, wDecay, eBPS;
    std::optional<std::int32_t> eRandom, eCenter, eCorner, bkType;
    std::optional<std::string> bkImagePath;
    std::optional<std::uint32_t> bkColor;

    bool Any() const;
    void ApplyTo(SaverSettingsRecord& s) const;
};

// The overrides of this process's run; none at the start.
void SetRunOverrides(const SettingsOverrides& overrides);
const SettingsOverrides& RunOverrides();
