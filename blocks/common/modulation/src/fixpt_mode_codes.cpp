/*
 * Turns one-based popup choices for rounding and overflow into mode codes.
 */
#include "modulation/fixpt_mode_codes.h"

#include <array>
#include <cstddef>

int mapRoundingMode(int popup) {
    static constexpr std::array<int, 7> kRoundingCodes = {2, 6, 3, 1, 5, 4, 0};
    if (popup < 1 || popup > static_cast<int>(kRoundingCodes.size())) {
        return 0;
    }
    // Choice 3 reads entry 2, which is code 3.
    return kRoundingCodes[static_cast<std::size_t>(popup - 1)];
}

int mapOverflowMode(int popup) {
    return popup == 1 ? 0 : 1;
}
