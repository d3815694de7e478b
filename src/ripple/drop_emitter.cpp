/*
 * Turns a fractional drop rate into whole bursts of drops, then renders the water. Each call adds
 * the rate to a credit and spends 1.0 per burst. EmitDrops feeds the shared engine from global
 * state, while EmitOwnDrops keeps engine, credit and random stream in the caller's OwnWater; both
 * share dropRate and dropPlaces.
 */
#include "ripple/drop_emitter.h"

#include <cstdlib>

#include "ripple/ripple_engine.h"

double dropRate = 0.0;
// The fraction carried between calls: at rate 0.4 the third call reaches 1.2, places one burst and
// keeps 0.2.
double dropCredit = 0.0;
DropPlaces dropPlaces;
int (*dropRandom)() = std::rand;

namespace {

int Draw(int bound) {
    return dropRandom() % bound;
}

// The next number 0..32767 of a stream of its own (a 32-bit xorshift).
int Next(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Dropping 17 of the 32 bits keeps the result non-negative, so the remainder taken from it is
    // a valid index.
    return static_cast<int>(state >> 17);
}

template <class DrawFn>
void PlaceBurst(CRippleEngine& e, DrawFn draw) {
    if (dropPlaces.random != 0) {
        const int x = draw(320);
        const int y = draw(240);
        const int s = draw(7000) + 1000;
        // One burst in 120 on average also hits the four neighbours, with the same strength of
        // 1000 to 7999.
        if (draw(120) == 0) {
            e.AddDrop(x, y - 1, s);
            e.AddDrop(x - 1, y, s);
            e.AddDrop(x + 1, y, s);
            e.AddDrop(x, y + 1, s);
        }
        e.AddDrop(x, y, s);
    }
    if (dropPlaces.center != 0) {
        const int s = draw(1000) + 2000;
        e.AddDrop(160, 119, s);
        e.AddDrop(159, 120, s);
        e.AddDrop(161, 120, s);
        e.AddDrop(160, 121, s);
        e.AddDrop(160, 120, s);
    }
    if (dropPlaces.corner != 0) {
        const int s = draw(1000) + 2500;
        e.AddDrop(0, 0, s);
        e.AddDrop(319, 0, s);
        e.AddDrop(0, 239, s);
        e.AddDrop(319, 239, s);
    }
}

}  // namespace

void EmitDrops() {
    dropCredit += dropRate;
    while (dropCredit >= 1.0) {
        PlaceBurst(RippleEngine, Draw);
        dropCredit -= 1.0;
    }
    if (RippleEngine.state != 0) RippleEngine.Render();
}

void EmitOwnDrops(OwnWater& water) {
    // Zero is a fixed point of the xorshift: the stream would give 0 forever and put each random
    // drop at (0, 0).
    if (water.random == 0) water.random = 1;
    const auto draw = [&water](int bound) { return Next(water.random) % bound; };
    water.credit += dropRate;
    while (water.credit >= 1.0) {
        PlaceBurst(water.engine, draw);
        water.credit -= 1.0;
    }
    if (water.engine.state != 0) water.engine.Render();
}
