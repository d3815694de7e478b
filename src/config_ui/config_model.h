// What the configuration dialog means, without any toolkit: the choice lists and their texts,
// the clamping when the pages open, what OK stores and in which order, the background page's
// kind and control states, the about box's texts and the picture file filters. The Windows
// dialog and the GTK dialog are two views over this one model. Its texts are in the language
// of config_ui/texts.h; the constants below name the Japanese ones, the program's own.
#pragma once

#include <cstdint>
#include <string>

#include "config_ui/texts.h"
#include "settings/settings.h"
#include "wavelle_version.h"

namespace config {

// The Japanese text of a name.
constexpr const char* Ja(TextId id) {
    return kJapaneseTexts[static_cast<int>(id)];
}

// Dialog and page captions (UTF-8).
inline constexpr const char* kDialogCaption = Ja(TextId::DialogCaption);
inline constexpr const char* kTabCaptions[3] = {Ja(TextId::BasicTab), Ja(TextId::EffectTab),
                                                Ja(TextId::BackgroundTab)};
inline constexpr const char* kAboutCaption = Ja(TextId::AboutCaption);
// The tab captions in the current language.
const char* TabCaption(int page);

// One choice list of the basic and effect pages: its setting and its items, index 0 first;
// the item index is the stored value. Its texts are in the current language.
struct ChoiceList {
    int controlId;
    const char* label;  // with its mnemonic, as the page shows it
    std::int32_t SaverSettingsRecord::*setting;
    int count;
    const char* const* items;
};

// The lists: gloss, smoothness, speed, force (the basic page), the drop count (the effect page),
// the picture quality (the basic page, in the row under speed and force) and what the other
// monitors show (the effect page, under the drop count).
enum ChoiceIndex : int {
    kGloss = 0,
    kSmoothness,
    kSpeed,
    kForce,
    kDropCount,
    kQuality,
    kMonitors,
    kChoiceCount
};
const ChoiceList& Choice(int index);

// The three drop-place check boxes of the effect page.
struct FlagBox {
    int controlId;
    const char* label;
    std::int32_t SaverSettingsRecord::*setting;
};
enum FlagIndex : int { kRandom = 0, kCenter, kCorner, kFlagCount };
const FlagBox& Flag(int index);

// The four background kinds, the radio buttons of the background page in their order.
inline constexpr int kBackgroundKinds = ChoiceCount(&SaverSettingsRecord::bkType);
inline constexpr const char* kBackgroundLabels[kBackgroundKinds] = {
    Ja(TextId::BeachRadio), Ja(TextId::MarineRadio), Ja(TextId::PictureRadio),
    Ja(TextId::ColorRadio)};
// A radio button's label in the current language.
const char* BackgroundLabel(int kind);

// Clamps the settings a page shows, as each page does when it opens: a choice outside its
// list becomes its default (item 0) in the record, as the settings table clamps it. The basic page
// clamps wDecay, wFrameRate, wLight, wSmooth, wQuality in that order; the effect page eBPS and
// wMonitors (the flags are left as stored); the background page bkType.
void ClampBasicPage(SaverSettingsRecord& s);
void ClampEffectPage(SaverSettingsRecord& s);
void ClampBackgroundPage(SaverSettingsRecord& s);

// The value a choice list shows for a stored value (out of range shows item 0).
int ShownChoice(int index, const SaverSettingsRecord& s);

// Which radio button is checked, 0..3 from the first checked of the four; 3 when none is.
int BackgroundKindFromRadios(bool beach, bool marine, bool picture, bool color);

// The enabled state of the background page's controls for a kind.
struct BackgroundControlStates {
    bool colorEnabled;     // the colour button and its label "背景色："
    bool pictureLabel;     // the label "画像："
    bool pathEnabledLook;  // the path label drawn as enabled (it is never really disabled)
    bool browseEnabled;    // the "…" button
};
BackgroundControlStates StatesForKind(int kind);

// Every control's state, as OK reads them from the three pages.
struct DialogValues {
    int choices[kChoiceCount] = {};  // selected item index per list (ChoiceIndex)
    bool flags[kFlagCount] = {};     // checked per box (FlagIndex)
    int kind = 0;                    // from BackgroundKindFromRadios
    std::uint32_t color = 0;         // 0x00BBGGRR
    std::string path;                // the path label's full text
};

// The values the dialog shows when it opens, after the pages' clamping (which it applies to
// `s` first, as the pages do).
DialogValues OpenDialog(SaverSettingsRecord& s);

// The values as stored, without the pages' clamping (what OK keeps for a page that could not be
// shown).
DialogValues ValuesOf(const SaverSettingsRecord& s);

// OK: stores every control into `s` in the dialog's order (wDecay, wFrameRate, wLight, wSmooth,
// wQuality, eBPS, wMonitors, eRandom, eCenter, eCorner, bkType, bkColor, bkImagePath), without
// validating anything.
void StoreOnOK(const DialogValues& v, SaverSettingsRecord& s);

// The about box.
inline constexpr const char* kVersionLine = WAVELLE_VERSION_LINE;
inline constexpr const char* kHomePage = "https://wavelle.example/";
inline constexpr const char* kHomePageTip = Ja(TextId::HomePageTip);
inline constexpr const char* kNoticeLine = WAVELLE_COPYRIGHT;
inline constexpr const char* kTotalTimeLabel = Ja(TextId::TotalTimeLabel);
inline constexpr const char* kTotalTimeNote = Ja(TextId::TotalTimeNote);
inline constexpr const char* kLinkFailedText = Ja(TextId::LinkFailedText);
inline constexpr const char* kLinkFailedCaption = Ja(TextId::LinkFailedCaption);
// The total run time in the current language: "%d時間%d分%d秒", "%d分%d秒" or "%d秒" in
// Japanese, "1 h 1 min 1 s", "1 min 1 s" or "1 s" in English (hours not folded into days).
std::string TotalRunTimeText(std::uint32_t milliseconds);

// The picture file filters of the background page's file chooser, all supported first, named
// in the current language.
struct FileFilter {
    const char* name;
    const char* patterns;  // "*.bmp; *.jpg", as the Windows dialog lists them
    int extensionCount;
    const char* const* extensions;  // without the dot, lower case: match case-insensitively
};
inline constexpr int kFileFilterCount = 4;
const FileFilter& Filter(int index);
// The Windows file dialog's filter string: pairs separated by "|", ended by "||".
std::string FilterString();
// True when `fileName` ends in one of the filter's extensions, in any letter case.
bool FilterMatches(const FileFilter& filter, const std::string& fileName);

// The parts of a picture path, split as the C runtime's path splitting does ("C:" drive, folder
// up to the last "\\" or "/", file name, extension from the name's last "."), for paths of any
// length: DirectoryOfPath gives drive and folder with its trailing separator ("C:\\pics\\"),
// FileNameOfPath the name, with its extension when asked ("sea.jpg" or "sea").
std::string DirectoryOfPath(const std::string& path);
std::string FileNameOfPath(const std::string& path, bool withExtension);

}  // namespace config
