// The fixed-point hard decision of the general QAM demodulator: per symbol
// the squared distance to every constellation point, each quantisation step
// in the types and modes of the block's fixed-point dialog, the nearest
// point (a strictly smaller distance wins, so a tie keeps the lower index)
// and its index written as one integer or as bits, most significant first.
// The cache owns its thirteen fixed-point values, not the output buffer.
#pragma once

#include <cstdint>

#include "foundation/sfcn_cache.h"
#include "velnumeric/Fixpt.h"

// The values of a cache, in the order they are made.
struct QamHardFixptValues {
    VELDSPFixpt::Fixpt* input = nullptr;          // "Inport": view over input port 0
    VELDSPFixpt::Fixpt* constellation = nullptr;  // "Signal constellation": view over run-time parameter 0
    VELDSPFixpt::Fixpt* accum1 = nullptr;         // "Accumulator 1", complex
    VELDSPFixpt::Fixpt* prodInComplex = nullptr;  // "Product input", complex
    VELDSPFixpt::Fixpt* prodInReal = nullptr;     // "Product input", real (three of one handle)
    VELDSPFixpt::Fixpt* prodInImag = nullptr;
    VELDSPFixpt::Fixpt* prodInFactor = nullptr;
    VELDSPFixpt::Fixpt* prodOutReal = nullptr;  // "Product output" (two)
    VELDSPFixpt::Fixpt* prodOutImag = nullptr;
    VELDSPFixpt::Fixpt* accum2Dist = nullptr;  // "Accumulator 2", unsigned (four)
    VELDSPFixpt::Fixpt* accum2Real = nullptr;
    VELDSPFixpt::Fixpt* accum2Imag = nullptr;
    VELDSPFixpt::Fixpt* accum2Min = nullptr;
};

// Number of bits that write M - 1 (1 when M <= 1).
std::int32_t qamBitsForPoints(std::int32_t M);

class GQAMHardDecDemodFixPtSFcnBase : public DSPSFcnCache {
public:
    using Step = void (*)(GQAMHardDecDemodFixPtSFcnBase* self);

    GQAMHardDecDemodFixPtSFcnBase(const QamHardFixptValues& values, std::int32_t numPoints, std::int32_t numSymbols);
    ~GQAMHardDecDemodFixPtSFcnBase() override;

    // target := |input[symbol] - constellation[point]|^2 in Accumulator 2's
    // quantisation steps; the last sum is formed in target's own type.
    void squaredDistance(VELDSPFixpt::Fixpt& target, std::int32_t symbol, std::int32_t point);
    // nearestIndex of symbolIndex.
    static void decideNearestFixpt(GQAMHardDecDemodFixPtSFcnBase* self);

    Step decideFcn;
    Step writeFcn = nullptr;
    QamHardFixptValues v;
    void* outputData = nullptr;
    std::int32_t numPoints;
    std::int32_t numSymbols;
    std::int32_t bitsPerSymbol;
    std::int32_t symbolIndex = 0;
    std::int32_t nearestIndex = 0;
};

// T: the output's integer container (boolean output takes the uint8 one).
template <class T>
class GQAMHardDecDemodFixPtSFcnCache : public GQAMHardDecDemodFixPtSFcnBase {
public:
    // Takes ownership of the values; output is not owned.
    GQAMHardDecDemodFixPtSFcnCache(const QamHardFixptValues& values, void* output, std::int32_t numPoints,
                                   std::int32_t numSymbols, bool bitOutput);

    void outputs() override;

    static void writeIndexValue(GQAMHardDecDemodFixPtSFcnBase* self);
    static void writeIndexBits(GQAMHardDecDemodFixPtSFcnBase* self);
};

#define GQAM_FIXPT_CONTAINERS(X) \
    X(std::int8_t) X(std::uint8_t) X(std::int16_t) X(std::uint16_t) X(std::int32_t) X(std::uint32_t)
#define GQAM_FIXPT_EXTERN(T) extern template class GQAMHardDecDemodFixPtSFcnCache<T>;
GQAM_FIXPT_CONTAINERS(GQAM_FIXPT_EXTERN)
#undef GQAM_FIXPT_EXTERN
