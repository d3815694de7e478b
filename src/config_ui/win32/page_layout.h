// A page of the configuration dialog laid out again from its template for another DPI. The
// system lays out a dialog from its template once, when it is made, and again for its immediate
// controls when a top-level dialog's DPI changes; the pages are dialogs inside the tab control,
// so here they are given the template's font for the new DPI and every control the place the
// template gives it, measured in that font, as the dialog manager computes them. Laying a page
// out for the DPI it already has changes nothing.
#pragma once

#include "platform/win32/ui_gdi.h"
#include "platform/win32/windows_api.h"

namespace config_layout {

// The template's font at `dpi` (its point size and face), made into `font`; false when the
// template cannot be read or names no font.
bool MakeTemplateFont(int templateId, LANGID language, int dpi, winui::CFont& font);

// Gives `page` (made from template `templateId` in `language`) and each of its controls `font`
// and puts every control where the template says, in `font`'s dialog units. False, and nothing
// changed, when the template does not match the page's controls.
bool LayOutPage(HWND page, int templateId, LANGID language, HFONT font);

}  // namespace config_layout
