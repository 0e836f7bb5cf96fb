#include "runtime/modmap.h"

#include <cmath>

#include "modulation/phase_table.h"

namespace {

constexpr double kSymbolAngles[4] = {0.7853981633974483, 5.497787143782138, 2.356194490192345,
                                     3.9269908169872414};

}  // namespace

void fillOqpskModmap(double* table, double phaseOffset) {
    const double phi = std::fmod(phaseOffset, kTwoPiDouble);
    for (int s = 0; s < 4; ++s) {
        const double angle = phi + kSymbolAngles[s];
        table[2 * s] = std::cos(angle);
        table[2 * s + 1] = std::sin(angle);
    }
}
