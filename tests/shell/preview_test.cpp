/*
 * Checks how the preview places and paints its logo. FitLogo is tested as plain arithmetic, from
 * picture and client sizes to a centred rectangle. PaintLogo is then run against a mock drawing
 * context, which shows that the same rectangle reaches StretchBlt after the black fill. The fake
 * bitmap has a size but no pixels, since only the calls are compared.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "shell/preview_wnd.h"

namespace {

using ::testing::_;
using ::testing::InSequence;
using ::testing::Ref;
using ::testing::Return;

class FakeBitmap : public plat::Bitmap {
public:
    FakeBitmap(int w, int h) : w_(w), h_(h) {}
    int Width() const override { return w_; }
    int Height() const override { return h_; }

private:
    int w_, h_;
};

class MockDc : public plat::DrawContext {
public:
    MOCK_METHOD(void, FillSolid, (const plat::Rect&, plat::ColorRef), (override));
    MOCK_METHOD(plat::ColorRef, GetPixel, (int, int), (override));
    MOCK_METHOD(plat::ColorRef, SetPixel, (int, int, plat::ColorRef), (override));
    MOCK_METHOD(plat::ColorRef, SetBkColor, (plat::ColorRef), (override));
    MOCK_METHOD(bool, ExtTextOutOpaque, (const plat::Rect&), (override));
    MOCK_METHOD(int, SetStretchBltMode, (int), (override));
    MOCK_METHOD(bool, BitBlt, (int, int, int, int, const plat::Bitmap&, int, int), (override));
    MOCK_METHOD(bool, StretchBlt, (int, int, int, int, const plat::Bitmap&, int, int, int, int),
                (override));
    MOCK_METHOD(int, StretchDIBits,
                (int, int, int, int, int, int, int, int, const void*, const void*), (override));
    MOCK_METHOD(int, BitsPerPixel, (), (override));
};

MATCHER_P4(IsRect, l, t, r, b, "") {
    return arg.left == l && arg.top == t && arg.right == r && arg.bottom == b;
}

// Client size, then the expected corner and size; the loop gets the size from the rectangle's
// edges.
struct FitCase {
    int cw, ch;
    int x, y, w, h;
};

// The 127 by 51 logo in client areas of several shapes: its own size when it fits, shrunk to
// the width, shrunk to the height; never enlarged.
TEST(PreviewFit, LogoIsShrunkToFitAndCentred) {
    // The expected values drop fractions: 100 / (127 / 51) is 40.2, so height 40 and top (112 -
    // 40) / 2 = 36. In the last case the second shrink starts from the first one's result: 50 by
    // 20 becomes 10 high and 50 / 20 * 10 = 25 wide, where the logo's own ratio would give 24.
    const FitCase cases[] = {
        {152, 112, 12, 30, 127, 51},     // fits: own size, centred
        {100, 112, 0, 36, 100, 40},      // too wide: width 100, height 100 / (127 / 51)
        {200, 20, 75, 0, 49, 20},        // too high: height 20, width 127 / 51 * 20
        {127, 51, 0, 0, 127, 51},        // exactly the logo's size
        {1000, 800, 436, 374, 127, 51},  // large: not enlarged
        {50, 10, 12, 0, 25, 10},         // too wide, then still too high
    };
    for (const FitCase& c : cases) {
        const plat::Rect r = FitLogo(127, 51, c.cw, c.ch);
        EXPECT_EQ(r.left, c.x) << c.cw << "x" << c.ch;
        EXPECT_EQ(r.top, c.y) << c.cw << "x" << c.ch;
        EXPECT_EQ(r.right - r.left, c.w) << c.cw << "x" << c.ch;
        EXPECT_EQ(r.bottom - r.top, c.h) << c.cw << "x" << c.ch;
    }
}

TEST(PreviewFit, EmptyClientOrPictureGivesNothingToDraw) {
    const int sizes[][4] = {{127, 51, 0, 112},
                            {127, 51, 152, 0},
                            {127, 51, -5, 10},
                            {0, 51, 152, 112},
                            {127, 0, 152, 112}};
    // Either side being empty is enough; the exact coordinates are left open.
    for (const auto& s : sizes) {
        const plat::Rect r = FitLogo(s[0], s[1], s[2], s[3]);
        EXPECT_TRUE(r.right <= r.left || r.bottom <= r.top);
    }
}

TEST(PreviewPaint, FillsBlackThenStretchesWholeLogoWithoutTouchingStretchMode) {
    FakeBitmap logo(127, 51);
    MockDc dc;
    // A plain mock only warns about a call without an expectation, so the ban has to be stated for
    // such a call to fail the test.
    EXPECT_CALL(dc, SetStretchBltMode(_)).Times(0);
    {
        // The order matters: a fill after the stretch would cover the logo.
        InSequence order;
        EXPECT_CALL(dc, FillSolid(IsRect(0, 0, 100, 112), 0u));
        EXPECT_CALL(dc, StretchBlt(0, 36, 100, 40, Ref(logo), 0, 0, 127, 51))
            .WillOnce(Return(true));
    }
    PaintLogo(dc, {0, 0, 100, 112}, &logo);
}

TEST(PreviewPaint, WithoutLogoOrPixelsOnlyBlack) {
    FakeBitmap logo(127, 51);
    MockDc dc;
    EXPECT_CALL(dc, StretchBlt).Times(0);
    EXPECT_CALL(dc, FillSolid(IsRect(0, 0, 152, 112), 0u));
    PaintLogo(dc, {0, 0, 152, 112}, nullptr);
    // An empty client area still gets its fill, of no pixels, but no stretch, although a logo is
    // given.
    EXPECT_CALL(dc, FillSolid(IsRect(0, 0, 0, 0), 0u));
    PaintLogo(dc, {0, 0, 0, 0}, &logo);
}

}  // namespace
