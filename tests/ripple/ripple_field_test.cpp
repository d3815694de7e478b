// The wave update and the refracting render, checked on memory surfaces in both 16-bit layouts
// and with a pitch wider than the row.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

#include "ripple/ripple_engine.h"
#include "ripple_fixture.h"

using ripple_test::EngineOnMemory;
using ripple_test::kLayouts;
using ripple_test::Layout;

namespace {

CRippleEngine& E() {
    return RippleEngine;
}

// The latest state h(t): what the next pass reads as prev, and what the last pass wrote.
std::int32_t& Latest(int x, int y) {
    return E().height[E().current ^ 1][CRippleEngine::Cell(x, y)];
}

class RippleFieldTest : public ::testing::TestWithParam<Layout> {};

INSTANTIATE_TEST_SUITE_P(Layouts, RippleFieldTest, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& p) {
                             return std::string(p.param.name);
                         });

TEST_P(RippleFieldTest, CalmWaterShowsTheBackgroundExactlyUnderBothRenders) {
    for (bool gloss : {false, true}) {
        EngineOnMemory rig(GetParam());
        rig.background.FillDistinct(0x1234);
        rig.target.FillAll(0);
        E().glossMask = gloss ? 7 : 0;
        gloss ? E().RenderGloss() : E().RenderPlain();
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                ASSERT_EQ(rig.target.At(x, y), rig.background.At(x, y))
                    << "gloss " << gloss << " at " << x << "," << y;
        EXPECT_EQ(E().current, 1);
        // One lock per surface per pass, both given back; the target is locked for writing.
        EXPECT_EQ(rig.target.locks, 1);
        EXPECT_EQ(rig.background.locks, 1);
        EXPECT_EQ(rig.target.held, 0);
        EXPECT_EQ(rig.background.held, 0);
        EXPECT_EQ(rig.target.lastLockFlags, 0x21u);
        EXPECT_EQ(rig.background.lastLockFlags, 0x1u);
    }
}

// One drop of strength `a` in calm water, read back through the offsets of the cells around it.
// The drop sits in the work field, so the pass reads it as h(t-1): a positive strength becomes a
// trough at its cell, and its left and upper neighbours, which see it as their not yet updated
// right and lower cells, are displaced too.
struct OffsetCase {
    const char* what;
    int dropX, dropY, strength, refractShift;
    int probeX, probeY;
    int srcX, srcY;  // the background pixel expected at the probe
};

const OffsetCase kOffsetCases[] = {
    // refractShift 30: a negative difference moves by -1, a non-negative one not at all.
    {"shift30 left neighbour", 100, 100, 1000, 30, 99, 100, 98, 100},
    {"shift30 upper neighbour", 100, 100, 1000, 30, 100, 99, 100, 98},
    {"shift30 the trough itself", 100, 100, 1000, 30, 100, 100, 99, 99},
    {"shift30 right neighbour", 100, 100, 1000, 30, 101, 100, 101, 100},
    {"shift30 crest left", 100, 100, -1000, 30, 99, 100, 99, 100},
    {"shift30 crest itself", 100, 100, -1000, 30, 100, 100, 100, 100},
    // Addresses before the first pixel fall back to the undisplaced pixel.
    {"top row upward", 10, 0, 4, 2, 10, 0, 10, 0},
    {"top row sideways", 10, 0, 4, 2, 9, 0, 8, 0},
    {"row 0 left of column 0", 1, 0, 4, 2, 0, 0, 0, 0},
    // Positive offsets on the bottom row reach the spare row 240.
    {"bottom row into the spare row", 50, 239, -4, 2, 50, 239, 51, 240},
    {"above the bottom row", 50, 239, -4, 2, 50, 238, 50, 239},
    // The very last pixel of the memory (with rows as wide as the picture) is still inside.
    {"bottom right corner into the last pixel", 318, 239, -4, 2, 318, 239, 319, 240},
};

TEST_P(RippleFieldTest, RefractionOffsetsAroundADrop) {
    for (const OffsetCase& c : kOffsetCases) {
        EngineOnMemory rig(GetParam());
        rig.background.FillDistinct(0x0101);
        E().refractShift = c.refractShift;
        E().AddDrop(c.dropX, c.dropY, c.strength);
        E().RenderPlain();
        EXPECT_EQ(rig.target.At(c.probeX, c.probeY), rig.background.At(c.srcX, c.srcY)) << c.what;
    }
}

TEST_P(RippleFieldTest, LeftOfARowStartTakesTheBytesJustBeforeIt) {
    EngineOnMemory rig(GetParam());
    rig.background.FillDistinct(0x0777);
    E().refractShift = 2;
    E().AddDrop(1, 1, 4);  // cell (0, 1) gets dx = -1, dy = 0
    E().RenderPlain();
    const int pitch = rig.background.pitch();
    EXPECT_EQ(rig.target.At(0, 1), rig.background.AtOffset(pitch - 2));
    // Its upper neighbour in row 0 would leave the memory: undisplaced.
    EXPECT_EQ(rig.target.At(1, 0), rig.background.At(1, 0));
}

TEST_P(RippleFieldTest, AStrengthIsReadAsThePreviousStateAndBecomesATrough) {
    EngineOnMemory rig(GetParam());
    E().AddDrop(100, 100, 1000);
    E().RenderPlain();
    // n = 0 - 1000, then damped by (n >> 6) = -16.
    EXPECT_EQ(Latest(100, 100), -984);
    EXPECT_EQ(E().current, 1);
    // The next pass spreads it: every near axial neighbour now sees the trough.
    E().RenderPlain();
    EXPECT_LT(Latest(101, 100), 0);
    EXPECT_EQ(Latest(101, 100), Latest(99, 100));
    EXPECT_EQ(Latest(100, 101), Latest(100, 99));
}

// Each of the twenty taps alone, holding 64, with no damping: its group's weight shows in S.
struct TapCase {
    int dx, dy, expected;
};
const TapCase kTaps[] = {
    {-1, -2, 2}, {1, 2, 2},  {1, -2, 2},  {-1, 2, 2},  {-2, -1, 2}, {2, 1, 2},   {2, -1, 2},
    {-2, 1, 2},  {0, -2, 4}, {0, 2, 4},   {-2, 0, 4},  {2, 0, 4},   {0, -1, 16}, {0, 1, 16},
    {-1, 0, 16}, {1, 0, 16}, {-1, -1, 8}, {1, 1, 8},   {1, -1, 8},  {-1, 1, 8},  {0, 0, 0},
    {2, 2, 0},   {0, 3, 0},  {-3, 0, 0},  {-2, -2, 0},
};

TEST_P(RippleFieldTest, KernelTapsAndWeights) {
    for (const TapCase& t : kTaps) {
        EngineOnMemory rig(GetParam());
        E().decayShift = 31;  // n - (n >> 31) keeps a non-negative n as it is
        Latest(150 + t.dx, 120 + t.dy) = 64;
        E().RenderPlain();
        EXPECT_EQ(Latest(150, 120), t.expected) << t.dx << "," << t.dy;
    }
}

TEST_P(RippleFieldTest, NegativeHeightsUseArithmeticShifts) {
    EngineOnMemory rig(GetParam());
    const int px = 200, py = 50;
    // K = -11 (>> 2 is -3, not -2), F = -7 (>> 1 is -4, not -3), N = -2, X = 5.
    Latest(px - 1, py - 2) = -5;
    Latest(px + 1, py + 2) = -3;
    Latest(px - 2, py - 1) = -1;
    Latest(px - 2, py + 1) = -2;
    Latest(px, py - 2) = -7;
    Latest(px, py - 1) = -3;
    Latest(px, py + 1) = 1;
    Latest(px - 1, py - 1) = 9;
    Latest(px - 1, py + 1) = -4;
    E().height[E().current][CRippleEngine::Cell(px, py)] = -9;
    E().decayShift = 2;
    E().RenderPlain();
    // S = (-3 - 4 - 4 + 5) >> 3 = -1; n = -1 + 9 = 8; n - (8 >> 2) = 6.
    EXPECT_EQ(Latest(px, py), 6);
}

// Drops on the same cells frame after frame (the centre's, at a low frame rate and a high drop
// rate) drive the field past 2^31: its sums then wrap at 32 bits, as the processor's do, instead
// of overflowing.
TEST_P(RippleFieldTest, HeightsWrapAt32Bits) {
    EngineOnMemory rig(GetParam());
    const int px = 100, py = 100;
    for (const auto& d : {std::pair{0, -1}, std::pair{0, 1}, std::pair{-1, 0}, std::pair{1, 0}}) {
        Latest(px + d.first, py + d.second) = INT32_MAX;
    }
    E().height[E().current][CRippleEngine::Cell(px, py)] = INT32_MIN;
    E().decayShift = 6;
    E().RenderGloss();
    // N = 4 (2^31 - 1) wraps to -4, so S = -8 >> 3 = -1; n = -1 - (-2^31) = 2^31 - 1;
    // n - (n >> 6) = 2147483647 - 33554431.
    EXPECT_EQ(Latest(px, py), 2113929216);
}

// Gloss on a uniform background, so the offsets do not matter: r 10, g 12, b 14.
struct GlossCase {
    const char* what;
    int mask, strength;
    int r, g, b;
};
const GlossCase kGloss[] = {
    {"all channels, small trough lifts by 5", 7, 80, 15, 17, 19},
    {"red only", 1, 80, 15, 12, 14},
    {"green only", 2, 80, 10, 17, 14},
    {"blue only", 4, 80, 10, 12, 19},
    {"red and blue", 5, 80, 15, 12, 19},
    {"deep trough saturates at 31", 7, 1000, 31, 31, 31},
    {"high crest darkens to half at most", 7, -1000, 5, 6, 7},
};

TEST_P(RippleFieldTest, GlossPerChannel) {
    const Layout& l = GetParam();
    for (const GlossCase& c : kGloss) {
        EngineOnMemory rig(l);
        // The lowest green bit of 5-6-5 is set too: it lies outside the three 5-bit fields.
        const std::uint16_t base =
            static_cast<std::uint16_t>((10 << l.redShift) | (12 << l.greenShift) |
                                       (14 << l.blueShift) | (l.greenShift == 6 ? 0x20 : 0));
        rig.background.FillAll(base);
        E().glossMask = c.mask;
        E().refractShift = 30;
        E().AddDrop(100, 100, c.strength);
        E().RenderGloss();
        const std::uint16_t want = static_cast<std::uint16_t>(
            (c.r << l.redShift) | (c.g << l.greenShift) | (c.b << l.blueShift));
        EXPECT_EQ(rig.target.At(100, 100), want) << c.what;
        // Where the water is flat the pixel keeps every bit.
        EXPECT_EQ(rig.target.At(300, 200), base) << c.what;
    }
}

TEST(RippleFieldLayoutTest, GlossDropsBitsOutsideTheFieldsOnlyWhereTheWaterMoves) {
    EngineOnMemory rig(kLayouts[0]);
    rig.background.FillAll(0xFFFF);
    E().glossMask = 7;
    E().AddDrop(100, 100, 4);  // n = -3: lift -1, every channel at 31 stays 31
    E().RenderGloss();
    EXPECT_EQ(rig.target.At(100, 100), 0xFFDF);
    EXPECT_EQ(rig.target.At(101, 100), 0xFFFF);
    // The plain render keeps the bit whatever n is.
    EngineOnMemory plain(kLayouts[0]);
    plain.background.FillAll(0xFFFF);
    E().AddDrop(100, 100, 4);
    E().RenderPlain();
    EXPECT_EQ(plain.target.At(100, 100), 0xFFFF);
}

TEST(RippleDropTest, DropsOutsideTheWaterOrBeforeSetupChangeNothing) {
    EngineOnMemory rig(kLayouts[0]);
    const struct {
        int x, y;
    } outside[] = {{-1, 0}, {320, 0}, {0, -1}, {0, 240}, {-1, -1}, {320, 240}};
    for (const auto& p : outside) E().AddDrop(p.x, p.y, 777);
    for (int f = 0; f < 2; ++f)
        for (int i = 0; i < kFieldCells; ++i) ASSERT_EQ(E().height[f][i], 0) << i;

    E().AddDrop(0, 0, 5);
    E().AddDrop(0, 0, 9);  // replaces, does not add
    E().AddDrop(319, 239, 6);
    EXPECT_EQ(E().height[0][CRippleEngine::Cell(0, 0)], 9);
    EXPECT_EQ(E().height[0][CRippleEngine::Cell(319, 239)], 6);

    E().Reset();
    E().AddDrop(10, 10, 5);
    EXPECT_EQ(E().height[0][CRippleEngine::Cell(10, 10)], 0);
}

TEST(RippleLockTest, AFailedLockSkipsThePassAndLeavesNothingLocked) {
    for (bool failTarget : {true, false}) {
        EngineOnMemory rig(kLayouts[1]);
        rig.target.FillAll(0x5555);
        (failTarget ? rig.target : rig.background).failLock = true;
        E().AddDrop(20, 20, 3000);
        E().RenderGloss();
        EXPECT_EQ(E().current, 0);
        EXPECT_EQ(E().height[0][CRippleEngine::Cell(20, 20)], 3000);  // kept for the next pass
        EXPECT_EQ(rig.target.held, 0);
        EXPECT_EQ(rig.background.held, 0);
        EXPECT_EQ(rig.target.At(20, 20), 0x5555);
        // Once the lock works again the strength is taken.
        (failTarget ? rig.target : rig.background).failLock = false;
        E().RenderGloss();
        EXPECT_EQ(E().current, 1);
        EXPECT_LT(Latest(20, 20), 0);
    }
}

}  // namespace

namespace {

std::int32_t& Work(int x, int y) {
    return E().height[E().current][CRippleEngine::Cell(x, y)];
}

// Heights beyond the normal range switch the damping to a quarter per pass until every height is
// back within the calm limit; the edge of the range itself does not.
TEST(RippleCalmingTest, HeightsBeyondTheRangeAreDampedUntilCalm) {
    EngineOnMemory rig(kLayouts[0]);
    E().decayShift = 31;  // no damping of a non-negative height
    // A lone old value of -65536 comes back as n = 65536: at the edge, still in range.
    Work(50, 50) = -65536;
    E().RenderPlain();
    EXPECT_EQ(Latest(50, 50), 65536);
    EXPECT_FALSE(E().calming);
    EXPECT_EQ(E().weakestDecayShift, 31);

    EngineOnMemory again(kLayouts[0]);
    E().decayShift = 31;
    Work(50, 50) = -65537;
    E().RenderPlain();
    EXPECT_EQ(Latest(50, 50), 65537);
    EXPECT_TRUE(E().calming);
    // The next pass damps with shift 2: a lone cell far away shows it. A height back in range
    // but above the calm limit keeps the calming on.
    Work(250, 200) = -1000;
    Work(100, 100) = -40000;
    E().RenderPlain();
    EXPECT_EQ(Latest(250, 200), 1000 - (1000 >> 2));
    EXPECT_EQ(Latest(100, 100), 40000 - (40000 >> 2));
    EXPECT_TRUE(E().calming);
    // Calm again within a few dozen passes.
    int passes = 0;
    while (E().calming && passes < 100) {
        E().RenderPlain();
        ++passes;
    }
    EXPECT_FALSE(E().calming) << passes;
}

// What one pass does to a lone old height of -4096 far from everything, on zero water that the
// pass before has found calm: 4096 less its damping.
std::int32_t DampedProbe() {
    std::memset(E().height, 0, sizeof E().height);
    E().RenderPlain();
    EXPECT_FALSE(E().calming);
    Work(250, 200) = -4096;
    E().RenderPlain();
    return Latest(250, 200);
}

// Leaves the range once: a lone cell that comes back as 100,000 less its damping.
void LeaveTheRange() {
    Work(50, 50) = -100000;
    E().RenderPlain();
    EXPECT_TRUE(E().calming);
}

// Each time the heights leave their range, the run's damping becomes one step stronger for the
// rest of the run, down to the calming shift and never below it; staying out of range while
// calming is one runaway, not several. The configured damping itself is kept.
TEST(RippleCalmingTest, EachRunawayMakesTheRunsDampingOneStepStronger) {
    EngineOnMemory rig(kLayouts[0]);
    E().decayShift = 10;
    EXPECT_EQ(DampedProbe(), 4096 - (4096 >> 10));
    LeaveTheRange();
    EXPECT_EQ(E().weakestDecayShift, 9);
    LeaveTheRange();  // still calming: the same runaway
    EXPECT_EQ(E().weakestDecayShift, 9);
    EXPECT_EQ(DampedProbe(), 4096 - (4096 >> 9));
    for (int shift = 8; shift >= 2; --shift) {
        LeaveTheRange();
        EXPECT_EQ(DampedProbe(), 4096 - (4096 >> shift)) << shift;
    }
    LeaveTheRange();
    EXPECT_EQ(E().weakestDecayShift, 2);
    EXPECT_EQ(DampedProbe(), 4096 - (4096 >> 2));
    EXPECT_EQ(E().decayShift, 10);

    // Damping as strong as the calming one or stronger is not changed by a runaway.
    for (int shift : {2, 1}) {
        EngineOnMemory weak(kLayouts[0]);
        E().decayShift = shift;
        Work(50, 50) = -(1 << 30);
        E().RenderPlain();
        EXPECT_TRUE(E().calming) << shift;
        EXPECT_EQ(E().weakestDecayShift, 31) << shift;
        EXPECT_EQ(DampedProbe(), 4096 - (4096 >> shift)) << shift;
    }
    // The run's limit only ever makes the damping stronger: a configured damping stronger than
    // the limit is used as it is.
    EngineOnMemory later(kLayouts[0]);
    E().decayShift = 10;
    LeaveTheRange();
    E().decayShift = 4;
    EXPECT_EQ(DampedProbe(), 4096 - (4096 >> 4));
}

}  // namespace
