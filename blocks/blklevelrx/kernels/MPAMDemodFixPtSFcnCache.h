// The fixed-point run-time cache of the M-PAM demodulator: each element's
// real part scaled (unless the scale is unit), offset by M - 1, compared
// with the clamping bounds, offset by a half and floored to an integer whose
// half is the index. The cache owns its fixed-point values and merges their
// logs by label when destroyed.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "kernels/MPAMDemodBaseClass.h"
#include "velnumeric/Fixpt.h"

// The eight fixed-point values of a cache, in the order they are made.
struct PamFixptValues {
    VELDSPFixpt::Fixpt* input = nullptr;      // "Inport": view over input port 0
    VELDSPFixpt::Fixpt* factor = nullptr;     // "Denorm factor" ("modDemap"); null at unit scale
    VELDSPFixpt::Fixpt* product = nullptr;    // "Product output"; null at unit scale
    VELDSPFixpt::Fixpt* sum = nullptr;        // "Sum"
    VELDSPFixpt::Fixpt* iqIndex = nullptr;    // "IQ index": 32-bit integer, floor, saturating
    VELDSPFixpt::Fixpt* mMinusOne = nullptr;  // "M minus one" ("mMinusOne")
    VELDSPFixpt::Fixpt* maxSum = nullptr;     // "Max sum" ("max2xSumVal")
    VELDSPFixpt::Fixpt* oneHalf = nullptr;    // "One half" ("oneHalfSumVal")
};

// Fixed-point cache writing output elements T (int8 .. uint32; boolean
// output takes the uint8 instance).
template <class T>
class MPAMDemodFixPtSFcnCache : public MPAMDemodBaseClass {
public:
    using Kernel = void (*)(MPAMDemodFixPtSFcnCache* self);
    using Writer = HardOutputWriter<MPAMDemodFixPtSFcnCache>;

    // Takes ownership of the values. Without integer bits in the sum every
    // element decides index 0.
    MPAMDemodFixPtSFcnCache(SysObjAdaptorSFun* owner, const PamFixptValues& values, void* out, std::int32_t mMinusOne,
                            std::int32_t elements, std::int32_t bits, bool needsScaling, bool isGray, bool isBit,
                            bool sumHasIntegerBits, bool varSize);
    ~MPAMDemodFixPtSFcnCache() override;
    MPAMDemodFixPtSFcnCache(const MPAMDemodFixPtSFcnCache&) = delete;
    MPAMDemodFixPtSFcnCache& operator=(const MPAMDemodFixPtSFcnCache&) = delete;

    void outputs() override {
        for (n = 0; n < count; ++n) {
            indexKernel(this);
            writer(nullptr, nullptr, this);
        }
    }

    // Element n's real part (complex element n, whatever the storage layout).
    static void decideFixptIndexScaled(MPAMDemodFixPtSFcnCache* self);
    static void decideFixptIndexUnscaled(MPAMDemodFixPtSFcnCache* self);
    static void zeroIndex(MPAMDemodFixPtSFcnCache* self);
    // The index of the value in the sum: 0 when sum + (M - 1) is not
    // positive, M - 1 from 2(M - 1) - 1 on, else floor(sum + half) / 2.
    static std::int32_t fixptSymbolIndex(MPAMDemodFixPtSFcnCache* self);

    Kernel indexKernel;
    Writer writer;
    VELDSPFixpt::Fixpt* input;
    VELDSPFixpt::Fixpt* factor;
    VELDSPFixpt::Fixpt* product;
    VELDSPFixpt::Fixpt* mMinusOneValue;
    VELDSPFixpt::Fixpt* maxSum;
    VELDSPFixpt::Fixpt* oneHalf;
    VELDSPFixpt::Fixpt* sum;
    VELDSPFixpt::Fixpt* iqIndex;
    T* output;
    std::int32_t n = 0;
    std::int32_t symbolIndex = 0;
    std::int32_t mMinus1;
    std::int32_t k;
    bool needsScaling;
};

#define PAM_FIXPT_CONTAINERS(X) X(std::int8_t) X(std::uint8_t) X(std::int16_t) X(std::uint16_t) X(std::int32_t) X(std::uint32_t)
#define PAM_FIXPT_EXTERN(T) extern template class MPAMDemodFixPtSFcnCache<T>;
PAM_FIXPT_CONTAINERS(PAM_FIXPT_EXTERN)
#undef PAM_FIXPT_EXTERN
