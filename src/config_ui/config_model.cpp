/*
 * Holds the logic of the configuration dialog as constant tables and functions over the settings
 * record. The tables tie each choice list and check box to a control number, a text and a member
 * of the record, and each file filter to its extensions. Texts are looked up once per language,
 * and a call picks the set of the current one. On opening, the record is clamped and then copied
 * into DialogValues; on OK, those values are written back unchecked. The remaining functions
 * format the run time and take file names and paths apart.
 */
#include "config_ui/config_model.h"

#include <cstdio>
#include <iterator>

namespace config {
namespace {

// An item's position in these arrays is the value that gets stored, so reordering one changes what
// existing settings mean.
const TextId kGlossItems[] = {TextId::Standard,      TextId::GlossNone,     TextId::GlossRed,
                              TextId::GlossBlue,     TextId::GlossGreen,    TextId::GlossRedBlue,
                              TextId::GlossRedGreen, TextId::GlossBlueGreen};
const TextId kSmoothItems[] = {TextId::Standard, TextId::SmoothVery, TextId::Smooth, TextId::Rough,
                               TextId::RoughVery};
const TextId kSpeedItems[] = {TextId::Standard, TextId::FastVery, TextId::Fast, TextId::Slow,
                              TextId::SlowVery};
const TextId kForceItems[] = {TextId::Standard, TextId::StrongVery, TextId::Strong, TextId::Weak,
                              TextId::WeakVery};
const TextId kDropItems[] = {TextId::Standard, TextId::DropsManyVery, TextId::DropsMany,
                             TextId::DropsFew, TextId::DropsFewVery};
const TextId kQualityItems[] = {TextId::QualityStandard, TextId::QualityHigh};
const TextId kMonitorItems[] = {TextId::MonitorsBlack, TextId::MonitorsSame, TextId::MonitorsOwn};

// A choice list by the names of its texts, with one item per value of its setting (the settings
// table says how many).
struct ChoiceDef {
    int controlId;
    TextId label;
    // A pointer to member lets the same loops read, clamp and store whichever field a row names.
    std::int32_t SaverSettingsRecord::*setting;
    int count;
    const TextId* items;
};
// N is deduced from the array, so a row's count cannot disagree with its items.
template <int N>
constexpr ChoiceDef List(int controlId, TextId label, std::int32_t SaverSettingsRecord::*setting,
                         const TextId (&items)[N]) {
    return {controlId, label, setting, N, items};
}
// Rows stand in ChoiceIndex order, because that index is used directly to reach them. The asserts
// below compare only the item counts and would not notice two swapped rows.
const ChoiceDef kChoiceDefs[kChoiceCount] = {
    List(1019, TextId::GlossLabel, &SaverSettingsRecord::wLight, kGlossItems),
    List(1021, TextId::SmoothnessLabel, &SaverSettingsRecord::wSmooth, kSmoothItems),
    List(1020, TextId::SpeedLabel, &SaverSettingsRecord::wFrameRate, kSpeedItems),
    List(1022, TextId::ForceLabel, &SaverSettingsRecord::wDecay, kForceItems),
    List(1028, TextId::DropCountLabel, &SaverSettingsRecord::eBPS, kDropItems),
    List(1029, TextId::QualityLabel, &SaverSettingsRecord::wQuality, kQualityItems),
    List(1030, TextId::MonitorsLabel, &SaverSettingsRecord::wMonitors, kMonitorItems),
};
// With fewer items than the setting has values, an accepted value could index past the list; with
// more, the dialog would offer a choice that clamping resets.
static_assert(static_cast<int>(std::size(kGlossItems)) ==
              ChoiceCount(&SaverSettingsRecord::wLight));
static_assert(static_cast<int>(std::size(kSmoothItems)) ==
              ChoiceCount(&SaverSettingsRecord::wSmooth));
static_assert(static_cast<int>(std::size(kSpeedItems)) ==
              ChoiceCount(&SaverSettingsRecord::wFrameRate));
static_assert(static_cast<int>(std::size(kForceItems)) ==
              ChoiceCount(&SaverSettingsRecord::wDecay));
static_assert(static_cast<int>(std::size(kDropItems)) == ChoiceCount(&SaverSettingsRecord::eBPS));
static_assert(static_cast<int>(std::size(kQualityItems)) ==
              ChoiceCount(&SaverSettingsRecord::wQuality));
static_assert(static_cast<int>(std::size(kMonitorItems)) ==
              ChoiceCount(&SaverSettingsRecord::wMonitors));

// A check box, held in the record as a 32-bit 0 or 1 rather than a bool.
struct FlagDef {
    int controlId;
    TextId label;
    std::int32_t SaverSettingsRecord::*setting;
};
// In FlagIndex order, which indexes this table directly.
const FlagDef kFlagDefs[kFlagCount] = {
    {1025, TextId::RandomBox, &SaverSettingsRecord::eRandom},
    {1026, TextId::CenterBox, &SaverSettingsRecord::eCenter},
    {1027, TextId::CornerBox, &SaverSettingsRecord::eCorner},
};

// These must be lower case: FilterMatches lowers the file name's letters but compares the
// extension as it stands.
const char* const kAllExtensions[] = {"bmp", "jpg", "jpe", "jpeg", "gif"};
const char* const kBmpExtensions[] = {"bmp"};
const char* const kJpegExtensions[] = {"jpg", "jpe", "jpeg"};
const char* const kGifExtensions[] = {"gif"};
// The same set of extensions is given twice: `patterns` goes into the filter string, while
// `extensions` is what FilterMatches tests. A new extension has to be added to both, and to the
// count.
struct FilterDef {
    TextId name;
    const char* patterns;
    int extensionCount;
    const char* const* extensions;
};
const FilterDef kFilterDefs[kFileFilterCount] = {
    {TextId::FilterAll, "*.bmp; *.jpg; *.jpe; *.jpeg; *.gif", 5, kAllExtensions},
    {TextId::FilterBmp, "*.bmp", 1, kBmpExtensions},
    {TextId::FilterJpeg, "*.jpg; *.jpe; *.jpeg", 3, kJpegExtensions},
    {TextId::FilterGif, "*.gif", 1, kGifExtensions},
};

// The gloss list is the longest, with 8 items. If another list outgrew it, this would have to
// follow, or the copy loop in Lists would run past its row.
constexpr int kMostItems = static_cast<int>(std::size(kGlossItems));

// The lists, boxes and filters with the texts of one language.
struct Lists {
    // The choices point into this array, so a copied Lists would still refer to the original's
    // items. Slots past a list's count stay null; quality, for example, uses 2 of 8.
    const char* items[kChoiceCount][kMostItems] = {};
    ChoiceList choices[kChoiceCount] = {};
    FlagBox flags[kFlagCount] = {};
    FileFilter filters[kFileFilterCount] = {};

    explicit Lists(Language language) {
        for (int i = 0; i < kChoiceCount; ++i) {
            const ChoiceDef& d = kChoiceDefs[i];
            for (int k = 0; k < d.count; ++k) items[i][k] = TextIn(language, d.items[k]);
            choices[i] = {d.controlId, TextIn(language, d.label), d.setting, d.count, items[i]};
        }
        for (int i = 0; i < kFlagCount; ++i) {
            const FlagDef& d = kFlagDefs[i];
            flags[i] = {d.controlId, TextIn(language, d.label), d.setting};
        }
        for (int i = 0; i < kFileFilterCount; ++i) {
            const FilterDef& d = kFilterDefs[i];
            // Patterns and extensions do not depend on the language, so both sets share the
            // tables' pointers.
            filters[i] = {TextIn(language, d.name), d.patterns, d.extensionCount, d.extensions};
        }
    }
};

const Lists& CurrentLists() {
    // Both sets are built on the first call and live until the program ends. References handed out
    // therefore stay valid after a language change, but keep showing the language they were taken
    // in.
    static const Lists japanese(Language::kJapanese);
    static const Lists english(Language::kEnglish);
    return CurrentLanguage() == Language::kJapanese ? japanese : english;
}

void ClampChoice(SaverSettingsRecord& s, int index) {
    ClampSetting(kChoiceDefs[index].setting, s);
}

char Lower(char c) {
    // Only A to Z change, whatever the locale, so the bytes of non-ASCII UTF-8 letters pass
    // through untouched.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

// The index must lie below kChoiceCount, as it is not checked; Flag and Filter likewise rely on
// their callers.
const ChoiceList& Choice(int index) {
    return CurrentLists().choices[index];
}
const FlagBox& Flag(int index) {
    return CurrentLists().flags[index];
}
const FileFilter& Filter(int index) {
    return CurrentLists().filters[index];
}

const char* TabCaption(int page) {
    static constexpr TextId kTabs[] = {TextId::BasicTab, TextId::EffectTab, TextId::BackgroundTab};
    // An unknown page gives an empty string rather than null, so the result can be used as text
    // without a test.
    return page >= 0 && page < 3 ? Text(kTabs[page]) : "";
}

const char* BackgroundLabel(int kind) {
    static constexpr TextId kLabels[kBackgroundKinds] = {TextId::BeachRadio, TextId::MarineRadio,
                                                         TextId::PictureRadio, TextId::ColorRadio};
    return kind >= 0 && kind < kBackgroundKinds ? Text(kLabels[kind]) : "";
}

void ClampBasicPage(SaverSettingsRecord& s) {
    ClampChoice(s, kForce);
    ClampChoice(s, kSpeed);
    ClampChoice(s, kGloss);
    ClampChoice(s, kSmoothness);
    ClampChoice(s, kQuality);
}

void ClampEffectPage(SaverSettingsRecord& s) {
    ClampChoice(s, kDropCount);
    ClampChoice(s, kMonitors);
}

void ClampBackgroundPage(SaverSettingsRecord& s) {
    ClampSetting(&SaverSettingsRecord::bkType, s);
}

// Works on the value alone and leaves the record as it is, unlike the page clamps. The setting
// needs a row in the settings table, since the lookup's result is dereferenced.
int ShownChoice(int index, const SaverSettingsRecord& s) {
    const ChoiceDef& c = kChoiceDefs[index];
    return ClampedChoice(*SettingRowOf(c.setting), s.*c.setting);
}

int BackgroundKindFromRadios(bool beach, bool marine, bool picture, bool color) {
    static_cast<void>(color);  // the last kind is also what no checked button means
    if (beach) return 0;
    if (marine) return 1;
    if (picture) return 2;
    return 3;
}

// The two built-in scenes need no control, a picture uses the colour as well as the path, and a
// plain colour uses only the colour. The default also catches a kind outside 0 to 3, which
// ValuesOf can pass on because it does not clamp.
BackgroundControlStates StatesForKind(int kind) {
    switch (kind) {
        case 0:
        case 1:
            return {false, false, false, false};
        case 2:
            return {true, true, true, true};
        default:
            return {true, false, false, false};
    }
}

DialogValues OpenDialog(SaverSettingsRecord& s) {
    // Clamping has to come before ValuesOf, which copies the choices raw and could otherwise
    // return an index outside its list.
    ClampBasicPage(s);
    ClampEffectPage(s);
    ClampBackgroundPage(s);
    return ValuesOf(s);
}

DialogValues ValuesOf(const SaverSettingsRecord& s) {
    DialogValues v;
    for (int i = 0; i < kChoiceCount; ++i) v.choices[i] = s.*kChoiceDefs[i].setting;
    // Any nonzero flag counts as checked, so a stored 5 goes back as 1 when OK stores it.
    for (int i = 0; i < kFlagCount; ++i) v.flags[i] = s.*kFlagDefs[i].setting != 0;
    v.kind = s.bkType;
    v.color = s.bkColor;
    v.path = s.bkImagePath;
    return v;
}

void StoreOnOK(const DialogValues& v, SaverSettingsRecord& s) {
    // This follows the dialog's order, not ChoiceIndex. A list added to the enum must be named
    // here too, or OK would leave its setting unchanged.
    for (int i : {kForce, kSpeed, kGloss, kSmoothness, kQuality, kDropCount, kMonitors}) {
        s.*kChoiceDefs[i].setting = v.choices[i];
    }
    for (int i = 0; i < kFlagCount; ++i) s.*kFlagDefs[i].setting = v.flags[i] ? 1 : 0;
    s.bkType = v.kind;
    s.bkColor = v.color;
    s.bkImagePath = v.path;
}

std::string TotalRunTimeText(std::uint32_t milliseconds) {
    // Minutes and seconds are reduced to below 60 but hours are not: 3723000 gives 1, 2 and 3, and
    // the largest 32-bit value gives 1193 hours. Part seconds are dropped.
    const unsigned h = milliseconds / 3600000u;
    const unsigned m = milliseconds / 60000u % 60u;
    const unsigned sec = milliseconds / 1000u % 60u;
    // The formats come from the text table; each takes the numbers it names, in this order
    // (the table's test checks that both languages agree).
    char text[96];
    // The largest nonzero unit picks the format, so exactly one hour still shows its zero minutes
    // and seconds.
    if (h != 0) {
        std::snprintf(text, sizeof text, Text(TextId::RunTimeHours), h, m, sec);
    } else if (m != 0) {
        std::snprintf(text, sizeof text, Text(TextId::RunTimeMinutes), m, sec);
    } else {
        std::snprintf(text, sizeof text, Text(TextId::RunTimeSeconds), sec);
    }
    return text;
}

std::string FilterString() {
    std::string out;
    for (const FileFilter& f : CurrentLists().filters) {
        out += f.name;
        out += '|';
        out += f.patterns;
        out += '|';
    }
    // The last pattern already has its bar, so this one completes the closing pair.
    out += '|';
    return out;
}

bool FilterMatches(const FileFilter& filter, const std::string& fileName) {
    for (int i = 0; i < filter.extensionCount; ++i) {
        // The dot takes part in the comparison, so "sea.jpg" matches and "seajpg" does not.
        const std::string ext = std::string(".") + filter.extensions[i];
        // Without this test the unsigned subtraction below would wrap for a name shorter than the
        // extension.
        if (fileName.size() < ext.size()) continue;
        const std::size_t at = fileName.size() - ext.size();
        bool same = true;
        for (std::size_t k = 0; k < ext.size() && same; ++k) {
            same = Lower(fileName[at + k]) == ext[k];
        }
        if (same) return true;
    }
    return false;
}

namespace {

// Where the folder part of `path` ends (after the drive, if any, and the last separator).
std::size_t NameStart(const std::string& path) {
    const std::size_t drive = path.size() >= 2 && path[1] == ':' ? 2 : 0;
    const std::size_t slash = path.find_last_of("\\/");
    // "C:\pics\sea.jpg" has its last separator at 7 and gives 8; "C:sea.jpg" has none and gives 2.
    // A separator before the colon, as in "/:x", is ignored in favour of the drive.
    return slash == std::string::npos || slash < drive ? drive : slash + 1;
}

}  // namespace

std::string DirectoryOfPath(const std::string& path) {
    // Both functions cut at NameStart, so this part followed by the full file name gives back the
    // original path. A bare "sea.jpg" has an empty folder.
    return path.substr(0, NameStart(path));
}

std::string FileNameOfPath(const std::string& path, bool withExtension) {
    const std::string name = path.substr(NameStart(path));
    if (withExtension) return name;
    // The search covers the name only, so a dot in a folder, as in "pics.old/sea", is not taken
    // for an extension. Only the last one is cut: "a.b.jpg" gives "a.b", and ".gif" gives an empty
    // name.
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace config
