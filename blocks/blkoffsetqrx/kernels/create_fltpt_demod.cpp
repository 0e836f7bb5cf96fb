/*
 * Builds the demodulator cache for floating-point input in two choices: the input precision fixes
 * the complex and real type pair, then makeFor turns the output type code into the container type.
 * The cache is handed to the block as user data only once construction has succeeded.
 */
#include "kernels/create_fltpt_demod.h"

#include <cstdint>
#include <new>
#include <string>

#include "callbackbridge/bs.h"
#include "messages/dspshared_system.h"
#include "velshared/errors.h"

namespace {

// C is the complex input sample and B its real type. Code 3 has no case of its own: it reaches the
// uint8 instance through the default.
template <class C, class B>
MultiRateDSPSFcnCache* makeFor(int outType, const OqpskDemodBindings& b) {
    switch (outType) {
        case 0: return new OQPSKDemodFltpt<C, B, double>(b);
        case 1: return new OQPSKDemodFltpt<C, B, float>(b);
        case 2: return new OQPSKDemodFltpt<C, B, std::int8_t>(b);
        case 4: return new OQPSKDemodFltpt<C, B, std::int16_t>(b);
        case 5: return new OQPSKDemodFltpt<C, B, std::uint16_t>(b);
        case 6: return new OQPSKDemodFltpt<C, B, std::int32_t>(b);
        case 7: return new OQPSKDemodFltpt<C, B, std::uint32_t>(b);
        default: return new OQPSKDemodFltpt<C, B, std::uint8_t>(b);  // uint8 and boolean
    }
}

}  // namespace

void createFltptDemod(SysObjAdaptorSFun* block, bool doubleInput, int outType, const OqpskDemodBindings& bindings) {
    MultiRateDSPSFcnCache* cache = nullptr;
    try {
        cache = doubleInput ? makeFor<creal_T, double>(outType, bindings)
                            : makeFor<creal32_T, float>(outType, bindings);
    } catch (const std::bad_alloc&) {
        VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed(std::string()));
        return;
    }
    sysobj::bsSetUserData(block, cache);
}
