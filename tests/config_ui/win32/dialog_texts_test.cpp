// The dialog templates in both languages, made into real dialogs from the resources: each shows
// its language's texts, and no text (measured with the control's own font) is wider than the
// room its control leaves for it: labels, check boxes, radio buttons, group captions, buttons,
// and the longest list item and run-time text put into them at run time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config_ui/config_model.h"
#include "config_ui/texts.h"
#include "config_ui/win32/dialog_driver.h"
#include "config_ui/win32/dialog_language.h"
#include "config_ui/win32/resource_ids.h"
#include "platform/win32/ui_dialog.h"
#include "platform/win32/wide_text.h"

namespace {

using config::Language;
using winui::Widen;

// Makes dialogs straight from the template resources, with a procedure that handles nothing but
// WM_INITDIALOG, so their controls show what the resource itself holds. An InLanguage object has
// to come first: TemplateDialog picks the template for the current language while it is being
// constructed. CutTexts then walks the finished dialog and compares TextWidth with RoomForText for
// its controls. Strings that the templates do not hold, such as the combo box items, are measured
// one by one against the control that will show them.
INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

using dlgtest::InLanguage;

// A dialog made from template `id` of the current language, under a parent for the pages.
class TemplateDialog {
public:
    // Leaves `hwnd` null when the template is not found, so a caller has to check it before using
    // the dialog.
    explicit TemplateDialog(int id) {
        parent_ = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr,
                                    nullptr, nullptr);
        HINSTANCE module = winui::ResourceModule();
        // Type 5 is RT_DIALOG. The language is passed explicitly, so the choice does not rest on
        // the thread's own language.
        HRSRC found = ::FindResourceExW(module, MAKEINTRESOURCEW(5), MAKEINTRESOURCEW(id),
                                        config_ids::TemplateLanguage());
        if (found == nullptr) return;
        // The resource memory belongs to the module, so there is nothing to free here.
        const auto* tmpl =
            static_cast<const DLGTEMPLATE*>(::LockResource(::LoadResource(module, found)));
        hwnd = ::CreateDialogIndirectParamW(module, tmpl, parent_, &PlainDialogProc, 0);
    }
    ~TemplateDialog() {
        // The dialog goes before its parent: destroying the parent first would destroy the dialog
        // with it and leave `hwnd` stale for this call.
        if (hwnd != nullptr) ::DestroyWindow(hwnd);
        ::DestroyWindow(parent_);
    }
    HWND hwnd = nullptr;

private:
    HWND parent_ = nullptr;
};

// The width `text` takes in `control`'s font, its "&" mnemonics left out as they are drawn.
int TextWidth(HWND control, const std::wstring& text) {
    HDC dc = ::GetDC(control);
    // A control that answers null to WM_GETFONT draws in the system font, which the DC has
    // selected by default, so the measurement holds for it too.
    HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0)));
    // DT_CALCRECT grows this empty rectangle to the text instead of drawing. With DT_SINGLELINE a
    // label that could wrap is still measured as one line, so it has to fit without wrapping.
    RECT r{0, 0, 0, 0};
    ::DrawTextW(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    return r.right - r.left;
}

// The room a control leaves for its own text, in pixels; -1 for a control without one.
int RoomForText(HWND control) {
    RECT r{};
    ::GetClientRect(control, &r);
    const int width = r.right - r.left;
    const LONG style = ::GetWindowLongW(control, GWL_STYLE);
    const std::wstring cls = dlgtest::ClassOf(control);
    if (_wcsicmp(cls.c_str(), L"Static") == 0) {
        // The mask drops flags such as SS_NOTIFY and SS_CENTERIMAGE, which would otherwise spoil
        // the comparisons. Icons and frames match none of the text types and give -1.
        const LONG type = style & SS_TYPEMASK;
        const bool text = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT ||
                          type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE;
        return text ? width : -1;
    }
    if (_wcsicmp(cls.c_str(), L"Button") == 0) {
        switch (style & BS_TYPEMASK) {
            case BS_CHECKBOX:
            case BS_AUTOCHECKBOX:
            case BS_RADIOBUTTON:
            case BS_AUTORADIOBUTTON:
                // The box and the gap before the text.
                return width - ::GetSystemMetrics(SM_CXMENUCHECK) - 4;
            case BS_GROUPBOX:
                // The caption starts a little in from the frame's left edge.
                return width - 2 * TextWidth(control, L"0");
            default:
                // Takes off the edge on both sides and 4 pixels more: with a 2-pixel edge, a
                // button 75 pixels wide leaves 75 - 4 - 4 = 67.
                return width - 2 * ::GetSystemMetrics(SM_CXEDGE) - 4;
        }
    }
    // Other classes, combo boxes among them, are skipped by CutTexts; the list items have their
    // own test below.
    return -1;
}

struct Cut {
    std::wstring text;
    int width;
    int room;
};

// Every text of `dialog` wider than its control's room.
std::vector<Cut> CutTexts(HWND dialog) {
    std::vector<Cut> cuts;
    // Visits the direct children; a window inside a control, such as the edit field of a combo
    // box, is not reached.
    for (HWND c = ::GetWindow(dialog, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
        const std::wstring text = dlgtest::Text(c);
        const int room = RoomForText(c);
        // The -1 has to be filtered out before the comparison, since any width would exceed it.
        if (text.empty() || room < 0) continue;
        const int width = TextWidth(c, text);
        // A text exactly as wide as its room still fits.
        if (width > room) cuts.push_back({text, width, room});
    }
    return cuts;
}

std::string Describe(const std::vector<Cut>& cuts) {
    std::string out;
    for (const Cut& c : cuts) {
        out += "\n  \"" + winui::Narrow(c.text) + "\": " + std::to_string(c.width) + " px in " +
               std::to_string(c.room);
    }
    return out;
}

const char* Name(Language l) {
    return l == Language::kJapanese ? "ja" : "en";
}

TEST(DialogTexts, EveryTemplateShowsItsLanguageAndCutsNoText) {
    // A template that names an unregistered window class cannot be made into a dialog, so the
    // common controls come first.
    dlgtest::InitControls();
    const int templates[] = {config_ids::kConfigDialog, config_ids::kBasicPage,
                             config_ids::kEffectPage, config_ids::kBackgroundPage,
                             config_ids::kAboutDialog};
    for (const Language l : {Language::kJapanese, Language::kEnglish}) {
        // Declared before the dialogs of the round, so it is destroyed after them and the language
        // holds for their whole life.
        InLanguage shown(l);
        for (const int id : templates) {
            TemplateDialog d(id);
            // Stops the test here, because the checks that follow need a real window.
            ASSERT_NE(d.hwnd, nullptr) << Name(l) << " " << id;
            const std::vector<Cut> cuts = CutTexts(d.hwnd);
            EXPECT_TRUE(cuts.empty()) << Name(l) << " template " << id << Describe(cuts);
        }
        {
            TemplateDialog d(config_ids::kConfigDialog);
            // Ties the template to the text table: a caption changed in one of them alone fails
            // here.
            EXPECT_EQ(dlgtest::Text(d.hwnd), Widen(config::Text(config::TextId::DialogCaption)));
            EXPECT_EQ(dlgtest::Text(::GetDlgItem(d.hwnd, IDCANCEL)),
                      Widen(config::Text(config::TextId::CancelButton)));
        }
        {
            TemplateDialog d(config_ids::kAboutDialog);
            EXPECT_EQ(dlgtest::Text(d.hwnd), Widen(config::Text(config::TextId::AboutCaption)));
        }
        TemplateDialog effect(config_ids::kEffectPage);
        for (int f = 0; f < config::kFlagCount; ++f) {
            EXPECT_EQ(dlgtest::Text(::GetDlgItem(effect.hwnd, config::Flag(f).controlId)),
                      Widen(config::Flag(f).label))
                << Name(l) << " " << f;
        }
        TemplateDialog background(config_ids::kBackgroundPage);
        for (int k = 0; k < config::kBackgroundKinds; ++k) {
            // The radio buttons have consecutive ids in the order of the kinds: k = 0 is control
            // 1023, k = 1 is 1024. Renumbering them in the template breaks this check.
            EXPECT_EQ(dlgtest::Text(::GetDlgItem(background.hwnd, 1023 + k)),
                      Widen(config::BackgroundLabel(k)))
                << Name(l) << " " << k;
        }
    }
}

TEST(DialogTexts, ListItemsAndTheRunTimeFitTheirControls) {
    dlgtest::InitControls();
    for (const Language l : {Language::kJapanese, Language::kEnglish}) {
        InLanguage shown(l);
        for (int i = 0; i < config::kChoiceCount; ++i) {
            const config::ChoiceList& list = config::Choice(i);
            // These two lists have their combo boxes on the effect page, the others on the basic
            // page. A list looked up on the wrong page is caught by the null check below.
            const bool effect = i == config::kDropCount || i == config::kMonitors;
            TemplateDialog page(effect ? config_ids::kEffectPage : config_ids::kBasicPage);
            HWND combo = ::GetDlgItem(page.hwnd, list.controlId);
            ASSERT_NE(combo, nullptr) << i;
            COMBOBOXINFO info{};
            // GetComboBoxInfo fails unless the size is filled in first.
            info.cbSize = sizeof info;
            ASSERT_TRUE(::GetComboBoxInfo(combo, &info));
            // rcItem is the field that shows the selected item, without the drop-down button, so
            // it is narrower than the control.
            const int room = info.rcItem.right - info.rcItem.left;
            for (int k = 0; k < list.count; ++k) {
                EXPECT_LE(TextWidth(combo, Widen(list.items[k])), room)
                    << Name(l) << " list " << i << ": " << list.items[k];
            }
        }
        TemplateDialog about(config_ids::kAboutDialog);
        HWND runTime = ::GetDlgItem(about.hwnd, 1020);
        ASSERT_NE(runTime, nullptr);
        // The largest value that 32 unsigned bits hold, to get the widest run time the label may
        // have to show.
        const std::string longest = config::TotalRunTimeText(4294967295u);
        EXPECT_LE(TextWidth(runTime, Widen(longest)), RoomForText(runTime))
            << Name(l) << ": " << longest;
    }
}

}  // namespace
