// The configuration dialog and the about box at the DPI of the run (the whole suite runs at 96;
// the dialogs' DPI runs, tests/config_ui/win32/dialog_dpi.sh, at 96, 144 and 192 with the
// prefix's LogPixels): every text the dialogs draw themselves fits inside its control, in both
// languages; a screenshot of each page and of the about box is taken (and kept where
// WAVELLE_TEST_OUTPUT names a folder); a DPI change moves the dialog to the suggested place and
// sizes what it draws itself for the new DPI.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "config_ui/config_model.h"
#include "config_ui/texts.h"
#include "config_ui/win32/config_dialog.h"
#include "config_ui/win32/dialog_dpi.h"
#include "config_ui/win32/dialog_driver.h"
#include "config_ui/win32/resource_ids.h"
#include "platform/win32/ui_dialog.h"
#include "platform/win32/wide_text.h"
#include "settings/settings.h"

namespace {

using config::Language;
using dlgtest::Click;
using dlgtest::RunWithSteps;
using dlgtest::Step;

using dlgtest::InLanguage;

const char* Name(Language l) {
    return l == Language::kJapanese ? "ja" : "en";
}

// The size `text` takes in `font`, its "&" mnemonics left out as they are drawn.
SIZE TextSize(HWND window, HFONT font, const std::wstring& text) {
    HDC dc = ::GetDC(window);
    HGDIOBJ old = ::SelectObject(dc, font);
    RECT r{0, 0, 0, 0};
    ::DrawTextW(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
    ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

HFONT FontOf(HWND window) {
    return reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0));
}

LOGFONTW LogFontOf(HFONT font) {
    LOGFONTW lf{};
    ::GetObjectW(font, sizeof lf, &lf);
    return lf;
}

RECT ClientRect(HWND window) {
    RECT r{};
    ::GetClientRect(window, &r);
    return r;
}

// `inner` (in `innerWindow`'s client coordinates) lies inside `outer`'s client area.
bool Inside(HWND innerWindow, RECT inner, HWND outer) {
    ::MapWindowPoints(innerWindow, outer, reinterpret_cast<POINT*>(&inner), 2);
    const RECT o = ClientRect(outer);
    return inner.left >= o.left && inner.top >= o.top && inner.right <= o.right &&
           inner.bottom <= o.bottom;
}

// The DPI the run is meant to be at: the one the prefix was given, 96 without one.
int ExpectedDpi() {
    const char* dpi = std::getenv("WAVELLE_WINE_DPI");
    return dpi != nullptr && std::atoi(dpi) > 0 ? std::atoi(dpi) : 96;
}

// A whole window (frame and caption too) as it is on the screen, written as a 24-bit BMP into
// WAVELLE_TEST_OUTPUT when that names a folder; the capture is returned either way.
dlgtest::Capture Screenshot(HWND window, const std::string& name) {
    const dlgtest::Capture c = dlgtest::CaptureWindow(window);

    const char* folder = std::getenv("WAVELLE_TEST_OUTPUT");
    if (folder == nullptr || *folder == '\0') return c;
    std::string path = folder;
    if (path[0] == '/') path = "Z:" + path;  // a Unix folder, seen through Wine's drive Z:
    path += "/" + name + ".bmp";
    const int rowBytes = (c.width * 3 + 3) & ~3;
    const DWORD imageBytes = static_cast<DWORD>(rowBytes * c.height);
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    fh.bfSize = fh.bfOffBits + imageBytes;
    BITMAPINFOHEADER ih{};
    ih.biSize = sizeof ih;
    ih.biWidth = c.width;
    ih.biHeight = c.height;
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    ih.biSizeImage = imageBytes;
    FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr) << path;
    if (file == nullptr) return c;
    std::fwrite(&fh, sizeof fh, 1, file);
    std::fwrite(&ih, sizeof ih, 1, file);
    std::vector<unsigned char> row(static_cast<std::size_t>(rowBytes), 0);
    for (int y = c.height - 1; y >= 0; --y) {
        for (int x = 0; x < c.width; ++x) {
            const COLORREF px = c.At(x, y);
            row[static_cast<std::size_t>(x * 3)] = GetBValue(px);
            row[static_cast<std::size_t>(x * 3 + 1)] = GetGValue(px);
            row[static_cast<std::size_t>(x * 3 + 2)] = GetRValue(px);
        }
        std::fwrite(row.data(), row.size(), 1, file);
    }
    EXPECT_EQ(std::fclose(file), 0) << path;
    return c;
}

class DialogDpi : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override {
        dlgtest::InitControls();
        SaverSettings = SaverSettingsRecord{};
        SaverSettings.bkType = 3;  // the colour swatch enabled
        SaverSettings.bkColor = RGB(0, 160, 80);
        SaverSettings.bkImagePath = "C:\\pictures\\sea.jpg";
        SaverSettings.TotalTime = 3661000;
    }
    void TearDown() override { SaverSettings = SaverSettingsRecord{}; }
    InLanguage inLanguage{GetParam()};
    std::string lang = Name(GetParam());
};

// The tab captions in their fonts (the selected one bold), the flat "…" button's caption, the
// path's line and the colour swatch inside their controls, the fonts being the dialog's own; in
// the about box the bold version line and the link.
TEST_P(DialogDpi, WhatTheDialogsDrawThemselvesFitsTheirControls) {
    const int dpi = ExpectedDpi();
    CConfigDialog dialog;
    std::vector<Step> steps;
    steps.push_back([&] {
        ASSERT_NE(dialog.m_hWnd, nullptr);
        EXPECT_EQ(config_dpi::WindowDpi(dialog.m_hWnd), dpi);
        CPageTabCtrl& tabs = dialog.tabs;
        EXPECT_EQ(tabs.dpi, dpi);
        const LOGFONTW dialogFont = LogFontOf(FontOf(dialog.m_hWnd));
        EXPECT_EQ(LogFontOf(tabs.normalFont.m_hObject).lfHeight, dialogFont.lfHeight);
        EXPECT_EQ(LogFontOf(tabs.boldFont.m_hObject).lfHeight, dialogFont.lfHeight);
        EXPECT_EQ(LogFontOf(tabs.boldFont.m_hObject).lfWeight, FW_BOLD);
        ASSERT_EQ(tabs.GetItemCount(), 3);
        const int edge = config_dpi::Scaled(2, dpi);
        for (int i = 0; i < 3; ++i) {
            RECT item{};
            ASSERT_TRUE(tabs.GetItemRect(i, &item));
            EXPECT_GE(item.bottom - item.top, config_dpi::Scaled(20, dpi)) << i;
            const std::wstring caption = winui::Widen(config::TabCaption(i));
            for (HFONT font : {tabs.normalFont.m_hObject, tabs.boldFont.m_hObject}) {
                const SIZE text = TextSize(tabs.m_hWnd, font, caption);
                EXPECT_LE(text.cx, item.right - item.left) << lang << " tab " << i;
                EXPECT_LE(text.cy, item.bottom - item.top - edge) << lang << " tab " << i;
            }
        }

        CBackgroundPage& page = dialog.backgroundPage;
        const int line = config_dpi::Scaled(1, dpi);
        const RECT browse = ClientRect(page.browse.m_hWnd);
        const SIZE dots = TextSize(page.browse.m_hWnd, page.browse.GetFont(), L"…");
        EXPECT_LE(dots.cx + 2 * line, browse.right) << lang;
        EXPECT_LE(dots.cy + 2 * line, browse.bottom) << lang;
        EXPECT_EQ(page.browse.Px(1), line);

        const RECT path = ClientRect(page.path.m_hWnd);
        const SIZE pathLine = TextSize(page.path.m_hWnd, FontOf(page.m_hWnd), L"C:\\");
        EXPECT_LE(pathLine.cy, path.bottom) << lang;
        EXPECT_LE(pathLine.cx + 2 * config_dpi::Scaled(CPathLabel::kMargin, dpi), path.right);

        // The swatch: an inset of 4 pixels at 96 DPI on every side, and room left inside it.
        const RECT swatch = ClientRect(page.colorButton.m_hWnd);
        const int inset = page.colorButton.Px(page.colorButton.inset);
        EXPECT_EQ(inset, config_dpi::Scaled(4, dpi));
        EXPECT_GE(swatch.right - 2 * inset, 2 * inset) << lang;
        EXPECT_GE(swatch.bottom - 2 * inset, inset) << lang;

        Click(dialog.GetDlgItem(config_ids::kAboutButton));
    });
    steps.push_back([&] {
        HWND about = dlgtest::ActiveDialog();
        ASSERT_NE(about, nullptr);
        ASSERT_NE(about, dialog.m_hWnd);
        HWND version = ::GetDlgItem(about, config_ids::kVersionLabel);
        const LOGFONTW bold = LogFontOf(FontOf(version));
        EXPECT_EQ(bold.lfWeight, FW_BOLD);
        EXPECT_EQ(bold.lfHeight, LogFontOf(FontOf(about)).lfHeight);
        const SIZE versionText = TextSize(version, FontOf(version), dlgtest::Text(version));
        EXPECT_LE(versionText.cx, ClientRect(version).right) << lang;
        EXPECT_LE(versionText.cy, ClientRect(version).bottom) << lang;

        // The picture enlarged with the rest, not left at its size for 96 DPI, and inside the box.
        BITMAP original{}, shown{};
        HANDLE loaded =
            ::LoadImageW(winui::ResourceModule(), MAKEINTRESOURCEW(config_ids::kAboutBitmap),
                         IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
        ASSERT_NE(loaded, nullptr);
        ::GetObjectW(loaded, sizeof original, &original);
        ::DeleteObject(loaded);
        HWND picture = ::GetDlgItem(about, config_ids::kAboutPicture);
        ASSERT_NE(::GetObjectW(reinterpret_cast<HGDIOBJ>(
                                   ::SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0)),
                               sizeof shown, &shown),
                  0);
        EXPECT_LE(shown.bmWidth, config_dpi::Scaled(original.bmWidth, dpi));
        EXPECT_GE(shown.bmWidth * 10, config_dpi::Scaled(original.bmWidth, dpi) * 8) << lang;
        EXPECT_NEAR(shown.bmHeight * original.bmWidth, original.bmHeight * shown.bmWidth,
                    original.bmWidth);
        RECT placed{};
        ::GetWindowRect(picture, &placed);
        EXPECT_GE(placed.right - placed.left, shown.bmWidth);
        ::MapWindowPoints(nullptr, picture, reinterpret_cast<POINT*>(&placed), 2);
        EXPECT_TRUE(Inside(picture, placed, about)) << lang;

        HWND link = ::GetDlgItem(about, config_ids::kLinkLabel);
        EXPECT_TRUE(LogFontOf(FontOf(link)).lfUnderline);
        EXPECT_EQ(LogFontOf(FontOf(link)).lfHeight, LogFontOf(FontOf(about)).lfHeight);
        const SIZE linkText = TextSize(link, FontOf(link), dlgtest::Text(link));
        EXPECT_LE(linkText.cx, ClientRect(link).right) << lang;
        EXPECT_LE(linkText.cy, ClientRect(link).bottom) << lang;
        EXPECT_TRUE(Inside(link, ClientRect(link), about)) << lang;
        ::PostMessageW(about, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    steps.push_back([&] { Click(dialog.GetDlgItem(IDCANCEL)); });
    RunWithSteps(steps, [&] { dialog.DoModal(); });
}

// Each page and the about box, whole and on the screen; the selected tab's caption is drawn in
// its colour inside the selected tab, and the swatch shows the stored colour. The background
// page is taken with the focus on the colour button, as Tab gives it, which shows its dotted
// focus rectangle between the edge and the swatch.
TEST_P(DialogDpi, EveryPageAndTheAboutBoxAreTakenAsScreenshots) {
    const std::string at = lang + "-" + std::to_string(ExpectedDpi());
    CConfigDialog dialog;
    std::vector<Step> steps;
    for (int i = 0; i < 3; ++i) {
        steps.push_back([&, i] {
            ASSERT_TRUE(dialog.tabs.SelectPage(i));
            CColorButton& colour = dialog.backgroundPage.colorButton;
            if (i == 2) {
                winui::MoveFocusByKey(dialog.m_hWnd, colour.m_hWnd);
                ASSERT_EQ(::GetFocus(), colour.m_hWnd);
            }
            RECT window{}, screen{};
            ::GetWindowRect(dialog.m_hWnd, &window);
            ::GetWindowRect(::GetDesktopWindow(), &screen);
            ASSERT_TRUE(window.left >= screen.left && window.top >= screen.top &&
                        window.right <= screen.right && window.bottom <= screen.bottom)
                << "the dialog is larger than the screen";
            const dlgtest::Capture shot =
                Screenshot(dialog.m_hWnd, "config-" + at + "-page" + std::to_string(i + 1));
            RECT tab{};
            ASSERT_TRUE(dialog.tabs.GetItemRect(i, &tab));
            ::MapWindowPoints(dialog.tabs.m_hWnd, nullptr, reinterpret_cast<POINT*>(&tab), 2);
            ::OffsetRect(&tab, -window.left, -window.top);
            EXPECT_GT(shot.Count(tab, dialog.tabs.selectedTextColor, 24), 5) << at << " " << i;
            if (i == 2) {
                RECT swatch{};
                ::GetWindowRect(dialog.backgroundPage.colorButton.m_hWnd, &swatch);
                ::OffsetRect(&swatch, -window.left, -window.top);
                const int area = (swatch.right - swatch.left) * (swatch.bottom - swatch.top);
                EXPECT_GT(shot.Count(swatch, SaverSettings.bkColor, 24), area / 4) << at;
                // The focus rectangle's top line: dotted, so no more than half of it is face.
                const int inset = colour.Px(3);
                const RECT line{swatch.left + inset, swatch.top + inset, swatch.right - inset,
                                swatch.top + inset + 1};
                const int length = line.right - line.left;
                EXPECT_LE(shot.Count(line, ::GetSysColor(COLOR_BTNFACE), 24), length / 2 + 1) << at;
            }
        });
    }
    steps.push_back([&] { Click(dialog.GetDlgItem(config_ids::kAboutButton)); });
    steps.push_back([&] {
        HWND about = dlgtest::ActiveDialog();
        ASSERT_NE(about, nullptr);
        ASSERT_NE(about, dialog.m_hWnd);
        const dlgtest::Capture shot = Screenshot(about, "about-" + at);
        // The link in its colour.
        HWND link = ::GetDlgItem(about, config_ids::kLinkLabel);
        RECT r{}, window{};
        ::GetWindowRect(link, &r);
        ::GetWindowRect(about, &window);
        ::OffsetRect(&r, -window.left, -window.top);
        EXPECT_GT(shot.Count(r, RGB(16, 16, 255), 24), 5) << at;
        ::PostMessageW(about, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    steps.push_back([&] { Click(dialog.GetDlgItem(IDCANCEL)); });
    RunWithSteps(steps, [&] { dialog.DoModal(); });
}

std::vector<winui::CDialog*> Pages(CConfigDialog& dialog) {
    return {&dialog.basicPage, &dialog.effectPage, &dialog.backgroundPage};
}

// The rectangles of every page's controls, each in its page's client coordinates, page by page.
std::vector<RECT> PagePlaces(CConfigDialog& dialog) {
    std::vector<RECT> places;
    for (winui::CDialog* p : Pages(dialog)) {
        for (HWND c = ::GetWindow(p->m_hWnd, GW_CHILD); c != nullptr;
             c = ::GetWindow(c, GW_HWNDNEXT)) {
            RECT r{};
            ::GetWindowRect(c, &r);
            ::MapWindowPoints(nullptr, p->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
            places.push_back(r);
        }
    }
    return places;
}

// The message of a monitor of another DPI: the dialog takes the suggested rectangle and sizes its
// tabs and lays its pages out for the new DPI, and back again to the system's own layout; the
// about box keeps its bold line and its link fitted.
TEST_P(DialogDpi, ADpiChangeMovesTheDialogAndSizesItsOwnPartsAgain) {
    const int dpi = ExpectedDpi();
    const int other = dpi == 192 ? 96 : 2 * dpi;
    CConfigDialog dialog;
    std::vector<Step> steps;
    steps.push_back([&] {
        RECT before{};
        ::GetWindowRect(dialog.m_hWnd, &before);
        RECT item{};
        ASSERT_TRUE(dialog.tabs.GetItemRect(0, &item));
        const int height = item.bottom - item.top;
        // Where the system put every control of every page, in the page's coordinates.
        const std::vector<RECT> placed = PagePlaces(dialog);
        const LONG fontHeight =
            LogFontOf(FontOf(::GetWindow(dialog.basicPage.m_hWnd, GW_CHILD))).lfHeight;
        // The templates' fonts: 9 points in Japanese, 8 in English.
        const int points = GetParam() == Language::kJapanese ? 9 : 8;
        EXPECT_EQ(fontHeight, -::MulDiv(points, dpi, 72));
        RECT suggested = before;
        ::OffsetRect(&suggested, 7, 5);
        dialog.SendMessage(config_dpi::kDpiChangedMessage, MAKEWPARAM(other, other),
                           reinterpret_cast<LPARAM>(&suggested));
        RECT now{};
        ::GetWindowRect(dialog.m_hWnd, &now);
        EXPECT_TRUE(::EqualRect(&now, &suggested));
        EXPECT_EQ(dialog.tabs.dpi, other);
        ASSERT_TRUE(dialog.tabs.GetItemRect(0, &item));
        EXPECT_EQ(item.bottom - item.top, dialog.tabs.TabHeight());
        EXPECT_GE(item.bottom - item.top, config_dpi::Scaled(20, other));
        // The shown page fills the display area below the tabs of the new height.
        RECT area = ClientRect(dialog.tabs.m_hWnd);
        dialog.tabs.AdjustRect(false, &area);
        RECT page{};
        ::GetWindowRect(dialog.basicPage.m_hWnd, &page);
        ::MapWindowPoints(nullptr, dialog.tabs.m_hWnd, reinterpret_cast<POINT*>(&page), 2);
        EXPECT_TRUE(::EqualRect(&page, &area));
        // The pages in the template's font for the new DPI, their controls grown with it.
        for (winui::CDialog* p : Pages(dialog)) {
            for (HWND c = ::GetWindow(p->m_hWnd, GW_CHILD); c != nullptr;
                 c = ::GetWindow(c, GW_HWNDNEXT)) {
                EXPECT_EQ(LogFontOf(FontOf(c)).lfHeight, -::MulDiv(points, other, 72))
                    << p->TemplateId();
            }
        }
        const std::vector<RECT> grown = PagePlaces(dialog);
        ASSERT_EQ(grown.size(), placed.size());
        for (std::size_t i = 0; i < placed.size(); ++i) {
            // Twice or half as far and as large, give or take a fifth: a small face's hinted
            // widths do not grow in proportion with the DPI (in a fresh Wine prefix the English
            // dialog font's controls measured 1.71 times as far at 192 DPI as at 96).
            const double ratio = static_cast<double>(other) / dpi;
            const double right = placed[i].right * ratio;
            const double top = placed[i].top * ratio;
            EXPECT_NEAR(grown[i].right, right, 0.2 * right) << i;
            EXPECT_NEAR(grown[i].top, top, 0.2 * top + 2) << i;
        }

        dialog.SendMessage(config_dpi::kDpiChangedMessage, MAKEWPARAM(dpi, dpi),
                           reinterpret_cast<LPARAM>(&before));
        ::GetWindowRect(dialog.m_hWnd, &now);
        EXPECT_TRUE(::EqualRect(&now, &before));
        ASSERT_TRUE(dialog.tabs.GetItemRect(0, &item));
        EXPECT_EQ(item.bottom - item.top, height);
        // Back at the DPI the system laid the pages out for: every control where it put it.
        const std::vector<RECT> again = PagePlaces(dialog);
        ASSERT_EQ(again.size(), placed.size());
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_TRUE(::EqualRect(&again[i], &placed[i]))
                << lang << " control " << i << ": " << again[i].left << "," << again[i].top << " "
                << again[i].right << "," << again[i].bottom << " instead of " << placed[i].left
                << "," << placed[i].top << " " << placed[i].right << "," << placed[i].bottom;
        }
        EXPECT_EQ(LogFontOf(FontOf(::GetWindow(dialog.basicPage.m_hWnd, GW_CHILD))).lfHeight,
                  fontHeight);
        // A rectangle of no size is no place to go.
        RECT empty{10, 10, 10, 10};
        dialog.SendMessage(config_dpi::kDpiChangedMessage, MAKEWPARAM(dpi, dpi),
                           reinterpret_cast<LPARAM>(&empty));
        dialog.SendMessage(config_dpi::kDpiChangedMessage, MAKEWPARAM(dpi, dpi), 0);
        ::GetWindowRect(dialog.m_hWnd, &now);
        EXPECT_TRUE(::EqualRect(&now, &before));
        Click(dialog.GetDlgItem(config_ids::kAboutButton));
    });
    steps.push_back([&] {
        HWND about = dlgtest::ActiveDialog();
        ASSERT_NE(about, nullptr);
        HWND link = ::GetDlgItem(about, config_ids::kLinkLabel);
        HWND version = ::GetDlgItem(about, config_ids::kVersionLabel);
        const HFONT oldBold = FontOf(version);
        RECT suggested{};
        ::GetWindowRect(about, &suggested);
        ::OffsetRect(&suggested, 3, 4);
        ::SendMessageW(about, config_dpi::kDpiChangedMessage, MAKEWPARAM(other, other),
                       reinterpret_cast<LPARAM>(&suggested));
        RECT now{};
        ::GetWindowRect(about, &now);
        EXPECT_TRUE(::EqualRect(&now, &suggested));
        EXPECT_NE(FontOf(version), oldBold);  // made again from the dialog's font
        EXPECT_EQ(LogFontOf(FontOf(version)).lfWeight, FW_BOLD);
        EXPECT_TRUE(LogFontOf(FontOf(link)).lfUnderline);
        const SIZE linkText = TextSize(link, FontOf(link), dlgtest::Text(link));
        EXPECT_LE(linkText.cx, ClientRect(link).right);
        EXPECT_EQ(linkText.cy, ClientRect(link).bottom);
        ::PostMessageW(about, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    steps.push_back([&] { Click(dialog.GetDlgItem(IDCANCEL)); });
    RunWithSteps(steps, [&] { dialog.DoModal(); });
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, DialogDpi,
                         ::testing::Values(Language::kJapanese, Language::kEnglish),
                         [](const ::testing::TestParamInfo<Language>& p) {
                             return std::string(Name(p.param));
                         });

}  // namespace
