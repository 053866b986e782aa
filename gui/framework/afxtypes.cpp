// SPDX-License-Identifier: MIT
#include "afxtypes.h"

#include <cstdint>

// Multiplies in 64 bits before dividing, so the product of two ints cannot overflow.
int MulDiv(int a, int b, int c)
{
    if (c == 0) return -1;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t half = (c < 0 ? -c : c) / 2;
    const bool negative = (product < 0) != (c < 0);
    // Rounds the magnitude, then the sign returns: for -5 * 1 / 2, (5 + 1) / 2 is 3, giving -3.
    const std::int64_t magnitude = ((product < 0 ? -product : product) + half) / (c < 0 ? -c : c);
    return static_cast<int>(negative ? -magnitude : magnitude);
}
