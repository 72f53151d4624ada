// Taught robot poses, in track-bar units: R1 and R2 in 1/100 of full extension,
// T in 0.1 degree, Z in 1/10000 model unit, X in 1/1000 scene unit.
#pragma once

#include <array>
#include <cstdint>

struct TeachPos {
    std::int32_t R1, R2, T, Z, X;
    friend bool operator==(const TeachPos&, const TeachPos&) = default;
};

constexpr int kTeachRows = 100;  // per robot; the pose combo's item index picks the row
using TeachTableT = std::array<std::array<TeachPos, kTeachRows>, 2>;  // [robot][row]: 0 ATM, 1 VAC
