#include "ripple/drop_emitter.h"

#include <cstdlib>

#include "ripple/ripple_engine.h"

double dropRate = 0.0;
double dropCredit = 0.0;
DropPlaces dropPlaces;
int (*dropRandom)() = std::rand;

namespace {

int Draw(int bound) {
    return dropRandom() % bound;
}

void PlaceBurst() {
    CRippleEngine& e = RippleEngine;
    if (dropPlaces.random != 0) {
        const int x = Draw(320);
        const int y = Draw(240);
        const int s = Draw(7000) + 1000;
        if (Draw(120) == 0) {
            e.AddDrop(x, y - 1, s);
            e.AddDrop(x - 1, y, s);
            e.AddDrop(x + 1, y, s);
            e.AddDrop(x, y + 1, s);
        }
        e.AddDrop(x, y, s);
    }
    if (dropPlaces.center != 0) {
        const int s = Draw(1000) + 2000;
        e.AddDrop(160, 119, s);
        e.AddDrop(159, 120, s);
        e.AddDrop(161, 120, s);
        e.AddDrop(160, 121, s);
        e.AddDrop(160, 120, s);
    }
    if (dropPlaces.corner != 0) {
        const int s = Draw(1000) + 2500;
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
        PlaceBurst();
        dropCredit -= 1.0;
    }
    if (RippleEngine.state != 0) RippleEngine.Render();
}
