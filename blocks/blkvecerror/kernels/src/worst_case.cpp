// The worst symbol of the frame and the running symbol count.
#include <limits>

#include "evmmer/measurement_steps.h"

namespace evmmer {

void maxPerSymbol(const MeasurementFields& f) {
    // A NaN never passes the comparison, and a frame with nothing above zero gives 0.0.
    double m = 0.0;
    for (std::int32_t i = 0; i < f.numSymbols; ++i) {
        if (f.perSymbol[i] > m) m = f.perSymbol[i];
    }
    *f.worstCaseOut = m;
}

void minPerSymbol(const MeasurementFields& f) {
    // A frame in which no value compares smaller, such as one of NaNs, leaves the largest double.
    double m = std::numeric_limits<double>::max();
    for (std::int32_t i = 0; i < f.numSymbols; ++i) {
        if (f.perSymbol[i] < m) m = f.perSymbol[i];
    }
    *f.worstCaseOut = m;
}

// The total lives in a work vector, so it grows from frame to frame until mdlInitializeConditions
// zeroes it.
void countSymbols(const MeasurementFields& f) {
    *f.symbolCount = static_cast<double>(f.numSymbols) + *f.symbolCount;
    *f.symbolCountOut = *f.symbolCount;
}

}  // namespace evmmer
