// The C library's rand and srand for the browser, giving the sequence of the GNU C library that
// the Linux program draws its drops from: the same seed makes the same drops in the page as in
// `wavelle --snapshot --seed S`. Emscripten's own rand is a different generator.
//
// The generator is the additive lagged-Fibonacci one with lags 3 and 31: a state of 31 words
// seeded by the minimal-standard multiplicative generator (16807, modulo 2^31 - 1), three more
// words copied from the start, the first 310 outputs dropped, and each output the 32-bit sum of
// the words 31 and 3 places back, shifted right once.
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kLongLag = 31;
constexpr int kShortLag = 3;
constexpr int kHistory = 34;  // words kept: enough to reach 31 back from the next one
constexpr int kWarmUp = 310;

std::uint32_t history[kHistory];
int next = 0;  // index of the next word in `history`
bool seeded = false;

std::uint32_t Step() {
    const std::uint32_t word = history[(next + kHistory - kLongLag) % kHistory] +
                               history[(next + kHistory - kShortLag) % kHistory];
    history[next] = word;
    next = (next + 1) % kHistory;
    return word;
}

void Seed(unsigned seed) {
    std::int32_t r = seed == 0 ? 1 : static_cast<std::int32_t>(seed);
    history[0] = static_cast<std::uint32_t>(r);
    for (int i = 1; i < kLongLag; ++i) {
        // 16807 * r modulo 2^31 - 1 without overflow (Schrage's method), on the signed seed.
        const std::int32_t hi = r / 127773;
        const std::int32_t lo = r % 127773;
        r = 16807 * lo - 2836 * hi;
        if (r < 0) r += 2147483647;
        history[i] = static_cast<std::uint32_t>(r);
    }
    for (int i = kLongLag; i < kHistory; ++i) history[i] = history[i - kLongLag];
    next = 0;
    for (int i = 0; i < kWarmUp; ++i) Step();
    seeded = true;
}

}  // namespace

extern "C" {

void srand(unsigned seed) {
    Seed(seed);
}

int rand(void) {
    // As there, rand before any srand draws as after srand(1).
    if (!seeded) Seed(1);
    return static_cast<int>(Step() >> 1);
}

}  // extern "C"
