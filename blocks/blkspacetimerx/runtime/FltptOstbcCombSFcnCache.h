// The combiner's floating-point caches, on complex double and complex
// single samples: views of the received signal, the channel estimate and
// the output, and one owned element for the channel energy of the current
// code block. (The second type argument, that of the energy, is the first.)
#pragma once

#include <complex>
#include <type_traits>

#include "runtime/OstbcCombBaseClass.h"
#include "velnumeric/Fltpt.h"

template <class F, class E>
class FltptOstbcCombSFcnCache : public OstbcCombBaseClass {
    static_assert(std::is_same_v<F, E>);

public:
    // Takes ownership of the four values.
    FltptOstbcCombSFcnCache(SysObjAdaptorSFun* block, F* received, F* channel, F* output, E* energy,
                            std::uint8_t numTx, std::uint8_t numRx, std::uint8_t slotsPerBlock, double rate,
                            bool inputVarSize, std::int32_t inDim0, std::int32_t inDim1, std::int32_t inDim01Len,
                            std::int32_t inDim012Len);
    ~FltptOstbcCombSFcnCache() override;

    void combine2Tx() override;
    void combine3TxRate3of4() override;
    void combine3TxRate1of2() override;
    void combine4TxRate3of4() override;
    void combine4TxRate1of2() override;

    F* received;
    F* channel;
    F* output;
    E* energy;

private:
    template <class Code>
    void combineFrame(int K, Code code);
};

using OstbcCombDoubleCache =
    FltptOstbcCombSFcnCache<VELDSPFixpt::Fltpt<std::complex<double>>, VELDSPFixpt::Fltpt<std::complex<double>>>;
using OstbcCombSingleCache =
    FltptOstbcCombSFcnCache<VELDSPFixpt::Fltpt<std::complex<float>>, VELDSPFixpt::Fltpt<std::complex<float>>>;

extern template class FltptOstbcCombSFcnCache<VELDSPFixpt::Fltpt<std::complex<double>>,
                                              VELDSPFixpt::Fltpt<std::complex<double>>>;
extern template class FltptOstbcCombSFcnCache<VELDSPFixpt::Fltpt<std::complex<float>>,
                                              VELDSPFixpt::Fltpt<std::complex<float>>>;

// Build the cache from the block's ports and dialog and store it as user data.
void createOstbcCombCacheDouble(SysObjAdaptorSFun* block);
void createOstbcCombCacheSingle(SysObjAdaptorSFun* block);
