// Complexity: the output is complex when an input or the coefficients are;
// a complex output with one undecided input makes that input complex when
// nothing else can explain it.
#include "callbackbridge/bs.h"
#include "diffeq/filter_params.h"
#include "foundation/callback_export.h"
#include "messages/messages.h"
#include "velshared/errors.h"
#include "velshared/params.h"

using namespace diffeq;
using namespace sysobj;
namespace fragment = dspshared::systemmessagefragment;

namespace {

// Whether the dialog coefficients are complex; false with an error pending
// when a parameter cannot be read.
bool readCoefficientComplexity(SysObjAdaptorSFun* block, bool* complex) {
    // The filter type is tested before the structure: second-order sections use their matrix
    // whatever the structure says, and lattice takes precedence over the all-pole denominator.
    // What remains reads the numerator.
    const int type = readFilterMode(block, kParamFilterType);
    const bool lattice = readFilterMode(block, kParamStructure) == kLattice;
    const VELSimCommon::dspParam coefficients =
        type == kSos    ? VELSimCommon::dspParam(block, VELSimCommon::ProductPrefix::dsp, kParamSosMatrix,
                                                 fragment::mapBlkSosMatrix())
        : lattice       ? VELSimCommon::dspParam(block, VELSimCommon::ProductPrefix::dsp, kParamReflection,
                                                 fragment::mapBlkReflectionCoefficients())
        : type == kAllPole ? VELSimCommon::dspParam(block, VELSimCommon::ProductPrefix::dsp, kParamDenominator,
                                                    fragment::mapBlkDenominatorCoefficients())
                           : VELSimCommon::dspParam(block, VELSimCommon::ProductPrefix::dsp, kParamNumerator,
                                                    fragment::mapBlkNumeratorCoefficients());
    // Constructing the parameter can leave an error on the block, so the status is checked before
    // its complexity is used. On failure the caller's flag has not been written.
    if (bsGetErrorStatus(block) != nullptr) {
        return false;
    }
    *complex = coefficients.isComplex();
    // An IIR filter has a second coefficient set, and one complex set is enough: a real numerator
    // with a complex denominator gives true.
    if (type == kIir) {
        const VELSimCommon::dspParam denominator(block, VELSimCommon::ProductPrefix::dsp, kParamDenominator,
                                                 fragment::mapBlkDenominatorCoefficients());
        if (bsGetErrorStatus(block) != nullptr) {
            return false;
        }
        *complex = *complex || denominator.isComplex();
    }
    return true;
}

}  // namespace

// Complexity is -1 while undecided, 0 for real and 1 for complex. Dialog coefficients are known at
// once, so the input settles the output directly; with coefficient ports the output has to wait
// until the inputs allow a conclusion.
FOUNDATION_CALLBACK void mdlSetInputPortComplexSignal(SysObjAdaptorSFun* block, int port, int complexity) {
    bsSetInputPortComplexSignal(block, port, complexity);
    if (coeffsFromDialog(block)) {
        bool coefficients = false;
        if (!readCoefficientComplexity(block, &coefficients)) {
            return;
        }
        bsSetOutputPortComplexSignal(block, 0, complexity == 1 || coefficients ? 1 : 0);
        return;
    }
    const int output = bsGetOutputPortComplexSignal(block, 0);
    bool allReal = true;
    for (int in = bsGetNumInputPorts(block) - 1; in >= 0; --in) {
        const int c = bsGetInputPortComplexSignal(block, in);
        // One complex input decides the output, even if other inputs are still undecided. An
        // output already fixed as real contradicts it and is reported.
        if (c == 1) {
            if (output == -1) {
                bsSetOutputPortComplexSignal(block, 0, 1);
            } else if (output == 0) {
                VELSimCommon::dspError(block, dsp::system::outNotCplxInOrCoeffCplx());
            }
            return;
        }
        allReal = allReal && c == 0;  // an undecided input is neither real nor complex
    }
    // With input 0 real and input 1 still at -1 nothing can be concluded yet; the output is left
    // alone until a later call.
    if (!allReal) {
        return;
    }
    // Here every input is known to be real and the coefficients arrive through ports, so the
    // output must be real too.
    if (output == -1) {
        bsSetOutputPortComplexSignal(block, 0, 0);
    } else if (output == 1) {
        VELSimCommon::dspError(block, dspshared::system::outputAndSettingTypeMismatch());
    }
}

// Works backwards from the output. A complex output needs just one complex source, so it can only
// be passed on when a single candidate is left; a real output constrains every input and the
// dialog coefficients.
FOUNDATION_CALLBACK void mdlSetOutputPortComplexSignal(SysObjAdaptorSFun* block, int port, int complexity) {
    bsSetOutputPortComplexSignal(block, port, complexity);
    const int numInputs = bsGetNumInputPorts(block);
    if (complexity != 0) {
        if (numInputs == 0) {
            return;
        }
        int undecided = 0;
        int real = 0;
        int lowestUndecided = -1;
        for (int in = 0; in < numInputs; ++in) {
            const int c = bsGetInputPortComplexSignal(block, in);
            if (c == -1) {
                ++undecided;
                if (lowestUndecided < 0) lowestUndecided = in;
            } else if (c == 0) {
                ++real;
            }
        }
        // With two or more undecided inputs either could be the complex one, and with none there
        // is nothing left to set.
        if (undecided != 1) {
            return;
        }
        if (coeffsFromDialog(block)) {
            bool coefficients = false;
            // Complex coefficients already explain the complex output, so the input stays
            // undecided. A failed read also leaves it alone.
            if (readCoefficientComplexity(block, &coefficients) && !coefficients) {
                bsSetInputPortComplexSignal(block, lowestUndecided, 1);
            }
        } else if (real == numInputs - 1) {
            bsSetInputPortComplexSignal(block, lowestUndecided, 1);
        }
        return;
    }
    // Undecided inputs become real as the loop goes down. A complex input ends it, so higher ports
    // may already have been set when the error is raised.
    for (int in = numInputs - 1; in >= 0; --in) {
        const int c = bsGetInputPortComplexSignal(block, in);
        if (c == -1) {
            bsSetInputPortComplexSignal(block, in, 0);
        } else if (c == 1) {
            VELSimCommon::dspError(block, dspshared::system::inNotRealValOutRealVal());
            return;
        }
    }
    // Reached only when no input is complex. If the coefficients cannot be read, the error from
    // that read stands and no mismatch is added.
    bool coefficients = false;
    if (coeffsFromDialog(block) && readCoefficientComplexity(block, &coefficients) && coefficients) {
        VELSimCommon::dspError(block, dsp::system::coefsOutCmplxMismatch());
    }
}
