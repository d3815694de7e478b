// The drop emitter: credit per frame, the order and bounds of the random draws, the patterns.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "ripple/drop_emitter.h"
#include "ripple/ripple_engine.h"
#include "ripple_fixture.h"

using ripple_test::EngineOnMemory;
using ripple_test::kLayouts;

namespace {

// A random source that plays back a script, then answers 1 (so no cross is picked).
std::vector<int> script;
size_t scriptPos = 0;
int draws = 0;
int Scripted() {
    ++draws;
    return scriptPos < script.size() ? script[scriptPos++] : 1;
}

class DropEmitterTest : public ::testing::Test {
protected:
    void SetUp() override {
        dropPlaces = DropPlaces{};
        script.clear();
        scriptPos = 0;
        draws = 0;
        dropRandom = Scripted;
        dropCredit = 0.0;
        dropRate = 0.0;
    }
    void TearDown() override {
        dropRandom = std::rand;
        dropCredit = 0.0;
        dropRate = 0.0;
        dropPlaces = DropPlaces{};
    }
    static int At(int x, int y) {
        return RippleEngine.height[RippleEngine.current][CRippleEngine::Cell(x, y)];
    }
    // Runs frames until the first draw; returns the frame's number (1-based), 0 if none.
    static int FirstBurstFrame(int limit) {
        for (int frame = 1; frame <= limit; ++frame) {
            EmitDrops();
            if (draws > 0) return frame;
        }
        return 0;
    }

    EngineOnMemory rig_{kLayouts[0]};
};

TEST_F(DropEmitterTest, FirstBurstComesWhenTheCreditReachesOne) {
    const struct {
        double rate;
        int frame;
    } cases[] = {
        {2.0 * 0.001 * (1000.0 / 40), 20},   // the defaults: 0.05 per frame
        {7.9 * 0.001 * (1000.0 / 10), 2},    // the largest rate: 0.79 per frame
        {0.53 * 0.001 * (1000.0 / 10), 19},  // 0.053
        {0.9 * 0.001 * (1000.0 / 30), 34},
    };
    dropPlaces.center = 1;  // one draw per burst
    RippleEngine.targetObject = -1;
    for (const auto& c : cases) {
        draws = 0;
        dropCredit = 0.0;
        dropRate = c.rate;
        EXPECT_EQ(FirstBurstFrame(100), c.frame) << c.rate;
    }
}

TEST_F(DropEmitterTest, AtMostOneBurstPerFrameAtTheLargestRate) {
    dropPlaces.center = 1;
    RippleEngine.targetObject = -1;
    dropRate = 7.9 * 0.001 * (1000.0 / 10);
    int bursts = 0;
    for (int frame = 0; frame < 1000; ++frame) {
        const int before = draws;
        EmitDrops();
        ASSERT_LE(draws - before, 1) << frame;
        bursts += draws - before;
        ASSERT_LT(dropCredit, 1.0);
    }
    EXPECT_EQ(bursts, 790);
}

TEST_F(DropEmitterTest, OneBurstDrawsInOrderAndPlacesEveryPattern) {
    dropPlaces.random = 5;  // any non-zero value counts as on
    dropPlaces.center = 1;
    dropPlaces.corner = -1;
    // x 160+320, y 120, s 1000 + 2345, pick 240 % 120 = 0 (a cross); centre 2000 + 17;
    // corners 2500 + 999.
    script = {480, 120, 2345 + 7000, 240, 1017, 999};
    RippleEngine.state = 1;
    dropCredit = 0.0;
    dropRate = 1.0;
    RippleEngine.targetObject = -1;  // no render: the drops stay in the work field
    EmitDrops();
    EXPECT_EQ(draws, 6);
    EXPECT_DOUBLE_EQ(dropCredit, 0.0);
    // The random drop's cross touched the centre; the centre pattern came later and won.
    EXPECT_EQ(At(160, 120), 2017);
    EXPECT_EQ(At(160, 119), 2017);
    EXPECT_EQ(At(159, 120), 2017);
    EXPECT_EQ(At(161, 120), 2017);
    EXPECT_EQ(At(160, 121), 2017);
    for (auto [x, y] : {std::pair{0, 0}, {319, 0}, {0, 239}, {319, 239}}) EXPECT_EQ(At(x, y), 3499);
}

TEST_F(DropEmitterTest, RandomDropAndItsCross) {
    const struct {
        const char* what;
        std::vector<int> script;
        std::vector<std::pair<int, int>> placed;
        std::vector<std::pair<int, int>> calm;
    } cases[] = {
        {"no cross", {37, 41, 0, 1}, {{37, 41}}, {{36, 41}, {38, 41}, {37, 40}, {37, 42}}},
        {"cross", {37, 41, 0, 0}, {{37, 41}, {36, 41}, {38, 41}, {37, 40}, {37, 42}}, {{36, 40}}},
        {"cross at the corner loses the arms outside",
         {0, 0, 0, 120},
         {{0, 0}, {1, 0}, {0, 1}},
         {{1, 1}}},
    };
    dropPlaces.random = 1;
    for (const auto& c : cases) {
        std::memset(RippleEngine.height, 0, sizeof RippleEngine.height);
        script = c.script;
        scriptPos = 0;
        draws = 0;
        RippleEngine.state = 1;
        RippleEngine.targetObject = -1;
        dropCredit = 0.0;
        dropRate = 1.0;
        EmitDrops();
        EXPECT_EQ(draws, 4) << c.what;
        for (auto [x, y] : c.placed) EXPECT_EQ(At(x, y), 1000) << c.what << " " << x << "," << y;
        for (auto [x, y] : c.calm) EXPECT_EQ(At(x, y), 0) << c.what << " " << x << "," << y;
    }
}

TEST_F(DropEmitterTest, StrengthBoundsOfEachPattern) {
    // The largest value a bound allows, then the smallest.
    const struct { int random, centre, corner; } cases[] = {{6999, 999, 999}, {7000, 1000, 1000}};
    const int want[2][3] = {{7999, 2999, 3499}, {1000, 2000, 2500}};
    dropPlaces.random = dropPlaces.center = dropPlaces.corner = 1;
    for (int i = 0; i < 2; ++i) {
        std::memset(RippleEngine.height, 0, sizeof RippleEngine.height);
        script = {10, 10, cases[i].random, 1, cases[i].centre, cases[i].corner};
        scriptPos = 0;
        RippleEngine.state = 1;
        RippleEngine.targetObject = -1;
        dropCredit = 0.0;
        dropRate = 1.0;
        EmitDrops();
        EXPECT_EQ(At(10, 10), want[i][0]);
        EXPECT_EQ(At(160, 120), want[i][1]);
        EXPECT_EQ(At(319, 239), want[i][2]);
    }
}

TEST_F(DropEmitterTest, WithEverySwitchOffTheCreditIsSpentAndTheWaterStillRenders) {
    dropRate = 0.5;
    for (int frame = 0; frame < 4; ++frame) EmitDrops();
    EXPECT_EQ(draws, 0);
    EXPECT_DOUBLE_EQ(dropCredit, 0.0);
    EXPECT_EQ(rig_.target.locks, 4);  // one pass per frame
    for (int i = 0; i < kFieldCells; ++i) ASSERT_EQ(RippleEngine.height[0][i], 0);
}

TEST_F(DropEmitterTest, NothingIsRenderedWhileTheEngineIsNotReady) {
    dropPlaces.random = 1;
    RippleEngine.Reset();
    dropRate = 1.0;
    EmitDrops();
    EXPECT_EQ(draws, 4);  // the burst still draws; AddDrop ignores the drop
    EXPECT_EQ(rig_.target.locks, 0);
    for (int i = 0; i < kFieldCells; ++i) ASSERT_EQ(RippleEngine.height[0][i], 0);
}

// Another monitor's water: the main water's rate and places, drops from a stream of its own.
TEST_F(DropEmitterTest, WaterOfItsOwnDrawsFromItsOwnStream) {
    dropPlaces.random = 1;
    dropRate = 1.0;
    const auto ready = [](std::uint32_t seed) {
        auto water = std::make_unique<OwnWater>();
        water->engine.state = 1;  // drops are kept; without a target there is no pass
        water->random = seed;
        return water;
    };
    auto a = ready(1234), b = ready(1234), c = ready(99), zero = ready(0);
    for (int frame = 0; frame < 3; ++frame) {
        for (OwnWater* w : {a.get(), b.get(), c.get(), zero.get()}) EmitOwnDrops(*w);
    }
    EXPECT_EQ(draws, 0);  // the main water's stream is left alone
    EXPECT_DOUBLE_EQ(a->credit, 0.0);
    const auto field = [](const OwnWater& w) {
        return std::vector<std::int32_t>(w.engine.height[0], w.engine.height[0] + kFieldCells);
    };
    const auto drops = [&](const OwnWater& w) {
        int n = 0;
        for (std::int32_t h : field(w)) n += h != 0;
        return n;
    };
    EXPECT_GE(drops(*a), 1);
    EXPECT_EQ(field(*a), field(*b));  // one seed, one stream
    EXPECT_NE(field(*a), field(*c));
    EXPECT_GE(drops(*zero), 1);  // a zero seed still gives a stream
    for (int i = 0; i < kFieldCells; ++i) ASSERT_EQ(RippleEngine.height[0][i], 0);
}

}  // namespace
