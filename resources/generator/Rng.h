#pragma once
// A small deterministic generator: the same seed draws the same pictures on
// every machine (the standard distributions are not portable).

#include <cstdint>

namespace korvane::gen {

class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}

    std::uint32_t next() { // splitmix64
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
    }
    // In [lo, hi).
    double real(double lo, double hi) { return lo + (hi - lo) * (next() / 4294967296.0); }
    int integer(int lo, int hi) {
        return lo + static_cast<int>(next() % static_cast<unsigned>(hi - lo));
    }

private:
    std::uint64_t m_state;
};

} // namespace korvane::gen
