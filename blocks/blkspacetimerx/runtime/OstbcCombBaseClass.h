// Base of the OSTBC combiner's run-time caches: the code, the frame
// geometry and the per-code combining operation chosen once. Derived caches
// (floating point on complex double or single, fixed point) hold the port
// views and scratch values and override the five operations.
//
// Received element (stream x, slot t, receive antenna r) at
// x + t*inDim0 + r*inDim01Len; channel estimate (x, t, transmit antenna a, r)
// at x + t*inDim0 + a*inDim01Len + r*inDim012Len; output (x, symbol n) at
// x + n*inDim0.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "foundation/sfcn_cache.h"

class OstbcCombBaseClass : public DSPSFcnCache {
public:
    using Kernel = void (OstbcCombBaseClass::*)();
    using Step = void (*)(OstbcCombBaseClass&);

    OstbcCombBaseClass(SysObjAdaptorSFun* block, std::uint8_t numTx, std::uint8_t numRx, std::uint8_t slotsPerBlock,
                       double rate, bool inputVarSize, std::int32_t inDim0, std::int32_t inDim1,
                       std::int32_t inDim01Len, std::int32_t inDim012Len);

    void outputs() override { step(*this); }

    virtual void combine2Tx() = 0;
    virtual void combine3TxRate3of4() = 0;
    virtual void combine3TxRate1of2() = 0;
    virtual void combine4TxRate3of4() = 0;
    virtual void combine4TxRate1of2() = 0;

    SysObjAdaptorSFun* block;
    std::uint8_t numTx;
    std::uint8_t numRx;
    std::uint8_t slotsPerBlock;
    double rate;
    bool inputVarSize;
    std::int32_t inDim0;       // streams combined independently
    std::int32_t inDim1;       // received time slots per stream
    std::int32_t inDim01Len;   // stride between receive antennas (and transmit antennas of the estimate)
    std::int32_t inDim012Len;  // stride between receive antennas of the estimate
    Kernel kernel = nullptr;
    Step step = nullptr;
};

// Refreshes the geometry from the current received-signal dimensions, then
// combines.
void updateDimsAndCombine(OstbcCombBaseClass& cache);
