/*
 * Draws through GDI handles whose lifetime follows the C++ objects: painting begins and ends with
 * the paint context, and the off-screen context delivers its picture when it is destroyed. Its
 * target must therefore outlive it.
 */
#include "platform/win32/ui_gdi.h"

#include "platform/win32/ui_wnd.h"

namespace winui {

void CDC::FillSolidRect(const RECT& rect, COLORREF color) {
    ::SetBkColor(m_hDC, color);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    const RECT r{x, y, x + cx, y + cy};
    FillSolidRect(r, color);
}

void CDC::Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight) {
    const int x = rect.left;
    const int y = rect.top;
    const int cx = rect.right - rect.left;
    const int cy = rect.bottom - rect.top;
    // The top and left runs stop one pixel short, so the top right and bottom left corners take
    // `bottomRight`. For a 10 by 5 rectangle at 0,0 the top covers x 0 to 8 and the right edge x
    // 9.
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

CPaintDC::CPaintDC(CUiWnd* wnd) : hwnd_(wnd->m_hWnd) {
    m_hDC = ::BeginPaint(hwnd_, &m_ps);
}

CPaintDC::~CPaintDC() {
    ::EndPaint(hwnd_, &m_ps);
}

CMemoryDC::CMemoryDC(CDC* target, const RECT& rect) : target_(target), rect_(rect) {
    m_hDC = ::CreateCompatibleDC(target->m_hDC);
    bitmap_ =
        ::CreateCompatibleBitmap(target->m_hDC, rect.right - rect.left, rect.bottom - rect.top);
    if (m_hDC != nullptr && bitmap_ != nullptr) oldBitmap_ = ::SelectObject(m_hDC, bitmap_);
}

CMemoryDC::~CMemoryDC() {
    // A null oldBitmap_ means nothing was selected, so there is no picture to copy. The bitmap is
    // deselected before it is deleted, since GDI does not delete a selected one.
    if (m_hDC != nullptr && oldBitmap_ != nullptr) {
        ::BitBlt(target_->m_hDC, rect_.left, rect_.top, rect_.right - rect_.left,
                 rect_.bottom - rect_.top, m_hDC, 0, 0, SRCCOPY);
        ::SelectObject(m_hDC, oldBitmap_);
    }
    if (bitmap_ != nullptr) ::DeleteObject(bitmap_);
    if (m_hDC != nullptr) ::DeleteDC(m_hDC);
}

bool CFont::CreateFontIndirect(const LOGFONTW& lf) {
    DeleteObject();
    m_hObject = ::CreateFontIndirectW(&lf);
    return m_hObject != nullptr;
}

void CFont::DeleteObject() {
    if (m_hObject != nullptr) ::DeleteObject(m_hObject);
    m_hObject = nullptr;
}

}  // namespace winui
