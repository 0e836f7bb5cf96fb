// mdlStart of the floating-point M-PAM demodulator: one cache object, chosen
// by input precision and output container, kept as the user data.
#include "foundation/raise_error.h"
#include "runtime/pam_start.h"

#include <complex>
#include <cstdint>
#include <new>

#include "callbackbridge/bs.h"
#include "foundation/port_helpers.h"
#include "kernels/MPAMDemodFltPtSFcnCache.h"
#include "messages/dspshared_system.h"
#include "modulation/error_status.h"
#include "modulation/symbol_math.h"
#include "modulation/type_rules.h"
#include "params/pam_params.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

using namespace sysobj;

namespace {

// The input, scale and output pointers are untyped because their element types are fixed only when
// makeCache is instantiated. They point into memory of the block, and the cache is given the
// pointers, not copies.
struct PamCacheArgs {
    SysObjAdaptorSFun* block;
    const void* input;
    const void* scale;
    void* output;
    std::int32_t mMinusOne;
    std::int32_t width;
    std::int32_t k;
    bool needsScaling;
    bool gray;
    bool bits;
    bool varSize;
};

// R is the precision of the input and of the scale, T the element type of the output; the input is
// read as complex<R>.
template <class R, class T>
MPAMDemodBaseClass* makeCache(const PamCacheArgs& a) {
    return new (std::nothrow) MPAMDemodFltPtSFcnCache<std::complex<R>, R, T>(
        a.block, a.input, a.scale, a.output, a.mMinusOne, a.width, a.k, a.needsScaling, a.gray, a.bits, a.varSize);
}

// Built-in containers 0 .. 8 (boolean takes the uint8 instance); null for
// any other id.
template <class R>
MPAMDemodBaseClass* makeCacheFor(int container, const PamCacheArgs& a, bool* known) {
    *known = true;
    switch (container) {
        case 0: return makeCache<R, double>(a);
        case 1: return makeCache<R, float>(a);
        case 2: return makeCache<R, std::int8_t>(a);
        case 3:
        case 8: return makeCache<R, std::uint8_t>(a);
        case 4: return makeCache<R, std::int16_t>(a);
        case 5: return makeCache<R, std::uint16_t>(a);
        case 6: return makeCache<R, std::int32_t>(a);
        case 7: return makeCache<R, std::uint32_t>(a);
        // The flag separates the two causes of a null result: an unsupported container clears it,
        // while a failed allocation leaves it true.
        default: *known = false; return nullptr;
    }
}

}  // namespace

// Reports at most one failure and attaches the cache as its last step, so the user data never
// refers to a partly built object.
void startPAMDemodFloat(SysObjAdaptorSFun* block) {
    const double scale = getPAMScaleFactor(block);
    const int M = getMParam(block);
    // Tested before M and the scale are used, since both come from parameter reads that can fail.
    if (errorPending(block)) {
        return;
    }
    PamCacheArgs args{};
    args.block = block;
    args.needsScaling = !isUnitScale(scale);
    args.input = bsGetInputPortSignal(block, 0);
    args.output = bsGetOutputPortSignal(block, 0);
    // Parameter 0 exists for floating-point input only when the scale is not unit. It has the
    // input's own data type, so the cache can read it in precision R.
    args.scale = args.needsScaling ? VELSimCommon::GetRTPDataPtr(block, 0) : nullptr;
    args.width = bsGetInputPortWidth(block, 0);
    args.mMinusOne = M - 1;
    args.k = bitsPerSymbol(static_cast<unsigned>(M));
    args.gray = isGrayMapping(block);
    args.bits = isBitOutput(block);
    args.varSize = isInputPortVarSize(block, 0);
    const int container = getOutputContainerTypeId(block, 0);
    if (errorPending(block)) {
        return;
    }
    bool known = false;
    // Input that is not double is taken as single, because mdlStart sends only floating-point
    // input here.
    MPAMDemodBaseClass* cache = VELSimCommon::isInputDouble(block, 0) ? makeCacheFor<double>(container, args, &known)
                                                                      : makeCacheFor<float>(container, args, &known);
    // Must come before the null test, or an unsupported type would be reported as a lack of
    // memory.
    if (!known) {
        refuseUnsupportedPortType(block, PortSide::output, 0,
                                  "output 0 takes double, single, a built-in integer type, boolean or unsigned fixed "
                                  "point of up to 32 bits");
        return;
    }
    if (cache == nullptr) {
        VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed());
        return;
    }
    bsSetUserData(block, cache);
}
