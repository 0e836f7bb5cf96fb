// The second-order sections on plain integers: the same steps as the
// section objects' kernels, in the same order, with the same results in the
// output and the states, for the filters whose every value is real fixed
// point of at most 63 bits with floor rounding and one overflow mode (wrap
// or saturate) and whose every intermediate fits 64 bits. Chosen once, when
// the object is made; make() gives null for any other filter, which keeps
// the general kernels.
//
// A frame reads the coefficients and scale values (re-pointed by a refresh),
// the states and the input from the values' storage into integer arrays,
// runs the sections, and writes the output and the states back. The values'
// statistics are not touched: the object takes this kernel only while the
// block's min/max/overflow logging is off.
#pragma once

#include <cstdint>
#include <memory>

#include "velnumeric/Fixpt.h"

namespace diffeq {

// The values of a section object (null where a structure has none).
struct SosIntValues {
    int structure = 0;  // kDF1 .. kDF2T
    VELDSPFixpt::Fixpt* input = nullptr;
    VELDSPFixpt::Fixpt* output = nullptr;
    VELDSPFixpt::Fixpt* numCoeffs = nullptr;
    VELDSPFixpt::Fixpt* denCoeffs = nullptr;
    VELDSPFixpt::Fixpt* scaleValues = nullptr;
    VELDSPFixpt::Fixpt* states0 = nullptr;  // zero states, or the states
    VELDSPFixpt::Fixpt* states1 = nullptr;  // pole states (direct forms I)
    VELDSPFixpt::Fixpt* multiplicand = nullptr;
    VELDSPFixpt::Fixpt* stateTemp = nullptr;
    VELDSPFixpt::Fixpt* sectionIn = nullptr;
    VELDSPFixpt::Fixpt* sectionOut = nullptr;
    VELDSPFixpt::Fixpt* numAccum = nullptr;
    VELDSPFixpt::Fixpt* denAccum = nullptr;
    std::int32_t numSections = 0;
    std::int32_t frameLength = 0;
    std::int32_t numChannels = 0;
};

class SosIntKernel {
public:
    virtual ~SosIntKernel() = default;
    // Null when the filter is not one this kernel computes exactly.
    static std::unique_ptr<SosIntKernel> make(const SosIntValues& values);
    // Filters one frame.
    virtual void run() = 0;
};

}  // namespace diffeq
