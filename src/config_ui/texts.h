// The texts of the dialogs: the program's text table (text/texts.h) under the names the
// configuration code has always used for it.
#pragma once

#include "text/texts.h"

namespace config {

using texts::ChooseUsersLanguage;
using texts::CurrentLanguage;
using texts::Format;
using texts::kEnglishTexts;
using texts::kJapaneseTexts;
using texts::Language;
using texts::SetLanguage;
using texts::Text;
using texts::TextId;
using texts::TextIn;

}  // namespace config
