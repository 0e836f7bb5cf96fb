/*
 * Runs one time step of the demodulator for a given pair of input and output element types. On an
 * input hit the samples are checked, queued in the input ring and decoded into the output ring; on
 * an output hit decided symbols leave that ring as bits or integers. Decoding comes first, so
 * symbols decided in this step can be delivered in the same step. The ring indices and waiting
 * counts live in work vectors and carry over between calls. The two lookup functions at the end
 * choose the instantiation from the table.
 */
#include "runtime/output_step.h"

#include <cmath>
#include <cstdint>

#include "callbackbridge/bs.h"
#include "foundation/raise_error.h"
#include "kernels/symbol_conversions.h"
#include "lnkrt/circular_buffer.h"
#include "messages/messages.h"
#include "modulation/dialog_accessors.h"
#include "params/cpm_params.h"
#include "runtime/block_settings.h"
#include "runtime/search_step.h"
#include "workvectors/work_vector_layout.h"

namespace {

using namespace sysobj;
namespace fragment = dspshared::systemmessagefragment;

// Each input element with its Viterbi step.
template <class In>
struct InputKind;

template <>
struct InputKind<creal_T> {
    static void decode(SysObjAdaptorSFun* block) { viterbiDecodeSymbolsDouble(block); }
};

template <>
struct InputKind<creal32_T> {
    static void decode(SysObjAdaptorSFun* block) { viterbiDecodeSymbolsSingle(block); }
};

// Every part of every sample finite. A NaN sample makes every branch metric
// NaN, so no survivor of its section would be written and the traceback
// would read stale entries.
template <class In>
bool allFinite(const In* in, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        if (!std::isfinite(in[i].re) || !std::isfinite(in[i].im)) {
            return false;
        }
    }
    return true;
}

// A decided symbol as an output element: int16 and int8 keep the low-order
// bits of the int32 (start refuses types too narrow for the symbols),
// boolean the low-order byte.
template <class Out>
Out toOutput(std::int32_t symbol) {
    return static_cast<Out>(symbol);
}

template <class In, class Out>
void cpmDemodOutputStep(void*, void*, void*, SysObjAdaptorSFun* block, int tid) {
    // Input and output ports can have different sample times, so a call may serve one side, both
    // or neither.
    const bool inHit = bsIsSampleHit(block, bsGetInputPortSampleTimeIndex(block, 0), tid);
    const bool outHit = bsIsSampleHit(block, bsGetOutputPortSampleTimeIndex(block, 0), tid);
    const auto* in = static_cast<const In*>(bsGetInputPortSignal(block, 0));
    auto* out = static_cast<Out*>(bsGetOutputPortSignal(block, 0));
    const std::int32_t inW = bsGetInputPortWidth(block, 0);
    const std::int32_t outW = bsGetOutputPortWidth(block, 0);

    const std::int32_t m = readMaryNumber(block);
    if (bsGetErrorStatus(block) != nullptr) {
        return;
    }
    const int outputType = readTruncatedParam(block, kParamOutputType, fragment::mapBlkOutputType());
    if (bsGetErrorStatus(block) != nullptr) {
        return;
    }
    const int mapping = readTruncatedParam(block, kParamMapping, fragment::mapBlkMappingType());
    if (bsGetErrorStatus(block) != nullptr) {
        return;
    }

    // frexp returns a fraction in [0.5, 1), so for a power of two the exponent is one above the
    // logarithm: M = 8 is 0.5 x 2^4, which gives k = 3.
    int exponent = 0;
    std::frexp(static_cast<double>(m), &exponent);
    const std::int32_t k = exponent - 1;
    const bool bits = outputType == kBitOutput;
    // Symbols to deliver in this step. An output width of 12 with k = 3 is 4 symbols as bits, but
    // 12 symbols as integers.
    const std::int32_t n = outW / (bits ? k : 1);
    auto* outputBuff = cpmWork<std::int32_t>(block, kOutputBuff);
    const std::int32_t outputCapacity = bsGetDWorkWidth(block, kOutputBuff);
    std::int32_t* bottom = cpmWork<std::int32_t>(block, kOutBuffBotIdx);
    std::int32_t* waiting = cpmWork<std::int32_t>(block, kOutBuffDtAvail);

    if (inHit) {
        if (!allFinite(in, inW)) {
            raiseError<comm::system::inputInfOrNaN>(block);  // buffers and outputs as they were
            return;
        }
        writeBuffer(bsGetDWork(block, kInputBuff), in, inW, cpmWork<std::int32_t>(block, kInBuffTopIdx),
                    cpmWork<std::int32_t>(block, kInBuffDtAvail), bsGetDWorkWidth(block, kInputBuff),
                    static_cast<std::int32_t>(sizeof(In)));
        // Must follow writeBuffer, because the search takes its samples from the input ring and
        // not from the port.
        InputKind<In>::decode(block);
    }
    if (!outHit) {
        return;
    }
    if (bits) {
        auto* symbols = cpmWork<std::int32_t>(block, kTmpOutSymbols);
        readBuffer(outputBuff, symbols, n, bottom, waiting, outputCapacity,
                   static_cast<std::int32_t>(sizeof(std::int32_t)));
        // The digits go straight to the port, k elements for a symbol, so n symbols fill n x k
        // elements.
        cpm::symbolToDigits(symbols, m, n, true, mapping == 2, out, 2, k, false);
    } else if (outputType == kIntegerOutput) {
        // Reads the ring in place so that the conversion to Out needs no scratch copy. With
        // capacity 36, bottom 34 and n = 4 the entries 34, 35, 0 and 1 are taken and bottom
        // becomes 2. At least n symbols must be waiting.
        const std::int32_t first = *bottom;
        for (std::int32_t i = 0; i < n; ++i) {
            out[i] = toOutput<Out>(outputBuff[(first + i) % outputCapacity]);
        }
        *bottom = (first + n) % outputCapacity;
        *waiting -= n;
    }
}

}  // namespace

// Boolean output elements are the host's one-byte booleans.
const std::array<OutputStepFcn, 10> cpmDemodOutputFcnTable = {
    cpmDemodOutputStep<creal_T, std::uint8_t>,   cpmDemodOutputStep<creal_T, std::int8_t>,
    cpmDemodOutputStep<creal_T, std::int16_t>,   cpmDemodOutputStep<creal_T, std::int32_t>,
    cpmDemodOutputStep<creal_T, double>,         cpmDemodOutputStep<creal32_T, std::uint8_t>,
    cpmDemodOutputStep<creal32_T, std::int8_t>,  cpmDemodOutputStep<creal32_T, std::int16_t>,
    cpmDemodOutputStep<creal32_T, std::int32_t>, cpmDemodOutputStep<creal32_T, double>,
};

// Single input with popup 3 gives 5 + 3 - 1 = 7, the int16 entry of the second half. A popup of 0
// must be kept out by the caller: with single input it would give 4, an entry for double input.
int cpmDemodOutputFcnIndex(int inputDataType, int outputDataTypePopup) {
    return (inputDataType != 0 ? 5 : 0) + outputDataTypePopup - 1;
}

// The popup counts from 1 and the type array from 0, hence the shift; the first match is returned.
int cpmDemodOutputPopupOfType(int outputDataType) {
    for (int popup = 1; popup <= 5; ++popup)
        if (kCpmOutputTypeOfPopup[popup - 1] == outputDataType) return popup;
    return 0;
}
