// The texts of the dialogs: the program's text table (text/texts.h) under the names the
// configuration code has always used for it.
#pragma once

#include "text/texts.h"

namespace config {

using texts::ChooseUsersLanguage;
using texts::CurrentLanguage;
using texts::Language;
using texts::SetLanguage;
using texts::Format;
using texts::Text;
using texts::TextId;
using texts::TextIn;
using texts::kEnglishTexts;
using texts::kJapaneseTexts;

}  // namespace config
