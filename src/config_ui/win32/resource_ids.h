// Dialog templates and control ids of the configuration dialog (res/dialogs.rc).
#pragma once

namespace config_ids {

inline constexpr int kConfigDialog = 145;
inline constexpr int kBasicPage = 142;
inline constexpr int kEffectPage = 149;
inline constexpr int kBackgroundPage = 150;
inline constexpr int kAboutDialog = 148;
inline constexpr int kAppIcon = 139;

// Template 145.
inline constexpr int kAboutButton = 3;
inline constexpr int kTabControl = 1018;
// Template 142 (the choice lists' ids are the model's) and 149.
// Template 150.
inline constexpr int kRadioBeach = 1023;  // then 1024, 1025, 1026 in kind order
inline constexpr int kBrowseButton = 1000;
inline constexpr int kColorButton = 1007;
inline constexpr int kColorLabel = 1008;
inline constexpr int kPictureLabel = 1009;
inline constexpr int kPathLabel = 1010;
// Template 148.
inline constexpr int kAboutPicture = 1011;
inline constexpr int kAboutBitmap = 135;  // the picture it shows, made for 96 DPI
inline constexpr int kVersionLabel = 1012;
inline constexpr int kLinkLabel = 1013;
inline constexpr int kRunTimeLabel = 1020;

}  // namespace config_ids
