#pragma once

#include <cstdint>

namespace generate {

// xoshiro256** seeded through splitmix64: integer operations only, so one
// seed gives the same numbers with every compiler and on every system. The
// standard library's engines and distributions do not promise that.
class Random {
public:
    explicit Random(std::uint64_t seed)
    {
        for (std::uint64_t& word : s_) {
            seed += 0x9E3779B97F4A7C15u;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
            word = z ^ (z >> 31);
        }
    }

    std::uint64_t next()
    {
        const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }

    // A number in [0, n), every one equally likely; n > 0. Draws below the
    // threshold are thrown away so that the remainder carries no bias.
    std::uint32_t below(std::uint32_t n)
    {
        const std::uint64_t bound = n;
        const std::uint64_t threshold = (0 - bound) % bound;
        std::uint64_t x = next();
        while (x < threshold)
            x = next();
        return std::uint32_t(x % bound);
    }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    std::uint64_t s_[4];
};

} // namespace generate
