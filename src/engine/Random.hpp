#pragma once
// Seeded random source. The generator (PCG32) and every mapping below are plain integer and IEEE
// arithmetic written here, so one seed gives the same game on every platform and compiler; the
// standard distributions are not used because their algorithms differ between libraries.
#include <cstdint>

#include "engine/Vec.hpp"

namespace kep {

class Random {
  public:
    static constexpr std::uint64_t kDefaultSeed = 0x853c49e6748fea9bULL;
    static constexpr std::uint64_t kDefaultStream = 0xda3e39cb94b95bdbULL;

    Random() { Seed(kDefaultSeed); }
    explicit Random(std::uint64_t seed, std::uint64_t stream = kDefaultStream) { Seed(seed, stream); }

    // Restarts the sequence; different streams give independent sequences for the same seed.
    void Seed(std::uint64_t seed, std::uint64_t stream = kDefaultStream);

    // 32 uniformly random bits.
    std::uint32_t NextUInt();

    // Uniform in [min, max], both ends included; min and max may come in either order.
    float Range(float min, float max) { return MapToRange(NextUInt(), min, max); }
    // Uniform integer in [min, maxExclusive); min when maxExclusive <= min. Unbiased.
    int Range(int min, int maxExclusive);
    // Uniform in [0, 1], both ends included.
    float Value() { return Range(0.0f, 1.0f); }
    // Uniform point in the closed unit disc.
    Vec2 InsideUnitCircle();

    // The mapping Range(float) uses: bits 0 give min, bits 0xFFFFFFFF give max.
    [[nodiscard]] static float MapToRange(std::uint32_t bits, float min, float max);

  private:
    std::uint64_t _state = 0;
    std::uint64_t _increment = 0;
};

}  // namespace kep
