// The demodulator's code-generation callbacks: the whole output function,
// and the output-size code of a variable-size input. No exception leaves
// them; a generator that cannot be made reports a memory error.
#include <memory>
#include <new>
#include <string>

#include "callbackbridge/bs.h"
#include "codegen/CGPSKDemod.h"
#include "foundation/callback_export.h"
#include "messages/messages.h"
#include "modulation/dialog_accessors.h"
#include "modulation/host_trig.h"
#include "modulation/symbol_math.h"
#include "params/psk_params.h"
#include "params/rtp_layout.h"
#include "velshared/errors.h"

namespace {

// The dialog's choices both callbacks read.
struct Choices {
    int32_t M;
    int32_t numSymbolBits;
    bool bitOutput;
    bool userMapping;
    bool softDecision;
    bool grayMapping;
    bool inputVarSize;
};

// Gathers the dialog values in one place so that both callbacks build their generator from the
// same flags. When neither userMapping nor grayMapping is set, the symbol is written unmapped.
Choices readChoices(SysObjAdaptorSFun* block)
{
    Choices c{};
    c.M = getMParam(block);
    c.numSymbolBits = bitsPerSymbol(static_cast<unsigned>(c.M));
    c.bitOutput = getOutputTypeParam(block) == 1;
    c.userMapping = getMappingParam(block) == 3;
    // Soft decisions count only with bit output; for integer output the decision type is ignored.
    c.softDecision = c.bitOutput && getDecisionTypeParam(block) != 1;
    c.grayMapping = getMappingParam(block) == 2;
    c.inputVarSize = sysobj::bsGetInputPortDimensionsMode(block, 0) == 1;
    return c;
}

void reportNoMemory(SysObjAdaptorSFun* block)
{
    VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed(std::string("sblkphaserx")));
}

}  // namespace

FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context)
{
    try {
        const Choices c = readChoices(block);
        const int32_t width = sysobj::bsGetInputPortWidth(block, 0);
        const double phaseOffset = getPhaseOffsetParam(block);
        double cosPhase = 0.0;
        double sinPhase = 0.0;
        // Snapped values are needed because the emitters compare the phase terms with exactly 1
        // and -1 to recognise quarter turns.
        getSnappedCosSin(phaseOffset, &cosPhase, &sinPhase);
        // The generator lives only for this call, and unique_ptr frees it even if constructCode
        // throws.
        auto generator = std::make_unique<CGPSKDemod>(block, context, c.M, c.numSymbolBits, width, phaseOffset,
                                                      cosPhase, sinPhase, needsInitPhase(block), c.grayMapping,
                                                      c.softDecision, c.userMapping, c.bitOutput, c.inputVarSize);
        generator->constructCode();
    } catch (const std::bad_alloc&) {
        reportNoMemory(block);
    }
}

// Emits only the code for the output size. Width and phase values are passed as zeros and the
// derotation flag as false, so constructOutputDimsCode must not depend on them.
void setOutputDimsORVCGFcn(SysObjAdaptorSFun* block, void* context)
{
    try {
        const Choices c = readChoices(block);
        CGPSKDemod generator(block, context, c.M, c.numSymbolBits, 0, 0.0, 0.0, 0.0, false, c.grayMapping,
                             c.softDecision, c.userMapping, c.bitOutput, c.inputVarSize);
        generator.constructOutputDimsCode();
    } catch (const std::bad_alloc&) {
        reportNoMemory(block);
    }
}
