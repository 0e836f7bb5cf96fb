// mdlStart: the measurement fields from the ports, work vectors and
// run-time parameters, and the cache of the input type. Fixed-point inputs
// are read through two views on one attributes handle; whatever was made
// before a failure is released.
#include <new>

#include "callbackbridge/bs.h"
#include "evmmer/histogram_grid.h"
#include "foundation/callback_export.h"
#include "foundation/data_attributes.h"
#include "foundation/dwork_helpers.h"
#include "foundation/owned_fixpt.h"
#include "foundation/raise_error.h"
#include "params/measurement_params.h"
#include "runtime/EVMMERSFcnCache.h"
#include "velnumeric/FixptFactory.h"
#include "velshared/datatypes.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

using namespace sysobj;
using VELDSPFixpt::Fixpt;

namespace {

constexpr int kDouble = 0;
constexpr int kSingle = 1;
// Input 1 carries the received symbols and input 0 the reference. Type and width are taken from
// input 1, and input 0 must match them.
constexpr int kReceivedPort = 1;
constexpr int kReferencePort = 0;
constexpr int kMaxStoredBits = 64;

double* rtpData(SysObjAdaptorSFun* block, int index) {
    return static_cast<double*>(VELSimCommon::GetRTPDataPtr(block, index));
}

// A port of -1 marks an output that is switched off, and its field becomes null.
double* outputData(SysObjAdaptorSFun* block, int port) {
    return port < 0 ? nullptr : static_cast<double*>(bsGetOutputPortSignal(block, port));
}

// Binds what the configuration uses and leaves other fields at their defaults. The indices come
// from the same config as the mode, so the selected step and the bound fields agree.
evmmer::MeasurementFields measurementFields(SysObjAdaptorSFun* block, const MeasurementConfig& c, std::int32_t n) {
    evmmer::MeasurementFields f;
    f.measurementOut = outputData(block, 0);
    f.worstCaseOut = outputData(block, worstCasePort(c));
    f.percentileOut = outputData(block, percentilePort(c));
    f.symbolCountOut = outputData(block, symbolCountPort(c));
    f.numSymbols = n;
    if (c.usesPower()) f.normPower = rtpData(block, 0);
    // One vector of per-symbol values serves both the worst case and the percentile.
    if (c.worstCase || c.percentile) f.perSymbol = static_cast<double*>(bsGetDWork(block, kDWorkMeas));
    if (c.percentile) {
        const evmmer::HistogramRange range = evmmer::histogramRange(c.isEvm());
        // There is one more edge than bins, 40003 for EVM and 20003 for MER; updatePercentile
        // takes the one off again.
        f.numBinEdges = range.numBins + 1;
        f.histogram = static_cast<double*>(bsGetDWork(block, kDWorkDataHist));
        f.cdf = static_cast<double*>(bsGetDWork(block, kDWorkCdf));
        f.percentileValue = rtpData(block, percentileRtpIndex(c));
        f.binEdges = rtpData(block, binEdgesRtpIndex(c));
        f.binCenters = rtpData(block, binCentersRtpIndex(c));
        // Clearing the integral once is enough, as integrate rewrites it on each update. The
        // histogram carries over between frames and is cleared in mdlInitializeConditions, so that
        // a reset restarts it too.
        clearDoubleDWork(block, kDWorkCdf);
        if (c.symbolCount) f.symbolCount = static_cast<double*>(bsGetDWork(block, kDWorkNSym));
        // An interpolation that touches an outer bin, with centres -0.005 and 400.005 for EVM,
        // falls outside these limits and gives NaN.
        f.rangeLow = range.base;
        f.rangeHigh = range.top;
    }
    return f;
}

template <class T>
DSPSFcnCache* floatCache(SysObjAdaptorSFun* block, const evmmer::MeasurementFields& f, std::int32_t mode) {
    // A failed allocation gives null, which mdlStart reports. The cache keeps these two input
    // pointers and reads through them at every step.
    return new (std::nothrow) EVMMERFltPtSFcnCache<T>(static_cast<const T*>(bsGetInputPortSignal(block, kReceivedPort)),
                                                      static_cast<const T*>(bsGetInputPortSignal(block, kReferencePort)),
                                                      f, mode);
}

// Two read views on one handle of input 1's attributes (null, with the
// failure reported, when either cannot be made).
DSPSFcnCache* fixptCache(SysObjAdaptorSFun* block, const evmmer::MeasurementFields& f, std::int32_t mode) {
    int port = kReceivedPort;
    // The handle describes input 1 but serves the reference view as well, which relies on mdlStart
    // having found both types equal.
    const VELDSPFixpt::DSPDataAttributesHandle handle =
        makeInputPortDataAttributes(block, port, "Inport", 0, 0, 0, 0, "Product output", "Accumulator",
                                    FXP_OVERFLOW_WRAP, FXP_ROUND_FLOOR);
    // These owners free the views on every early return below.
    OwnedFixpt received;
    OwnedFixpt reference;
    if (!takeMadeValue(block, received,
                       VELDSPFixpt::FixptFactory::createFixpt(handle, bsGetInputPortSignal(block, kReceivedPort),
                                                              bsGetInputPortWidth(block, kReceivedPort))))
        return nullptr;
    if (!takeMadeValue(block, reference,
                       VELDSPFixpt::FixptFactory::createFixpt(handle, bsGetInputPortSignal(block, kReferencePort),
                                                              bsGetInputPortWidth(block, kReferencePort))))
        return nullptr;
    // The cache deletes both views in its destructor, so the owners must let go once it exists,
    // and not before: a failed allocation leaves the views with them.
    auto* cache = new (std::nothrow) EVMMERFixPtSFcnCache<const Fixpt>(received.get(), reference.get(), f, mode);
    if (cache == nullptr) return nullptr;
    (void)received.release();
    (void)reference.release();
    return cache;
}

// The input types the block admits (double, single, int8, int16, int32,
// signed fixed point): a start with any other is refused, and so is a
// fixed-point word beyond the 64 bits a stored integer is read in.
bool isSupportedInput(SysObjAdaptorSFun* block, int type) {
    if (type == kDouble || type == kSingle) return true;
    // Testing the received port is enough, since the caller has already compared the two input
    // types.
    if (VELSimCommon::isInputInt8(block, kReceivedPort) || VELSimCommon::isInputInt16(block, kReceivedPort) ||
        VELSimCommon::isInputInt32(block, kReceivedPort))
        return true;
    // An integer type that gets this far is none of the three admitted above, so it is turned away
    // here.
    return VELSimCommon::isInputPortSignedFixpt(block, kReceivedPort) &&
           !VELSimCommon::isInputInteger(block, kReceivedPort) &&
           VELSimCommon::dspGetInputPortWordLength(block, kReceivedPort) <= kMaxStoredBits;
}

}  // namespace

// Checks the inputs, binds the fields, then builds the cache. Each failure returns before the user
// data is set.
FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) {
    const MeasurementConfig c = readMeasurementConfig(block);
    const int type = bsGetInputPortDataType(block, kReceivedPort);
    const std::int32_t n = bsGetInputPortWidth(block, kReceivedPort);
    // This also catches a width still open, which is negative.
    if (n < 1) {
        raiseError<dspshared::system::inputNotVector>(block);
        return;
    }
    // The steps read n symbols from both inputs, so a shorter reference would be read past its
    // end.
    if (bsGetInputPortWidth(block, kReferencePort) != n) {
        raiseError<comm::system::inputLengthsDiffer>(block);
        return;
    }
    // Both inputs are read with input 1's element type.
    if (bsGetInputPortDataType(block, kReferencePort) != type) {
        raiseError<comm::system::inputTypesDiffer>(block);
        return;
    }
    if (!isSupportedInput(block, type)) {
        refuseUnsupportedPortType(block, PortSide::input, kReceivedPort,
                                  "input 0 and input 1 take double, single, int8, int16, int32 or signed fixed point of up "
                                  "to 64 bits");
        return;
    }
    const evmmer::MeasurementFields f = measurementFields(block, c, n);
    // The mode fixes both the kind and the output combination: EVM by power uses modes 6 to 11,
    // MER 12 to 17.
    const std::int32_t mode = measurementModeIndex(c);
    DSPSFcnCache* cache = nullptr;
    if (VELSimCommon::isInputFloat(block, kReceivedPort)) {
        // The template argument must match the element type of the port, because floatCache casts
        // the untyped signal pointers to it.
        cache = type == kDouble ? floatCache<creal_T>(block, f, mode) : floatCache<creal32_T>(block, f, mode);
    } else {
        cache = fixptCache(block, f, mode);
        // A view that could not be made has already reported its error; returning keeps the memory
        // error below from being raised on top of it. A null cache without an error status is a
        // failed allocation and goes on to that report.
        if (bsGetErrorStatus(block) != nullptr) return;
    }
    if (cache == nullptr) {
        raiseError<dspshared::system::memoryAllocationFailed>(block);
        return;
    }
    // From here on mdlOutputs finds the cache and runs its step.
    bsSetUserData(block, cache);
}
