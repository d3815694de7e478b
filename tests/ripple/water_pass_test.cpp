// Every water-pass path this processor can run against the reference: output pixels, the work
// field and the untouched h(t), over hand-made and random height fields, the pixel layouts (one
// with its channels in unusual places) and several pitches, and every gloss mask, refraction
// shift and damping shift.
#include "ripple/water_pass.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "ripple/ripple_engine.h"

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

using Field = std::vector<std::int32_t>;

// A small, fast random source (xorshift), cheap enough to fill megabytes in a debug build.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : s_(seed * 2654435761u + 1u) {}
    std::uint32_t operator()() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    void Fill(std::vector<std::uint8_t>& bytes) {
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            const std::uint32_t v = (*this)();
            std::memcpy(bytes.data() + i, &v, 4);
        }
    }

private:
    std::uint32_t s_;
};

// Everything one pass reads and writes.
struct PassState {
    Field prev, work;
    std::vector<std::uint8_t> background, target;
    std::ptrdiff_t bgPitch = 640, targetPitch = 640;
    int bgRows = 241;

    WaterPassArgs Args(int rows, int refract, int decay, int mask, const int shifts[3]) {
        WaterPassArgs a;
        a.prev = prev.data() + CRippleEngine::Cell(0, 0);
        a.work = work.data() + CRippleEngine::Cell(0, 0);
        a.background = background.data();
        a.backgroundPitch = bgPitch;
        a.backgroundSize = static_cast<std::ptrdiff_t>(background.size());
        a.target = target.data();
        a.targetPitch = targetPitch;
        a.rows = rows;
        a.refract = refract;
        a.decay = decay;
        a.glossMask = mask;
        a.redShift = shifts[0];
        a.greenShift = shifts[1];
        a.blueShift = shifts[2];
        return a;
    }
};

enum class Heights {
    kZero,      // calm water
    kWaves,     // what a run of the engine leaves: rings from many drops
    kSmall,     // uniform in -3000..3000
    kMedium,    // uniform in -10000..10000: new heights above the calm limit, within the range
    kWide,      // uniform over all 32-bit values
    kExtremes,  // picked from the limits and the values next to them and to the 16-bit limits
    kChecker,   // the largest and the smallest value alternating: every sum wraps
};

const char* HeightsName(Heights h) {
    switch (h) {
        case Heights::kZero:
            return "zero";
        case Heights::kWaves:
            return "waves";
        case Heights::kSmall:
            return "small";
        case Heights::kMedium:
            return "medium";
        case Heights::kWide:
            return "wide";
        case Heights::kExtremes:
            return "extremes";
        case Heights::kChecker:
            return "checker";
    }
    return "?";
}

std::int32_t Extreme(Noise& rng) {
    static const std::int32_t values[] = {
        kMin,       kMin + 1,   kMax,        kMax - 1, 0,      1,        -1,       1 << 30,
        -(1 << 30), 32767,      32768,       -32768,   -32769, 65535,    65536,    1 << 20,
        -(1 << 20), 0x7FFF0000, -0x7FFF0000, 16,       -16,    kMin / 2, kMax / 2, 12345678};
    return values[rng() % (sizeof values / sizeof values[0])];
}

// A field with the given heights everywhere, border included (the passes must not care).
Field MakeField(Heights h, Noise& rng, int parity) {
    Field f(kFieldCells, 0);
    for (int i = 0; i < kFieldCells; ++i) {
        switch (h) {
            case Heights::kZero:
            case Heights::kWaves:
                break;
            case Heights::kSmall:
                f[i] = static_cast<std::int32_t>(rng() % 6001) - 3000;
                break;
            case Heights::kMedium:
                f[i] = static_cast<std::int32_t>(rng() % 20001) - 10000;
                break;
            case Heights::kWide:
                f[i] = static_cast<std::int32_t>(rng());
                break;
            case Heights::kExtremes:
                f[i] = Extreme(rng);
                break;
            case Heights::kChecker:
                f[i] = ((i / kFieldStride + i + parity) & 1) ? kMax : kMin;
                break;
        }
    }
    return f;
}

// Two fields after a hundred and twenty reference passes with drops, as the engine would hold
// them; made once.
const PassState& Waves() {
    static const PassState waves = [] {
        PassState s;
        Noise rng(3);
        s.prev.assign(kFieldCells, 0);
        s.work.assign(kFieldCells, 0);
        s.background.assign(640 * 241, 0);
        s.target.assign(640 * 240, 0);
        const int shifts[3] = {11, 6, 0};
        for (int pass = 0; pass < 120; ++pass) {
            for (int d = 0; d < 6; ++d)
                s.work[CRippleEngine::Cell(static_cast<int>(rng() % 320),
                                           static_cast<int>(rng() % 240))] =
                    static_cast<std::int32_t>(rng() % 7000 + 1000);
            WaterPlainReference(s.Args(240, 7, 10, 0, shifts));
            s.prev.swap(s.work);
        }
        return s;
    }();
    return waves;
}

struct Geometry {
    const char* name;
    int layout;  // 0: 5-6-5, 1: 5-5-5, 2: 5-5-5 with blue on top
    std::ptrdiff_t bgPitch, targetPitch;
    int bgRows;
};

// Red, green and blue shifts. The last layout keeps no channel where the usual ones have it.
const int kShifts[3][3] = {{11, 6, 0}, {10, 5, 0}, {0, 5, 10}};

const Geometry kGeometries[] = {
    {"565 natural pitch", 0, 640, 640, 241},
    {"565 wide pitch", 0, 704, 668, 241},
    {"555 odd pitch", 1, 643, 650, 241},
    {"555 no spare row", 1, 640, 640, 240},
    {"565 pitch of a large screen", 0, 7680, 640, 241},
    {"565 pitch beyond 16 bits", 0, 40000, 640, 241},
    {"555 with blue on top", 2, 640, 640, 241},
};

PassState MakeState(const Geometry& g, Heights h, Noise& rng) {
    PassState s;
    s.bgPitch = g.bgPitch;
    s.targetPitch = g.targetPitch;
    s.bgRows = g.bgRows;
    s.background.resize(static_cast<size_t>(g.bgPitch * g.bgRows));
    rng.Fill(s.background);
    s.target.resize(static_cast<size_t>(g.targetPitch * 240));
    rng.Fill(s.target);
    s.prev = MakeField(h, rng, 0);
    s.work = MakeField(h, rng, 1);
    if (h == Heights::kWaves) {
        s.prev = Waves().prev;
        s.work = Waves().work;
    }
    return s;
}

// The paths besides the reference; empty on a processor without them.
std::vector<WaterPath> VectorPaths() {
    int count = 0;
    const WaterPath* paths = WaterPathsAvailable(count);
    return std::vector<WaterPath>(paths + 1, paths + count);
}

// Index of the first difference of two equally long arrays, or -1.
template <class T>
long FirstDifference(const std::vector<T>& a, const std::vector<T>& b, size_t begin, size_t end) {
    if (std::memcmp(a.data() + begin, b.data() + begin, (end - begin) * sizeof(T)) == 0) return -1;
    for (size_t i = begin; i < end; ++i)
        if (a[i] != b[i]) return static_cast<long>(i);
    return -1;
}

// Runs the reference on `want` and `path` on `got`, both copies of `s`; true when they agree on
// every byte. Puts back what the pass wrote, so the copies serve the next comparison.
::testing::AssertionResult SamePass(const WaterPath& path, const PassState& s, PassState& want,
                                    PassState& got, bool gloss, int rows, int refract, int decay,
                                    int mask, int layout) {
    const int wantHeights = (gloss ? WaterGlossReference : WaterPlainReference)(
        want.Args(rows, refract, decay, mask, kShifts[layout]));
    const int gotHeights =
        (gloss ? path.gloss : path.plain)(got.Args(rows, refract, decay, mask, kShifts[layout]));
    const auto where = [&](const char* what, long i) {
        return ::testing::AssertionFailure()
               << path.name << (gloss ? " gloss" : " plain") << " mask " << mask << " refract "
               << refract << " decay " << decay << ": " << what << " differs at " << i;
    };
    if (gotHeights != wantHeights) return where("the report on the heights", gotHeights);
    // The pass writes the work field's rows [0, rows) and the target's; h(t) never.
    const size_t workEnd = static_cast<size_t>(CRippleEngine::Cell(0, rows + 1));
    const size_t targetEnd = static_cast<size_t>(rows * s.targetPitch);
    long at = FirstDifference(got.prev, s.prev, 0, got.prev.size());
    if (at >= 0) return where("h(t)", at);
    at = FirstDifference(got.work, want.work, 0, workEnd);
    if (at >= 0) return where("work field", at);
    at = FirstDifference(got.target, want.target, 0, targetEnd);
    if (at >= 0) return where("target byte", at);
    for (PassState* c : {&want, &got}) {
        std::memcpy(c->work.data(), s.work.data(), workEnd * sizeof(std::int32_t));
        std::memcpy(c->target.data(), s.target.data(), targetEnd);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SamePass(const WaterPath& path, const PassState& s, bool gloss, int rows,
                                    int refract, int decay, int mask, int layout) {
    PassState want = s, got = s;
    return SamePass(path, s, want, got, gloss, rows, refract, decay, mask, layout);
}

TEST(WaterPassTest, TheMachineOffersTheExpectedPaths) {
    int count = 0;
    const WaterPath* paths = WaterPathsAvailable(count);
    ASSERT_GE(count, 1);
    EXPECT_STREQ(paths[0].name, "reference");
    EXPECT_EQ(&DispatchedWaterPath(), &paths[count - 1]);
#if defined(__x86_64__)
    // SSE2 is part of every x86-64 processor.
    EXPECT_GE(count, 2);
#endif
    for (int i = 0; i < count; ++i) std::printf("water pass path: %s\n", paths[i].name);
}

// Every geometry with every kind of heights, a full pass with a few settings each.
TEST(WaterPassTest, FullPassesAgreeWithTheReference) {
    const Heights kinds[] = {Heights::kZero, Heights::kWaves,    Heights::kSmall,
                             Heights::kWide, Heights::kExtremes, Heights::kChecker};
    const struct {
        int refract, decay, mask;
        bool gloss;
    } settings[] = {{7, 6, 7, true}, {1, 0, 5, true}, {30, 31, 2, false}, {2, 10, 0, false}};
    Noise rng(2024);
    for (const Geometry& g : kGeometries) {
        for (Heights h : kinds) {
            const PassState s = MakeState(g, h, rng);
            PassState want = s, got = s;
            for (const WaterPath& path : VectorPaths())
                for (const auto& st : settings)
                    EXPECT_TRUE(SamePass(path, s, want, got, st.gloss, 240, st.refract, st.decay,
                                         st.mask, g.layout))
                        << g.name << ", " << HeightsName(h) << " heights";
        }
    }
}

// Every gloss mask, refraction shift and damping shift over the top row, where the address test
// meets the start of the memory; and every refraction shift over whole passes of waves, where
// the offsets leave the memory at either end.
TEST(WaterPassTest, EverySettingAgreesWithTheReference) {
    Noise rng(77);
    for (Heights h : {Heights::kExtremes, Heights::kSmall, Heights::kWaves}) {
        const PassState s = MakeState(kGeometries[1], h, rng);
        PassState want = s, got = s;
        for (const WaterPath& path : VectorPaths()) {
            for (int layout : {0, 2})
                for (int mask = 0; mask < 8; ++mask)
                    for (int refract = 1; refract <= 30; ++refract)
                        for (int decay = 0; decay < 32; ++decay) {
                            const bool gloss = mask != 0 || (refract + decay) % 2 == 0;
                            ASSERT_TRUE(SamePass(path, s, want, got, gloss, 1, refract, decay, mask,
                                                 layout))
                                << HeightsName(h) << " heights, top rows, layout " << layout;
                        }
            if (h != Heights::kWaves) continue;
            for (int refract = 1; refract <= 30; ++refract)
                ASSERT_TRUE(
                    SamePass(path, s, want, got, true, 240, refract, refract, refract % 8, 1))
                    << HeightsName(h) << " heights, whole pass";
        }
    }
}

// The in-place order: a cell's right and lower neighbours are read before they are overwritten.
// A single cell with an old value shows in the offsets of its left and upper neighbours only.
TEST(WaterPassTest, RightAndLowerNeighboursAreReadBeforeTheyAreOverwritten) {
    Noise rng(5);
    for (const WaterPath& path : VectorPaths()) {
        for (int x : {0, 1, 3, 4, 7, 8, 9, 15, 16, 17, 159, 318, 319}) {
            PassState s = MakeState(kGeometries[0], Heights::kZero, rng);
            s.work[CRippleEngine::Cell(x, 100)] = 4000;
            s.work[CRippleEngine::Cell(x, 101)] = -4000;
            for (bool gloss : {true, false})
                EXPECT_TRUE(SamePass(path, s, gloss, 240, 3, 6, 7, 0)) << "column " << x;
            // And the reference itself: the left neighbour's offset came from the old 4000.
            PassState r = s;
            WaterPlainReference(r.Args(240, 3, 6, 0, kShifts[0]));
            if (x > 0) {
                EXPECT_NE(std::memcmp(&r.target[100 * 640 + 2 * (x - 1)],
                                      &s.background[100 * 640 + 2 * (x - 1)], 2),
                          0)
                    << x;
            }
        }
    }
}

// The report on the heights at and around each limit, from every path including the reference:
// a lone new height n on calm water (h(t) zero, the cell's old value -n, no damping of it), in
// every lane of a group, at the row ends and on the first and last rows, both signs; and two
// heights of opposite signs, the report being the union of what each gives.
TEST(WaterPassTest, EveryPathReportsTheLimitsAlike) {
    const std::int32_t kRange = kWaterRangeLimit, kCalm = kWaterCalmLimit;
    const struct {
        std::int32_t n;
        int report;
    } kCases[] = {
        {0, 0},
        {kCalm - 1, 0},
        {kCalm, 0},
        {kCalm + 1, kWaterAboveCalm},
        {-kCalm, 0},
        {-kCalm - 1, kWaterAboveCalm},
        {kRange - 1, kWaterAboveCalm},
        {kRange, kWaterAboveCalm},
        {kRange + 1, kWaterAboveCalm | kWaterBeyondRange},
        {-kRange, kWaterAboveCalm},
        {-kRange - 1, kWaterAboveCalm | kWaterBeyondRange},
        {kMax, kWaterAboveCalm | kWaterBeyondRange},
        {kMin + 1, kWaterAboveCalm | kWaterBeyondRange},
    };
    int count = 0;
    const WaterPath* paths = WaterPathsAvailable(count);
    Noise rng(11);
    PassState s = MakeState(kGeometries[0], Heights::kZero, rng);
    // Decay 31 leaves a non-negative n as it is and adds 1 to a negative one.
    const auto oldValue = [](std::int32_t n) {
        const std::uint32_t u = static_cast<std::uint32_t>(n);
        return static_cast<std::int32_t>(n >= 0 ? 0u - u : 1u - u);
    };
    const int kColumns[] = {0, 3, 4, 7, 8, 13, 159, 316, 319};
    const int kRows[] = {0, 120, 239};
    for (const auto& c : kCases) {
        for (int y : kRows) {
            for (int x : kColumns) {
                const int cell = CRippleEngine::Cell(x, y);
                for (int p = 0; p < count; ++p) {
                    for (bool gloss : {false, true}) {
                        s.work[cell] = oldValue(c.n);
                        const int report = (gloss ? paths[p].gloss : paths[p].plain)(
                            s.Args(240, 7, 31, gloss ? 7 : 0, kShifts[0]));
                        ASSERT_EQ(s.work[cell], c.n) << paths[p].name;
                        ASSERT_EQ(report, c.report)
                            << paths[p].name << (gloss ? " gloss" : " plain") << ", n " << c.n
                            << " at " << x << "," << y;
                        s.work[cell] = 0;
                    }
                }
            }
        }
    }
    // One height just within a limit and one just beyond the other, far apart or side by side.
    const struct {
        std::int32_t a, b;
        int report;
    } kPairs[] = {
        {kCalm, -kCalm, 0},
        {kCalm + 1, -kCalm, kWaterAboveCalm},
        {kCalm, -kCalm - 1, kWaterAboveCalm},
        {kRange, -kRange - 1, kWaterAboveCalm | kWaterBeyondRange},
        {kRange + 1, -kCalm, kWaterAboveCalm | kWaterBeyondRange},
        {-kRange, kRange, kWaterAboveCalm},
    };
    for (const auto& pair : kPairs) {
        for (const auto& at :
             {std::pair<int, int>{CRippleEngine::Cell(2, 0), CRippleEngine::Cell(3, 0)},
              {CRippleEngine::Cell(300, 5), CRippleEngine::Cell(9, 230)}}) {
            for (int p = 0; p < count; ++p) {
                for (bool gloss : {false, true}) {
                    s.work[at.first] = oldValue(pair.a);
                    s.work[at.second] = oldValue(pair.b);
                    const int report = (gloss ? paths[p].gloss : paths[p].plain)(
                        s.Args(240, 7, 31, gloss ? 5 : 0, kShifts[0]));
                    ASSERT_EQ(report, pair.report)
                        << paths[p].name << ", " << pair.a << " and " << pair.b;
                    s.work[at.first] = 0;
                    s.work[at.second] = 0;
                }
            }
        }
    }
}

// A long run as the engine does it, with drops and an occasional strength far outside the normal
// range, compared with the reference after every pass.
TEST(WaterPassTest, TenThousandPassesStayIdentical) {
    const std::vector<WaterPath> paths = VectorPaths();
    if (paths.empty()) GTEST_SKIP() << "no vector path on this processor";
    constexpr int kRows = 8;  // a strip of the water keeps the run short
    constexpr int kPasses = 10000;
    Noise rng(99);
    PassState ref = MakeState(kGeometries[2], Heights::kZero, rng);
    std::vector<PassState> runs(paths.size(), ref);
    const size_t fieldEnd = static_cast<size_t>(CRippleEngine::Cell(0, kRows + 2));
    for (int pass = 0; pass < kPasses; ++pass) {
        const int segment = pass / 1000;
        const int refract = 1 + segment * 3;
        const int decay = (segment * 7) % 32;
        const int mask = segment % 8;
        for (int d = 0; d < 3; ++d) {
            const int cell =
                CRippleEngine::Cell(static_cast<int>(rng() % 320), static_cast<int>(rng() % kRows));
            const std::int32_t strength = rng() % 500 == 0
                                              ? static_cast<std::int32_t>(rng())
                                              : static_cast<std::int32_t>(rng() % 7000 + 1000);
            ref.work[cell] = strength;
            for (PassState& r : runs) r.work[cell] = strength;
        }
        const bool gloss = mask != 0;
        const int heights = (gloss ? WaterGlossReference : WaterPlainReference)(
            ref.Args(kRows, refract, decay, mask, kShifts[1]));
        ref.prev.swap(ref.work);
        for (size_t p = 0; p < paths.size(); ++p) {
            PassState& r = runs[p];
            ASSERT_EQ(heights, (gloss ? paths[p].gloss : paths[p].plain)(
                                   r.Args(kRows, refract, decay, mask, kShifts[1])))
                << paths[p].name << " report after pass " << pass;
            r.prev.swap(r.work);
            ASSERT_EQ(0, std::memcmp(r.prev.data(), ref.prev.data(), fieldEnd * 4))
                << paths[p].name << " heights after pass " << pass;
            ASSERT_EQ(0, std::memcmp(r.target.data(), ref.target.data(),
                                     static_cast<size_t>(kRows * ref.targetPitch)))
                << paths[p].name << " pixels after pass " << pass;
        }
    }
}

}  // namespace
