#include "engine/Random.hpp"

#include <algorithm>

namespace kep {

void Random::Seed(std::uint64_t seed, std::uint64_t stream) {
    // The reference PCG32 seeding, so sequences can be checked against its published output.
    _state = 0;
    _increment = (stream << 1U) | 1U;
    NextUInt();
    _state += seed;
    NextUInt();
}

std::uint32_t Random::NextUInt() {
    const std::uint64_t old = _state;
    _state = old * 6364136223846793005ULL + _increment;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
    const auto rotation = static_cast<std::uint32_t>(old >> 59U);
    return (xorShifted >> rotation) | (xorShifted << ((0U - rotation) & 31U));
}

float Random::MapToRange(std::uint32_t bits, float min, float max) {
    // Double keeps both ends exact and max - min from overflowing for extreme ranges.
    const double t = static_cast<double>(bits) / 4294967295.0;
    const double value = static_cast<double>(min) + t * (static_cast<double>(max) - static_cast<double>(min));
    const float low = std::min(min, max);
    const float high = std::max(min, max);
    return std::clamp(static_cast<float>(value), low, high);
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Reject the low values that would make some results more likely than others.
    const std::uint64_t threshold = (0x100000000ULL - span) % span;
    std::uint64_t bits = NextUInt();
    while (bits < threshold) bits = NextUInt();
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(bits % span));
}

Vec2 Random::InsideUnitCircle() {
    // Rejection keeps the result uniform and free of trigonometry, whose last bits vary by platform.
    while (true) {
        const Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (SqrLength(p) <= 1.0f) return p;
    }
}

}  // namespace kep
