#include "config_ui/config_model.h"

#include <cstdio>
#include <iterator>

namespace config {
namespace {

const char* const kGlossItems[] = {"(標準)",
                                   "つやなし",
                                   "赤成分のみつや出し",
                                   "青成分のみつや出し",
                                   "緑成分のみつや出し",
                                   "赤と青成分のみつや出し",
                                   "赤と緑成分のみつや出し",
                                   "青と緑成分のみつや出し"};
const char* const kSmoothItems[] = {"(標準)", "とても滑らかに", "滑らかに", "荒く", "とても荒く"};
const char* const kSpeedItems[] = {"(標準)", "とても早く", "早く", "遅く", "とても遅く"};
const char* const kForceItems[] = {"(標準)", "とても勢いがある", "勢いがある", "勢いがない",
                                   "とても勢いがない"};
const char* const kDropItems[] = {"(標準)", "とても多く出現する", "多く出現する",
                                  "あまり出現しない", "ほとんど出現しない"};

// A list with one item per value of its setting; the settings table says how many.
template <int N>
constexpr ChoiceList List(int controlId, const char* label,
                          std::int32_t SaverSettingsRecord::*setting,
                          const char* const (&items)[N]) {
    return {controlId, label, setting, N, items};
}

const ChoiceList kChoices[kChoiceCount] = {
    List(1019, "つや(&L)：", &SaverSettingsRecord::wLight, kGlossItems),
    List(1021, "滑らかさ(&S)：", &SaverSettingsRecord::wSmooth, kSmoothItems),
    List(1020, "速さ(&E)：", &SaverSettingsRecord::wFrameRate, kSpeedItems),
    List(1022, "勢い(&P)：", &SaverSettingsRecord::wDecay, kForceItems),
    List(1028, "出現数(&O)：", &SaverSettingsRecord::eBPS, kDropItems),
};
static_assert(static_cast<int>(std::size(kGlossItems)) ==
              ChoiceCount(&SaverSettingsRecord::wLight));
static_assert(static_cast<int>(std::size(kSmoothItems)) ==
              ChoiceCount(&SaverSettingsRecord::wSmooth));
static_assert(static_cast<int>(std::size(kSpeedItems)) ==
              ChoiceCount(&SaverSettingsRecord::wFrameRate));
static_assert(static_cast<int>(std::size(kForceItems)) ==
              ChoiceCount(&SaverSettingsRecord::wDecay));
static_assert(static_cast<int>(std::size(kDropItems)) == ChoiceCount(&SaverSettingsRecord::eBPS));

const FlagBox kFlags[kFlagCount] = {
    {1025, "ランダム(&R)", &SaverSettingsRecord::eRandom},
    {1026, "センター(&C)", &SaverSettingsRecord::eCenter},
    {1027, "コーナー(&E)", &SaverSettingsRecord::eCorner},
};

const char* const kAllExtensions[] = {"bmp", "jpg", "jpe", "jpeg", "gif"};
const char* const kBmpExtensions[] = {"bmp"};
const char* const kJpegExtensions[] = {"jpg", "jpe", "jpeg"};
const char* const kGifExtensions[] = {"gif"};
const FileFilter kFilters[kFileFilterCount] = {
    {"画像ファイル (BITMAP, JPEG, GIF)", "*.bmp; *.jpg; *.jpe; *.jpeg; *.gif", 5, kAllExtensions},
    {"BITMAP ファイル", "*.bmp", 1, kBmpExtensions},
    {"JPEG ファイル", "*.jpg; *.jpe; *.jpeg", 3, kJpegExtensions},
    {"GIF ファイル", "*.gif", 1, kGifExtensions},
};

void ClampChoice(SaverSettingsRecord& s, int index) {
    ClampSetting(kChoices[index].setting, s);
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

const ChoiceList& Choice(int index) {
    return kChoices[index];
}
const FlagBox& Flag(int index) {
    return kFlags[index];
}
const FileFilter& Filter(int index) {
    return kFilters[index];
}

void ClampBasicPage(SaverSettingsRecord& s) {
    ClampChoice(s, kForce);
    ClampChoice(s, kSpeed);
    ClampChoice(s, kGloss);
    ClampChoice(s, kSmoothness);
}

void ClampEffectPage(SaverSettingsRecord& s) {
    ClampChoice(s, kDropCount);
}

void ClampBackgroundPage(SaverSettingsRecord& s) {
    ClampSetting(&SaverSettingsRecord::bkType, s);
}

int ShownChoice(int index, const SaverSettingsRecord& s) {
    const ChoiceList& c = kChoices[index];
    return ClampedChoice(*SettingRowOf(c.setting), s.*c.setting);
}

int BackgroundKindFromRadios(bool beach, bool marine, bool picture, bool color) {
    static_cast<void>(color);  // the last kind is also what no checked button means
    if (beach) return 0;
    if (marine) return 1;
    if (picture) return 2;
    return 3;
}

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
    ClampBasicPage(s);
    ClampEffectPage(s);
    ClampBackgroundPage(s);
    return ValuesOf(s);
}

DialogValues ValuesOf(const SaverSettingsRecord& s) {
    DialogValues v;
    for (int i = 0; i < kChoiceCount; ++i) v.choices[i] = s.*kChoices[i].setting;
    for (int i = 0; i < kFlagCount; ++i) v.flags[i] = s.*kFlags[i].setting != 0;
    v.kind = s.bkType;
    v.color = s.bkColor;
    v.path = s.bkImagePath;
    return v;
}

void StoreOnOK(const DialogValues& v, SaverSettingsRecord& s) {
    for (int i : {kForce, kSpeed, kGloss, kSmoothness, kDropCount}) {
        s.*kChoices[i].setting = v.choices[i];
    }
    for (int i = 0; i < kFlagCount; ++i) s.*kFlags[i].setting = v.flags[i] ? 1 : 0;
    s.bkType = v.kind;
    s.bkColor = v.color;
    s.bkImagePath = v.path;
}

std::string TotalRunTimeText(std::uint32_t milliseconds) {
    const unsigned h = milliseconds / 3600000u;
    const unsigned m = milliseconds / 60000u % 60u;
    const unsigned sec = milliseconds / 1000u % 60u;
    char text[64];
    if (h != 0) {
        std::snprintf(text, sizeof text, "%u時間%u分%u秒", h, m, sec);
    } else if (m != 0) {
        std::snprintf(text, sizeof text, "%u分%u秒", m, sec);
    } else {
        std::snprintf(text, sizeof text, "%u秒", sec);
    }
    return text;
}

std::string FilterString() {
    std::string out;
    for (const FileFilter& f : kFilters) {
        out += f.name;
        out += '|';
        out += f.patterns;
        out += '|';
    }
    out += '|';
    return out;
}

bool FilterMatches(const FileFilter& filter, const std::string& fileName) {
    for (int i = 0; i < filter.extensionCount; ++i) {
        const std::string ext = std::string(".") + filter.extensions[i];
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
    return slash == std::string::npos || slash < drive ? drive : slash + 1;
}

}  // namespace

std::string DirectoryOfPath(const std::string& path) {
    return path.substr(0, NameStart(path));
}

std::string FileNameOfPath(const std::string& path, bool withExtension) {
    const std::string name = path.substr(NameStart(path));
    if (withExtension) return name;
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace config
