// ORVCGBiquad: settings, declared functions, the output dispatch by
// structure and the initialization of the section states.
#include "codegen/ORVCGBiquad.h"

#include "callbackbridge/bs.h"
#include "codegen/denominator_width_error.h"
#include "diffeq/filter_params.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

using namespace diffeq;

// Emits the code that runs frames of samples through a cascade of second-order sections. The
// constructor resolves the data types once, generateOutputFcn picks an emitter by arithmetic and
// structure, and generateInitializeFcn fills the state vectors those emitters later read and
// update. The loop helpers are pieces of one nest and must be used in order: beginChannelLoop,
// beginSampleLoop, the section loop, then endFrameLoops. Ordinary C++ branches are decided during
// generation, while append, beginCFor and endCFor put statements into the generated code.
ORVCGBiquad::ORVCGBiquad(SysObjAdaptorSFun* block, void* context, int32_t accNumId, int32_t prodNumId,
                         int32_t accDenId, int32_t prodDenId, int32_t sectionInId, int32_t sectionOutId,
                         int32_t multiplicandTypeId, int32_t numSections, int32_t numChannels, int32_t frameLength,
                         int roundingMode, int overflowMode, int32_t structure)
    : SIGEMIT::CoreCtx(context, static_cast<fxpModeRounding_tag>(roundingMode),
                       static_cast<fxpModeOverflow_tag>(overflowMode), nullptr, nullptr),
      block(block), multiplicandTypeId(multiplicandTypeId), frameLength(frameLength), numChannels(numChannels),
      numSections(numSections), structure(structure) {
    // Accumulators and section values become complex when output 0 is complex; the product types
    // are requested as real in either case.
    const bool c = VELSimCommon::isOutputComplex(block, 0);
    ORVCG::CGIR_Block_IF& blockIf = getOrvBlock();
    numAccumType = blockIf.getTypeForDataTypeId(accNumId, 1, c);
    numProdType = blockIf.getTypeForDataTypeId(prodNumId, 1, false);
    denAccumType = blockIf.getTypeForDataTypeId(accDenId, 1, c);
    denProdType = blockIf.getTypeForDataTypeId(prodDenId, 1, false);
    sectionInType = blockIf.getTypeForDataTypeId(sectionInId, 1, c);
    sectionOutType = blockIf.getTypeForDataTypeId(sectionOutId, 1, c);
    // Real twins of the two accumulator types. The useNumeratorTypes and useDenominatorTypes
    // switches install these as defaults, while the possibly complex types above declare the
    // accumulator variables.
    numAccumRealType = blockIf.getTypeForDataTypeId(accNumId, 1, false);
    denAccumRealType = blockIf.getTypeForDataTypeId(accDenId, 1, false);
}

ORVCGBiquad::~ORVCGBiquad() = default;

void ORVCGBiquad::setImplementedFcns() {
    implementsFcn[BNCG::SystemFcnOutput] = true;
    implementsFcn[BNCG::SystemFcnInitialize] = true;
}

// Dispatches twice: first on whether the float path is usable, then on the structure. The two
// paths expect different parameter layouts, so parameters are fetched inside each path and not up
// front. A structure that matches no case emits nothing.
void ORVCGBiquad::generateOutputFcn() {
    const NumRef input = toStaticSingletonMatrix(getInputNumRef(0), 1);
    const NumRef output = toStaticSingletonMatrix(getOutputNumRef(0), 1);
    // On this path numerator, denominator and scale values are three separate parameters, 1 to 3.
    if (!canUseFloatFastPath(block, 0)) {
        const NumRef states = toStaticSingletonMatrix(getDWorkNumRef(0), 1);
        const NumRef num = toStaticSingletonMatrix(getParamNumRef(1), 1);
        const NumRef den = toStaticSingletonMatrix(getParamNumRef(2), 1);
        const NumRef g = toStaticSingletonMatrix(getParamNumRef(3), 1);
        // The second work vector is fetched inside the DF1 and DF1T branches because the DF2 and
        // DF2T emitters work with vector 0 alone.
        if (structure == kDF1) {
            emitDF1FixptOutput(input, output, states, toStaticSingletonMatrix(getDWorkNumRef(1), 1), num, den, g);
        } else if (structure == kDF1T) {
            // (A complex multiplicand type as the block interface gives it.)
            const CG::Type* multiplicandType = getOrvBlock().getTypeForDataTypeId(
                multiplicandTypeId, 1, VELSimCommon::isOutputComplex(block, 0));
            emitDF1TFixptOutput(input, output, states, toStaticSingletonMatrix(getDWorkNumRef(1), 1), num, den, g,
                                multiplicandType);
        } else if (structure == kDF2T) {
            emitDF2TFixptOutput(input, output, states, num, den, g);
        } else if (structure == kDF2) {
            // (The facade's CG::Type::cast gives scalar types only; a complex
            // state type is used as the block interface gives it.)
            const CG::Type* stateType = getOrvBlock().getTypeForDataTypeId(
                sysobj::bsGetDWorkDataType(block, 0), 1, sysobj::bsGetDWorkComplexSignal(block, 0) != 0);
            emitDF2FixptOutput(input, output, states, stateType, num, den, g);
        }
        // Without this return the float dispatch below would follow and read parameter 2, the
        // denominator here, as scale values.
        return;
    }
    // On the float path one packed coefficient parameter replaces the separate numerator and
    // denominator, which moves the scale values down to parameter 2.
    const NumRef coeffs = toStaticSingletonMatrix(getParamNumRef(1), 1);
    const NumRef scaleValues = toStaticSingletonMatrix(getParamNumRef(2), 1);
    switch (structure) {
        case kDF1:
            emitDF1FltptOutput(input, output, toStaticSingletonMatrix(getDWorkNumRef(0), 1),
                               toStaticSingletonMatrix(getDWorkNumRef(1), 1), coeffs, scaleValues);
            return;
        case kDF1T:
            emitDF1TFltptOutput(input, output, toStaticSingletonMatrix(getDWorkNumRef(0), 1),
                                toStaticSingletonMatrix(getDWorkNumRef(1), 1), coeffs, scaleValues);
            return;
        case kDF2:
            emitDF2FltptOutput(input, output, toStaticSingletonMatrix(getDWorkNumRef(0), 1), coeffs, scaleValues);
            return;
        case kDF2T:
            emitDF2TFltptOutput(input, output, toStaticSingletonMatrix(getDWorkNumRef(0), 1), coeffs, scaleValues);
            return;
        default:
            return;
    }
}

void ORVCGBiquad::generateInitializeFcn() {
    emitInitialConditions(0, 0, VELSimCommon::GetRTPNumElements(block, 0));
    // The DF2 forms are finished here; DF1 and DF1T go on to fill work vector 1 from a parameter
    // of its own.
    if (structure != kDF1 && structure != kDF1T) return;
    // The second set of initial conditions follows the scale values, so its position depends on
    // the layout: 3 after the packed coefficients, 4 after separate numerator and denominator.
    // This must stay in step with the parameter numbers in generateOutputFcn.
    const int p = canUseFloatFastPath(block, 0) ? 3 : 4;
    emitInitialConditions(1, p, VELSimCommon::GetRTPNumElements(block, p));
}

// Accepts three shapes of initial conditions: one value for all states, one value per state, or
// one channel's set that is repeated for every channel. Any count other than the first two is
// handled as the third.
void ORVCGBiquad::emitInitialConditions(int workVector, int parameter, int icCount) {
    const NumRef states = toStaticSingletonMatrix(getDWorkNumRef(workVector), 1);
    const NumRef ic = toStaticSingletonMatrix(getParamNumRef(parameter), 1);
    const int32_t perChannel = 2 * numSections;
    // A scalar or a full-size set is written as one whole-matrix assignment. With 3 sections and 2
    // channels, perChannel is 6, so counts 1 and 12 come here and a count of 6 goes to the loops.
    if (icCount == 1 || icCount == numChannels * perChannel) {
        append(states = ic, kPath, __LINE__);
        return;
    }
    const IdxRef i = localIdxVar(sint32T(), "i");
    const IdxRef j = localIdxVar(sint32T(), "j");
    beginCFor(i = 0, i < numChannels, ++i, kPath, __LINE__);
    beginCFor(j = 0, j < perChannel, ++j, kPath, __LINE__);
    // The source index leaves out i, which is what repeats the set. With perChannel 6, channel 1
    // and j = 2 give states[8] = ic[2].
    append(states[j + perChannel * i] = ic[j], kPath, __LINE__);
    endCFor(kPath, __LINE__);
    endCFor(kPath, __LINE__);
}

// Index variables for the packed layout, where a section takes five coefficients, the numerator
// first and the denominator from position 3, and two states. Section 2 has numIdx 10, denIdx 13
// and memIdx offset + 4.
ORVCGBiquad::SectionIndices ORVCGBiquad::declareSectionIndices(const IdxRef& offset, const IdxRef& j, int line) {
    const IdxRef memIdx = localIdxVar(sint32T(), "memIdx", offset + ExprH(2) * j, kPath, line);
    const IdxRef cfIdx = localIdxVar(sint32T(), "cfIdx", ExprH(5) * j, kPath, line);
    const IdxRef numIdx = localIdxVar(sint32T(), "numIdx", cfIdx, kPath, line);
    const IdxRef denIdx = localIdxVar(sint32T(), "denIdx", numIdx + 3, kPath, line);
    return {memIdx, numIdx, denIdx};
}

ORVCGBiquad::FrameLoop ORVCGBiquad::beginChannelLoop(int line) {
    const IdxRef i = localIdxVar(sint32T(), "i");
    const IdxRef j = localIdxVar(sint32T(), "j");
    const IdxRef k = localIdxVar(sint32T(), "k");
    // Set to 0 before the channel loop and not reset inside it, so it runs on through the
    // channels. With a frame length of 4, sample 2 of channel 1 has ioIdx 6.
    const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, kPath, line);
    beginCFor(k = 0, k < numChannels, ++k, kPath, line);
    return {i, j, k, ioIdx};
}

// Kept apart from beginChannelLoop so that a caller can emit statements that run once per channel,
// such as the state offset in emitDF1FixptOutput.
void ORVCGBiquad::beginSampleLoop(const FrameLoop& f, int line) {
    beginCFor(f.i = 0, f.i < frameLength, ++f.i, kPath, line);
}

// Advances ioIdx as the last statement of the sample body, then closes the sample loop and the
// channel loop. The section loop must already be closed, or these ends would pair with the wrong
// loops.
void ORVCGBiquad::endFrameLoops(const FrameLoop& f, int line) {
    append(++f.ioIdx, kPath, line);
    endCFor(kPath, line);
    endCFor(kPath, line);
}

// Counterpart of declareSectionIndices for separate coefficient arrays: three numerator and two
// denominator values per section. Section 2 has numIdx 6, denIdx 4 and memIdx memOffset + 4.
ORVCGBiquad::SectionIndices ORVCGBiquad::declareFixptSectionIndices(const IdxRef& memOffset, const IdxRef& j,
                                                                    int line) {
    const IdxRef memIdx = localIdxVar(sint32T(), "memIdx");
    append(memIdx = memOffset + ExprH(2) * j, kPath, line);
    const IdxRef numIdx = localIdxVar(sint32T(), "numIdx");
    append(numIdx = ExprH(3) * j, kPath, line);
    const IdxRef denIdx = localIdxVar(sint32T(), "denIdx");
    append(denIdx = ExprH(2) * j, kPath, line);
    return {memIdx, numIdx, denIdx};
}
