// The saver's settings: the record, the one table that describes every stored value (its name,
// kind, range, the option that sets it for one run and that option's help), and the load and
// save over the application's profile store. Everything that lists the settings (load, save,
// the clamping, the Linux program's options and their usage text, the xscreensaver options file,
// the configuration dialog's lists) walks this table, so a new setting is a field in the record
// and one row in kSettingRows.
#pragma once

#include <cstdint>
#include <string>

#include "text/texts.h"

// Every stored setting, plus the engine's start tick. Field names are the stored value names;
// the initial values are the defaults, which a missing value reads as.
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
    std::int32_t wQuality = 0;    // 0 the 320 x 240 water, 1 drawn at the output's resolution
    std::int32_t wMonitors = 0;   // other monitors: 0 black, 1 the same water, 2 water of their own
    std::uint32_t TotalTime = 0;  // ms the water has been shown, over all runs
    std::uint32_t startTick = 0;  // not stored: tick count when the engine started, 0 if not
};

// The one settings record of the process.
extern SaverSettingsRecord SaverSettings;

// The section of the profile that holds the settings.
inline constexpr const char* kSettingsSection = "Engine20";

enum class SettingKind : std::uint8_t {
    kChoice,   // a list index lo..hi; a value outside it is corrected to the default by its users
    kFlag,     // a switch: stored as it is (any non-zero is on); its option gives 1, --no-… 0
    kText,     // a string
    kColour,   // 0x00BBGGRR, stored as its 32 bits; its option reads #RRGGBB
    kCounter,  // kept by the program itself, stored as its 32 bits; saved apart, no option
};

// One stored value. Exactly one of the three field pointers is set, by the kind: `number` for
// a choice or a flag, `text` for a text, `bits` for a colour or a counter.
struct SettingRow {
    const char* name;  // the stored value name
    SettingKind kind;
    std::int32_t SaverSettingsRecord::*number;
    std::string SaverSettingsRecord::*text;
    std::uint32_t SaverSettingsRecord::*bits;
    std::int32_t lo, hi;  // a choice's range
    // The option that sets the value for one run ("--light"), null when there is none; what
    // follows it in the usage text ("N", "PATH"); its help line; what a wrong value lacks
    // ("a colour written #RRGGBB"), kNoText where the kind says it ("a whole number from 0 to
    // 4"). The help and what a value lacks are texts of the table, shown in the user's language.
    const char* option;
    const char* valueName;
    texts::TextId help;
    texts::TextId needs;
    // A choice given by words instead of numbers: hi - lo + 1 words, the first for lo.
    const char* const* words;
};

namespace settings_rows {

using R = SaverSettingsRecord;
using texts::TextId;

// A row with what every kind has; the makers below add what their kind has.
constexpr SettingRow Row(const char* name, SettingKind kind, const char* option, TextId help,
                         const char* valueName = nullptr, TextId needs = texts::kNoText) {
    SettingRow row{};
    row.name = name;
    row.kind = kind;
    row.option = option;
    row.help = help;
    row.valueName = valueName;
    row.needs = needs;
    return row;
}
constexpr SettingRow Choice(const char* name, std::int32_t R::*field, std::int32_t lo,
                            std::int32_t hi, const char* option, TextId help,
                            const char* const* words = nullptr) {
    SettingRow row = Row(name, SettingKind::kChoice, option, help, "N");
    row.number = field;
    row.lo = lo;
    row.hi = hi;
    row.words = words;
    return row;
}
constexpr SettingRow Flag(const char* name, std::int32_t R::*field, const char* option,
                          TextId help) {
    SettingRow row = Row(name, SettingKind::kFlag, option, help);
    row.number = field;
    row.hi = 1;
    return row;
}
constexpr SettingRow Text(const char* name, std::string R::*field, const char* option,
                          const char* valueName, TextId help, TextId needs) {
    SettingRow row = Row(name, SettingKind::kText, option, help, valueName, needs);
    row.text = field;
    return row;
}
constexpr SettingRow Colour(const char* name, std::uint32_t R::*field, const char* option,
                            const char* valueName, TextId help, TextId needs) {
    SettingRow row = Row(name, SettingKind::kColour, option, help, valueName, needs);
    row.bits = field;
    return row;
}
constexpr SettingRow Counter(const char* name, std::uint32_t R::*field) {
    SettingRow row = Row(name, SettingKind::kCounter, nullptr, texts::kNoText);
    row.bits = field;
    return row;
}

inline constexpr const char* kBackgroundWords[] = {"beach", "marine", "picture", "color"};

}  // namespace settings_rows

// Every stored value, in the order they are read and written.
inline constexpr SettingRow kSettingRows[] = {
    settings_rows::Choice("wLight", &SaverSettingsRecord::wLight, 0, 7, "--light",
                          texts::TextId::HelpLight),
    settings_rows::Choice("wFrameRate", &SaverSettingsRecord::wFrameRate, 0, 4, "--speed",
                          texts::TextId::HelpSpeed),
    settings_rows::Choice("wSmooth", &SaverSettingsRecord::wSmooth, 0, 4, "--smooth",
                          texts::TextId::HelpSmooth),
    settings_rows::Choice("wDecay", &SaverSettingsRecord::wDecay, 0, 4, "--force",
                          texts::TextId::HelpForce),
    settings_rows::Choice("eBPS", &SaverSettingsRecord::eBPS, 0, 4, "--drops",
                          texts::TextId::HelpDrops),
    settings_rows::Flag("eRandom", &SaverSettingsRecord::eRandom, "--random",
                        texts::TextId::HelpRandom),
    settings_rows::Flag("eCenter", &SaverSettingsRecord::eCenter, "--center",
                        texts::TextId::HelpCenter),
    settings_rows::Flag("eCorner", &SaverSettingsRecord::eCorner, "--corner",
                        texts::TextId::HelpCorner),
    settings_rows::Choice("bkType", &SaverSettingsRecord::bkType, 0, 3, "--background",
                          texts::TextId::HelpBackground, settings_rows::kBackgroundWords),
    settings_rows::Text("bkImagePath", &SaverSettingsRecord::bkImagePath, "--picture", "PATH",
                        texts::TextId::HelpPicture, texts::TextId::NeedsPicture),
    settings_rows::Colour("bkColor", &SaverSettingsRecord::bkColor, "--color", "'#RRGGBB'",
                          texts::TextId::HelpColor, texts::TextId::NeedsColor),
    settings_rows::Choice("wQuality", &SaverSettingsRecord::wQuality, 0, 1, "--quality",
                          texts::TextId::HelpQuality),
    settings_rows::Choice("wMonitors", &SaverSettingsRecord::wMonitors, 0, 2, "--monitors",
                          texts::TextId::HelpMonitors),
    settings_rows::Counter("TotalTime", &SaverSettingsRecord::TotalTime),
};
inline constexpr int kSettingCount = static_cast<int>(sizeof kSettingRows / sizeof kSettingRows[0]);

namespace settings_rows {
// The row whose `pointer` is `field`.
template <class Pointer>
constexpr const SettingRow* Find(Pointer SettingRow::*pointer, Pointer field) {
    for (const SettingRow& row : kSettingRows)
        if (row.*pointer == field) return &row;
    return nullptr;
}
}  // namespace settings_rows

// The row of a field; null for a field that is not stored (startTick).
constexpr const SettingRow* SettingRowOf(std::int32_t SaverSettingsRecord::*field) {
    return settings_rows::Find(&SettingRow::number, field);
}
constexpr const SettingRow* SettingRowOf(std::string SaverSettingsRecord::*field) {
    return settings_rows::Find(&SettingRow::text, field);
}
constexpr const SettingRow* SettingRowOf(std::uint32_t SaverSettingsRecord::*field) {
    return settings_rows::Find(&SettingRow::bits, field);
}

// How many values a choice has (hi - lo + 1).
constexpr int ChoiceCount(std::int32_t SaverSettingsRecord::*field) {
    return SettingRowOf(field)->hi - SettingRowOf(field)->lo + 1;
}

// The record's initial values: what a missing value reads as.
const SaverSettingsRecord& SettingDefaults();

// A choice as its users read it: outside its range it is the default. Any other kind as it is.
std::int32_t ClampedChoice(const SettingRow& row, std::int32_t value);
// Puts a choice outside its range back to its default in `s`; other kinds are left as stored.
// The store keeps values as they were read: each user corrects what it reads.
void ClampSetting(const SettingRow& row, SaverSettingsRecord& s);
// ClampSetting of the field's row, and the corrected value.
std::int32_t ClampSetting(std::int32_t SaverSettingsRecord::*field, SaverSettingsRecord& s);

// Reads every stored value, each with its default, from the application's profile.
void LoadSettings();
// Writes the settings and accounts the run time into "TotalTime", all in one save.
// False when the store could not keep them (the store reports why where it can).
bool SaveSettings();

// Settings given for one run only (the Linux program's options). LoadSettings lays them over the
// stored values; while any is given, SaveSettings writes nothing but the run time, so the stored
// settings stay as they were.
class SettingsOverrides {
public:
    void Set(std::int32_t SaverSettingsRecord::*field, std::int32_t value);
    void Set(std::string SaverSettingsRecord::*field, const std::string& value);
    void Set(std::uint32_t SaverSettingsRecord::*field, std::uint32_t value);

    bool Any() const { return given_ != 0; }
    // Puts every given value into `s`; the others stay as they are there.
    void ApplyTo(SaverSettingsRecord& s) const;

private:
    void Give(const SettingRow* row);

    SaverSettingsRecord values_;
    std::uint32_t given_ = 0;  // one bit per row of kSettingRows
};
static_assert(kSettingCount <= 32, "SettingsOverrides keeps one bit per setting");

// The overrides of this process's run; none at the start.
void SetRunOverrides(const SettingsOverrides& overrides);
const SettingsOverrides& RunOverrides();
