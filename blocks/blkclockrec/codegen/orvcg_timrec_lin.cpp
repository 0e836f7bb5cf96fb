// ORVCGTimRecLin: construction, the detector choice, and mdlORVCG.
#include "codegen/ORVCGTimRecLin.h"

#include "runtime/timing_detectors.h"
#include "timrec/timrec_params.h"
#include "timrec_codegen/construct_code.h"

namespace {

const TimRecCodeGen::Variant kLinearVariant{"toolbox/comm/src/sfun/sblkclockrec", 2, false, false};

}  // namespace

ORVCGTimRecLin::ORVCGTimRecLin(SysObjAdaptorSFun* block, void* context, std::int32_t samplesPerSymbol,
                               std::int32_t detectorChoice, std::int32_t resetMode)
    : TimRecCodeGen(block, context, samplesPerSymbol, resetMode, kLinearVariant), detectorChoice(detectorChoice) {}

// The choice is settled during generation, so the generated code contains one detector loop and no
// run-time switch. Changing the dialog value therefore calls for new code.
void ORVCGTimRecLin::emitDetector(std::int32_t N, std::int32_t W, const NumRef& g, const NumRef& P,
                                  const NumRef& H) {
    switch (detectorChoice) {
        case clockrec::kDetectorMidpoint:
            emitDetectorLoop1(N, W, g, P, H);
            break;
        case clockrec::kDetectorEarlyLate:
            emitDetectorLoop2(N, W, g, P, H);
            break;
        case clockrec::kDetectorSign:
            emitDetectorLoop3(N, W, g, P, H);
            break;
        // A choice such as 4 emits no loop, matching detectTimingError, which runs no detector for
        // it.
        default:
            break;
    }
}

FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context) {
    const std::int32_t samplesPerSymbol = timrec::readSamplesPerSymbol(block);
    const std::int32_t detectorChoice = timrec::readChoice(block);
    const std::int32_t resetMode = timrec::readResetMode(block);
    // The values after the context match the constructor's order. All three are int32, so swapping
    // two of them would still compile and silently generate different code.
    constructTimRecCode<ORVCGTimRecLin>(block, "blkclockrec", context, samplesPerSymbol, detectorChoice, resetMode);
}
