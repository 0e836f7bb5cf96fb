// The OSTBC encoder's run-time cache: views of the input and output port
// buffers, two one-element scratch values, the code and the frame geometry,
// and the kernel chosen once at construction. Instantiated on
// VELDSPFixpt::Fixpt (fixed point, and floating point while logging) and on
// VELDSPFixpt::Fltpt of complex single and complex double samples.
//
// Element (row r, slot t, antenna a) of the output lies at
// r + t*outDim0 + a*outDim01Len; symbol n of row r of the input at
// r + n*outDim0.
#pragma once

#include <complex>
#include <cstdint>

#include "callbackbridge/types.h"
#include "foundation/sfcn_cache.h"
#include "velnumeric/Fixpt.h"
#include "velnumeric/Fltpt.h"

template <class V>
class OstbcEncSFcnCache : public DSPSFcnCache {
public:
    using Kernel = void (*)(OstbcEncSFcnCache&);

    // Takes ownership of the four values. Chooses the code's kernel from
    // numTx and rate (rates compared exactly), and runs it through
    // updateDimsAndEncode when the input has variable size.
    OstbcEncSFcnCache(SysObjAdaptorSFun* block, V* input, V* temp1, V* temp2, V* output, std::uint8_t numTx,
                      std::uint8_t slotsPerBlock, double rate, bool inputVarSize, std::int32_t outDim0,
                      std::int32_t outDim1, std::int32_t outDim01Len);
    ~OstbcEncSFcnCache() override;

    void outputs() override { step(*this); }

    SysObjAdaptorSFun* block;
    V* input;
    V* temp1;
    V* temp2;
    V* output;
    std::uint8_t numTx;
    std::uint8_t slotsPerBlock;
    double rate;
    bool inputVarSize;
    std::int32_t outDim0;      // rows encoded independently
    std::int32_t outDim1;      // output time slots per row
    std::int32_t outDim01Len;  // stride between antennas
    Kernel kernel = nullptr;
    Kernel step = nullptr;
};

using OstbcEncFixptCache = OstbcEncSFcnCache<VELDSPFixpt::Fixpt>;
using OstbcEncSingleCache = OstbcEncSFcnCache<VELDSPFixpt::Fltpt<std::complex<float>>>;
using OstbcEncDoubleCache = OstbcEncSFcnCache<VELDSPFixpt::Fltpt<std::complex<double>>>;

extern template class OstbcEncSFcnCache<VELDSPFixpt::Fixpt>;
extern template class OstbcEncSFcnCache<VELDSPFixpt::Fltpt<std::complex<float>>>;
extern template class OstbcEncSFcnCache<VELDSPFixpt::Fltpt<std::complex<double>>>;

// Refreshes the geometry from the current input dimensions, then encodes.
template <class V>
void updateDimsAndEncode(OstbcEncSFcnCache<V>& cache);

// The floating-point caches, built from the block's ports and dialog and
// stored as its user data.
void createOstbcEncCacheSingle(SysObjAdaptorSFun* block);
void createOstbcEncCacheDouble(SysObjAdaptorSFun* block);
