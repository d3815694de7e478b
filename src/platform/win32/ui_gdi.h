// Device contexts and fonts of the Win32 dialog layer: a device context wrapper with the two
// fills the controls draw with, the paint context of a window, a memory context that collects a
// whole paint off screen and copies it to its target in one BitBlt, and an owned font.
#pragma once

#include "platform/win32/windows_api.h"

namespace winui {

class CUiWnd;

class CDC {
public:
    CDC() = default;
    explicit CDC(HDC hdc) : m_hDC(hdc) {}
    virtual ~CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Fills with one colour (the background colour is left set to it).
    void FillSolidRect(const RECT& rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    // Top and left edge in `topLeft`, bottom and right edge in `bottomRight`, one pixel wide.
    void Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight);

    HDC m_hDC = nullptr;
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CUiWnd* wnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps{};

private:
    HWND hwnd_;
};

class CMemoryDC : public CDC {
public:
    // Draws into a bitmap compatible with `target` of `rect`'s size.
    CMemoryDC(CDC* target, const RECT& rect);
    // Copies the bitmap to the target at (rect.left, rect.top), then frees it.
    ~CMemoryDC() override;

private:
    CDC* target_;
    RECT rect_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
};

class CFont {
public:
    CFont() = default;
    ~CFont() { DeleteObject(); }
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;
    bool CreateFontIndirect(const LOGFONTW& lf);
    void DeleteObject();
    HFONT m_hObject = nullptr;
};

}  // namespace winui
