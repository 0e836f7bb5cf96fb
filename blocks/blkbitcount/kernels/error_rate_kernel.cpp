/*
 * Compares each Rx sample with the Tx sample sent a set number of samples earlier and keeps
 * running error and symbol totals in the block's work vectors. chooseErrorRateKernel turns a type
 * id and complexity into one instance of the template, which mdlOutputs calls through the record.
 * The Tx history and the start-up count also persist in work vectors. Width, scalar flags and
 * selection flags must be current before each call.
 */
#include "kernels/error_rate_kernel.h"

#include <array>
#include <cstdint>

#include "callbackbridge/bs.h"
#include "params/error_rate_params.h"

using namespace sysobj;

namespace {

// Signal and buffer memory is cast to arrays of this pair, so the order of the parts and the
// absence of other members matter.
template <class T>
struct Complex {
    T re;
    T im;
};

template <class T>
bool differs(const T& a, const T& b) {
    return a != b;
}

template <class T>
bool differs(const Complex<T>& a, const Complex<T>& b) {
    return a.re != b.re || a.im != b.im;
}

// Step 5 of a step: the stop request once a nonzero target is reached.
void requestStopAtTargets(SysObjAdaptorSFun* block, double errors, double symbols) {
    // Index 0 holds the error target only with the stop option (without it, it is "Subframe"), so
    // the caller tests the option first. A target of 0 means no limit, and an infinite one is
    // never reached by a finite total.
    const double targetErrors = firstRunTimeValue(block, kRtpNumErr, 0.0);
    const double maxSymbols = firstRunTimeValue(block, kRtpMaxBits, 0.0);
    if (targetErrors != 0.0 && errors >= targetErrors) bsSetStopRequested(block, 1);
    if (maxSymbols != 0.0 && symbols >= maxSymbols) bsSetStopRequested(block, 1);
}

template <class T>
void errorRateKernel(ErrorRateUserData* record, SysObjAdaptorSFun* block) {
    const std::int64_t rd = readReceiveDelay(block);
    const std::int64_t cd = readComputationDelay(block);
    if (bsGetErrorStatus(block) != nullptr) return;
    const std::int64_t startDelay = rd + cd;

    const auto* tx = static_cast<const T*>(bsGetInputPortSignal(block, 0));
    const auto* rx = static_cast<const T*>(bsGetInputPortSignal(block, 1));
    auto* txBuff = static_cast<T*>(bsGetDWork(block, kDWorkTxBuffer));
    auto* curTx = static_cast<std::int32_t*>(bsGetDWork(block, kDWorkCurTx));
    auto* seen = static_cast<std::int32_t*>(bsGetDWork(block, kDWorkStartDelay));
    const auto* useFrame = static_cast<const std::uint8_t*>(bsGetDWork(block, kDWorkUseFrame));
    auto* errors = static_cast<double*>(bsGetDWork(block, kDWorkErrors));
    auto* symbols = static_cast<double*>(bsGetDWork(block, kDWorkSymbols));

    double e = 0.0;
    double s = 0.0;
    const std::int32_t last = static_cast<std::int32_t>(rd);
    for (std::int32_t k = 0; k < record->width; ++k) {
        // The ring holds rd + 1 samples: after the write, the position moves to the oldest one.
        // With rd = 2, a write to slot 2 moves on to slot 0, written two samples earlier; with rd
        // = 0 the new sample itself is read back. A scalar Tx is stored again for each k, so the
        // delay still counts samples.
        txBuff[*curTx] = tx[record->isTxScalar ? 0 : k];
        const bool selected = useFrame[k] != 0;
        *curTx = *curTx == last ? 0 : *curTx + 1;
        // Unselected samples use up the start-up count too. As startDelay is at least rd, no slot
        // is compared before it is written: with rd = 2 and cd = 3, five samples are skipped and
        // the sixth Rx sample meets the fourth Tx sample.
        if (*seen < startDelay) {
            ++*seen;
        } else if (selected) {
            s += 1.0;
            if (differs(txBuff[*curTx], rx[record->isRxScalar ? 0 : k])) e += 1.0;
        }
    }
    *errors = e + *errors;
    *symbols = s + *symbols;
    const double ratio = *symbols > 0.0 ? *errors / *symbols : 0.0;

    const int output = readOutputMode(block);
    if (bsGetErrorStatus(block) != nullptr) return;
    if (output == kOutputPort) {
        auto* y = static_cast<double*>(bsGetOutputPortSignal(block, 0));
        y[0] = ratio;
        y[1] = *errors;
        y[2] = *symbols;
    }
    const bool stop = readStopOption(block);
    if (bsGetErrorStatus(block) != nullptr) return;
    if (stop) requestStopAtTargets(block, *errors, *symbols);
}

// Indexed as the table of mdlStart: double, single, int8, int16, int32,
// uint8, uint16, uint32, boolean (the uint8 kernel), complex double,
// complex single.
constexpr std::array<ErrorRateKernel, 11> errorRateKernelTable = {
    errorRateKernel<double>,          errorRateKernel<float>,         errorRateKernel<std::int8_t>,
    errorRateKernel<std::int16_t>,    errorRateKernel<std::int32_t>,  errorRateKernel<std::uint8_t>,
    errorRateKernel<std::uint16_t>,   errorRateKernel<std::uint32_t>, errorRateKernel<std::uint8_t>,
    errorRateKernel<Complex<double>>, errorRateKernel<Complex<float>>};

// Complex inputs of the integer containers (ids 2 to 8), compared by both
// parts.
constexpr std::array<ErrorRateKernel, 7> complexIntegerKernelTable = {
    errorRateKernel<Complex<std::int8_t>>,   errorRateKernel<Complex<std::int16_t>>,
    errorRateKernel<Complex<std::int32_t>>,  errorRateKernel<Complex<std::uint8_t>>,
    errorRateKernel<Complex<std::uint16_t>>, errorRateKernel<Complex<std::uint32_t>>,
    errorRateKernel<Complex<std::uint8_t>>};

constexpr int kComplexDoubleIndex = 9;
constexpr int kComplexSingleIndex = 10;

// Table index of each built-in type id (0 double, 1 single, 2 int8,
// 3 uint8, 4 int16, 5 uint16, 6 int32, 7 uint32, 8 boolean).
constexpr std::array<int, 9> kTableIndexOfType = {0, 1, 2, 5, 3, 6, 4, 7, 8};

}  // namespace

ErrorRateKernel chooseErrorRateKernel(int container, bool complex) {
    if (container < 0 || container > 8) return nullptr;
    const int index = kTableIndexOfType[static_cast<std::size_t>(container)];
    if (!complex) return errorRateKernelTable[static_cast<std::size_t>(index)];
    if (index == 0) return errorRateKernelTable[kComplexDoubleIndex];
    if (index == 1) return errorRateKernelTable[kComplexSingleIndex];
    // The integer pairs start at index 2: complex uint8 (id 3) has index 5 and takes entry 3.
    return complexIntegerKernelTable[static_cast<std::size_t>(index - 2)];
}
