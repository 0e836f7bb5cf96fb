// The decoder's code-generation callbacks: the output function, and the
// output-size code of variable-size inputs. The generator is a local object,
// destroyed also when the facade throws.
#include <new>
#include <string>

#include "callbackbridge/bs.h"
#include "codegen/ORVCGAPPDEC.h"
#include "messages/messages.h"
#include "params/app_params.h"
#include "velshared/velshared.h"

namespace {

// Carries the block's settings from its parameters and port width to a generator that lives for
// one callback. Both callbacks pass through generate, which reads the settings, constructs the
// generator and runs the action given as a lambda: constructCode for the output function or
// constructOutputDimsCode for the sizes.
struct GeneratorSettings {
    int8_t k;
    int8_t n;
    int32_t numStates;
    int8_t termination;
    int8_t algorithm;
    int32_t maxStarScale;
    int32_t maxStarTableLength;
    int32_t symbolsPerFrame;
};

GeneratorSettings readSettings(SysObjAdaptorSFun* block) {
    GeneratorSettings s{};
    s.k = readUncodedBits(block);
    s.n = readCodedBits(block);
    s.numStates = readParam(block, kParamNumStates);
    // Decided before narrowing: 258 is not terminated, as in the simulation.
    s.termination = readParam(block, kParamTermination) == 2 ? int8_t{2} : int8_t{1};
    s.algorithm = static_cast<int8_t>(readParam(block, kParamAlgorithm));
    s.maxStarScale = readParam(block, kParamMaxStarScale);
    s.maxStarTableLength = readParam(block, kParamMaxStarTableLength);
    // With k = 2 a width of 12 gives 6 steps; a k of 0 or less gives 0 instead of a division by
    // zero.
    s.symbolsPerFrame = s.k > 0 ? sysobj::bsGetInputPortWidth(block, 0) / s.k : 0;
    return s;
}

template <class Run>
void generate(SysObjAdaptorSFun* block, void* context, bool isVarSize, Run run) {
    const GeneratorSettings s = readSettings(block);
    // Construction and run share the try block, so a failed allocation in either is reported on
    // the block. Other exceptions pass on to the caller.
    try {
        ORVCGAPPDEC generator(block, context, s.k, s.n, s.numStates, s.termination, s.algorithm, s.maxStarScale,
                              s.maxStarTableLength, s.symbolsPerFrame, isVarSize);
        run(generator);
    } catch (const std::bad_alloc&) {
        VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed(std::string("sblksoftdecoder")));
    }
}

}  // namespace

FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context) {
    // The mode of input 0 alone decides for both inputs.
    const bool isVarSize = sysobj::bsGetInputPortDimensionsMode(block, 0) == VARIABLE_DIMS_MODE;
    generate(block, context, isVarSize, [](ORVCGAPPDEC& g) { g.constructCode(); });
}

FOUNDATION_CALLBACK void setOutputDimsORVCGFcn(SysObjAdaptorSFun* block, void* context) {
    // The flag is passed as true because generateOutputDimsFcn appends nothing without it.
    generate(block, context, true, [](ORVCGAPPDEC& g) { g.constructOutputDimsCode(); });
}
