// mdlStart, mdlInitializeConditions and mdlOutputs of the M-DPSK
// demodulator (mdlTerminate is the shared record-freeing one).
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "kernels/dpsk_demod_kernels.h"
#include "modulation/dialog_accessors.h"
#include "modulation/error_status.h"
#include "modulation/symbol_math.h"
#include "modulation/type_rules.h"
#include "params/dpsk_demod_params.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

using namespace sysobj;

namespace {

constexpr int kPhDiff = 0;
constexpr int kPrevSymbol = 1;
constexpr int kModDemap = 0;
constexpr int kInPh = 1;

// "prevSymbol" = the unit phasor of the stored rotation; "phDiff" cleared.
template <class T>
void seedReference(SysObjAdaptorSFun* block, int M) {
    // T must be the input's type, since "inPh" and both work vectors were created in that type and
    // are read here through raw pointers.
    const double inPh = static_cast<double>(*static_cast<const T*>(VELSimCommon::GetRTPDataPtr(block, kInPh)));
    T* prev = static_cast<T*>(bsGetDWork(block, kPrevSymbol));
    // The reference is one complex element, real part first: a rotation of 0 stores (1, 0).
    prev[0] = static_cast<T>(std::cos(inPh));
    prev[1] = static_cast<T>(std::sin(inPh));
    // The fill is held to the width the host reports, and a negative width becomes 0, so it cannot
    // run past the vector.
    const int width = std::min(M + 1, bsGetDWorkWidth(block, kPhDiff));
    std::fill_n(static_cast<T*>(bsGetDWork(block, kPhDiff)), std::max(width, 0), T(0));
}

}  // namespace

FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) {
    const int M = readMParam(block, kParamM);
    if (errorPending(block)) {
        return;
    }
    const bool integer = getOutputTypeParam(block) == 2;
    const bool binary = isMappingFirstChoice(block);
    const int container = getOutputContainerTypeId(block, 0);
    // The entry computed below is an index into the kernel table, so a failed parameter or type
    // query has to end the start before it is used.
    if (errorPending(block)) {
        return;
    }
    // For example, integer output with binary mapping and container slot 3 gives 18 + 9 + 3 = 30.
    const int writer = dpskDemodWriterEntry(integer, binary, container);
    auto* r = static_cast<DPSKDemodRecord*>(VELSimCommon::bnCalloc(block, 1, sizeof(DPSKDemodRecord)));
    // The pointer is stored before the test, so a record allocated while an error is pending can
    // still be reached through the user data. A null result is stored too, and mdlOutputs returns
    // on it.
    bsSetUserData(block, r);
    if (errorPending(block) || r == nullptr) {
        return;
    }
    const bool single = VELSimCommon::isInputSingle(block, 0);
    r->symbolKernel = dpskDemodKernelTable[static_cast<std::size_t>(kDpskDemodSymbolEntry + (single ? 1 : 0))];
    r->outputKernel = dpskDemodKernelTable[static_cast<std::size_t>(writer)];
    r->inputSignal = bsGetInputPortSignal(block, 0);
    r->modDemapData = VELSimCommon::GetRTPDataPtr(block, kModDemap);
    r->inPhData = VELSimCommon::GetRTPDataPtr(block, kInPh);
    r->outputSignal = bsGetOutputPortSignal(block, 0);
    r->prevSymbol = bsGetDWork(block, kPrevSymbol);
    r->phDiff = bsGetDWork(block, kPhDiff);
    r->M = M;
    r->symbolBits = symbolBitsOf(M);
    r->inputWidth = bsGetInputPortWidth(block, 0);
}

FOUNDATION_CALLBACK void mdlInitializeConditions(SysObjAdaptorSFun* block) {
    const int M = readMParam(block, kParamM);
    if (errorPending(block)) {
        return;
    }
    // Every input type other than double takes the single branch.
    if (VELSimCommon::isInputDouble(block, 0)) {
        seedReference<double>(block, M);
    } else {
        seedReference<float>(block, M);
    }
}

FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int /*taskId*/) {
    auto* r = static_cast<DPSKDemodRecord*>(bsGetUserData(block));
    if (r == nullptr) {
        return;
    }
    // Only the positions restart with each step. The reference in "prevSymbol" is left alone, so
    // the first element of a step is decided against the last element of the step before.
    r->outputPos = 0;
    r->inputPos = 0;
    for (std::int32_t n = 0; n < r->inputWidth; ++n) {
        // The decision comes before the write, because the output kernel puts out the symbol just
        // decided.
        r->symbolKernel(nullptr, nullptr, r);
        r->outputKernel(nullptr, nullptr, r);
    }
}
