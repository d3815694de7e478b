// The language of the dialog templates: the one the texts are shown in, so that a dialog's
// own captions and the lists and texts put into it at run time always agree.
#pragma once

#include "config_ui/texts.h"

#include "platform/win32/windows_api.h"

namespace config_ids {

inline LANGID TemplateLanguage() {
    return config::CurrentLanguage() == config::Language::kJapanese
               ? MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)
               : MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
}

}  // namespace config_ids
