/*
 * Turns the binary dialog template in the running module's resources into a font size, a face and
 * a list of control rectangles, then applies them to a page that already exists. MakeTemplateFont
 * and LayOutPage each parse the resource afresh through ReadTemplate, so no state is kept between
 * calls. A caller makes the font for the new DPI first and passes its handle to LayOutPage, which
 * measures that font to convert template units to pixels.
 */
#include "config_ui/win32/page_layout.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace config_layout {

namespace {

// A dialog template (the DIALOG form, not DIALOGEX), read field by field; every read checks
// the resource's end.
class TemplateReader {
public:
    TemplateReader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

    // A failed read leaves both the position and the output as they were. The copy by memcpy
    // avoids any demand on the data's alignment.
    bool Word(WORD& out) {
        if (pos_ + 2 > size_) return false;
        std::memcpy(&out, data_ + pos_, 2);
        pos_ += 2;
        return true;
    }
    bool Dword(DWORD& out) {
        if (pos_ + 4 > size_) return false;
        std::memcpy(&out, data_ + pos_, 4);
        pos_ += 4;
        return true;
    }
    bool Short(short& out) {
        WORD w = 0;
        if (!Word(w)) return false;
        std::memcpy(&out, &w, 2);
        return true;
    }
    // A zero-ended UTF-16 string.
    bool String(std::wstring& out) {
        out.clear();
        for (;;) {
            WORD c = 0;
            if (!Word(c)) return false;
            if (c == 0) return true;
            out.push_back(static_cast<wchar_t>(c));
        }
    }
    // A field that is empty (0), an ordinal (0xFFFF and a word) or a string.
    bool SzOrOrd() {
        WORD first = 0;
        if (!Word(first)) return false;
        if (first == 0) return true;
        if (first == 0xFFFF) return Word(first);
        std::wstring rest;
        return String(rest);
    }
    bool Skip(std::size_t bytes) {
        if (pos_ + bytes > size_) return false;
        pos_ += bytes;
        return true;
    }
    // Counts from the start of the resource: at position 18 it skips 2 bytes, at 20 none.
    bool AlignDword() { return Skip((4 - pos_ % 4) % 4); }

private:
    const unsigned char* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// In dialog units, not pixels.
struct ItemPlace {
    short x, y, cx, cy;
};

struct PageTemplate {
    WORD pointSize = 0;
    std::wstring face;
    std::vector<ItemPlace> items;
};

// On failure `out` may be partly filled, so callers use it only after true.
bool ReadTemplate(int templateId, LANGID language, PageTemplate& out) {
    HINSTANCE module = ::GetModuleHandleW(nullptr);
    HRSRC found = ::FindResourceExW(module, MAKEINTRESOURCEW(5) /* RT_DIALOG */,
                                    MAKEINTRESOURCEW(templateId), language);
    if (found == nullptr) return false;
    HGLOBAL loaded = ::LoadResource(module, found);
    const auto* data =
        loaded != nullptr ? static_cast<const unsigned char*>(::LockResource(loaded)) : nullptr;
    if (data == nullptr) return false;
    TemplateReader r(data, ::SizeofResource(module, found));
    DWORD style = 0, exStyle = 0;
    WORD count = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    if (!r.Dword(style) || !r.Dword(exStyle) || !r.Word(count)) return false;
    if (HIWORD(style) == 0xFFFF) return false;  // DIALOGEX: not the form the pages use
    // The page's own rectangle is read just to advance; LayOutPage moves the controls, not the
    // page.
    if (!r.Short(x) || !r.Short(y) || !r.Short(cx) || !r.Short(cy)) return false;
    std::wstring title;
    if (!r.SzOrOrd() || !r.SzOrOrd() || !r.String(title)) return false;  // menu, class, title
    // Without this style the template has no point size and face to read.
    if ((style & DS_SETFONT) == 0) return false;
    if (!r.Word(out.pointSize) || !r.String(out.face)) return false;
    out.items.clear();
    for (WORD i = 0; i < count; ++i) {
        DWORD itemStyle = 0, itemExStyle = 0;
        ItemPlace place{};
        WORD id = 0, extra = 0;
        // Each item starts on a DWORD boundary, and `extra` is the byte length of the creation
        // data that follows it.
        if (!r.AlignDword() || !r.Dword(itemStyle) || !r.Dword(itemExStyle) || !r.Short(place.x) ||
            !r.Short(place.y) || !r.Short(place.cx) || !r.Short(place.cy) || !r.Word(id) ||
            !r.SzOrOrd() || !r.SzOrOrd() || !r.Word(extra) || !r.Skip(extra)) {
            return false;
        }
        out.items.push_back(place);
    }
    return true;
}

}  // namespace

bool MakeTemplateFont(int templateId, LANGID language, int dpi, winui::CFont& font) {
    PageTemplate t;
    if (!ReadTemplate(templateId, language, t) || t.face.empty()) return false;
    LOGFONTW lf{};
    // Negative asks for character height without internal leading: 8 points at 96 DPI give -11.
    lf.lfHeight = -::MulDiv(t.pointSize, dpi, 72);
    lf.lfWeight = FW_DONTCARE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = PROOF_QUALITY;
    // The zeroed structure supplies the terminator after at most 31 characters.
    t.face.copy(lf.lfFaceName, LF_FACESIZE - 1);
    return font.CreateFontIndirect(lf);
}

// The controls use `font` without owning it, so the caller must keep it alive while the page does.
bool LayOutPage(HWND page, int templateId, LANGID language, HFONT font) {
    PageTemplate t;
    if (page == nullptr || font == nullptr || !ReadTemplate(templateId, language, t)) return false;
    std::vector<HWND> controls;
    // Siblings come in z-order, which for a fresh dialog is template order; the pairing below
    // relies on that alone.
    for (HWND c = ::GetWindow(page, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
        controls.push_back(c);
    }
    if (controls.size() != t.items.size()) return false;

    // The dialog base units of the font, as the dialog manager takes them: the height of a
    // line, and the mean width of the Latin letters, rounded.
    HDC dc = ::GetDC(page);
    HGDIOBJ old = ::SelectObject(dc, font);
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc, &tm);
    SIZE letters{};
    const wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    ::GetTextExtentPoint32W(dc, kLetters, 52, &letters);
    ::SelectObject(dc, old);
    ::ReleaseDC(page, dc);
    // Rounds half up: a width of 338 gives 13 for a letter pair, so 7.
    const int unitX = (letters.cx / 26 + 1) / 2;
    const int unitY = tm.tmHeight;
    if (unitX <= 0 || unitY <= 0) return false;

    ::SendMessageW(page, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        // Horizontal units are quarters of unitX, vertical ones eighths of unitY: x 7 with unitX 6
        // is 10.5, which MulDiv rounds to 11.
        const ItemPlace& p = t.items[i];
        ::SendMessageW(controls[i], WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        ::SetWindowPos(controls[i], nullptr, ::MulDiv(p.x, unitX, 4), ::MulDiv(p.y, unitY, 8),
                       ::MulDiv(p.cx, unitX, 4), ::MulDiv(p.cy, unitY, 8),
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return true;
}

}  // namespace config_layout
