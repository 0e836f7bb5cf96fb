// CGCPMDemod: the settings and sizes of the generated code, and the functions
// it declares.
#include "callbackbridge/bs.h"
#include "codegen/CGCPMDemod.h"
#include "codegen/code_sizes.h"
#include "workvectors/work_vector_layout.h"

// Gathers once everything the emitters treat as constant: the settings passed in, the element
// types of the two ports, and the sizes from port widths, work vectors and deriveCpmCodeSizes. The
// emitting methods write these members into the generated code as literal loop bounds and moduli,
// so they must be final before emission starts. setImplementedFcns then flags the two functions
// that have a generator here.
CGCPMDemod::CGCPMDemod(SysObjAdaptorSFun* block, void* context, std::int32_t maryNumber, std::uint8_t outputType,
                       std::uint8_t mappingType, std::int32_t pulseLength, std::int32_t samplesPerSymbol,
                       std::int32_t phaseStateCount, std::int32_t tracebackLength, std::int32_t bitsPerSymbol,
                       std::int32_t modIndexCount)
    : SIGEMIT::CoreCtx(context, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP, nullptr, nullptr),
      maryNumber(maryNumber), outputType(outputType), mappingType(mappingType), pulseLength(pulseLength),
      samplesPerSymbol(samplesPerSymbol), phaseStateCount(phaseStateCount), tracebackLength(tracebackLength),
      bitsPerSymbol(bitsPerSymbol), modIndexCount(modIndexCount), block(block) {
    inputElementType = CG::TypeTools::scalarBase(toStaticSingletonMatrix(getInputNumRef(0), 1).getValType());
    outputElementType = CG::TypeTools::scalarBase(toStaticSingletonMatrix(getOutputNumRef(0), 1).getValType());
    inputWidth = sysobj::bsGetInputPortWidth(block, 0);
    outputWidth = sysobj::bsGetOutputPortWidth(block, 0);
    // Both capacities are the widths of the work vectors themselves, so the emitted modulo wraps
    // at the real end of each buffer.
    outputBufferLength = sysobj::bsGetDWorkWidth(block, kOutputBuff);
    inputBufferLength = sysobj::bsGetDWorkWidth(block, kInputBuff);
    // Takes outputWidth as an argument, so the port width has to be read first.
    const CpmCodeSizes sizes =
        deriveCpmCodeSizes(maryNumber, outputType, pulseLength, phaseStateCount, bitsPerSymbol, outputWidth);
    symbolsPerFrame = sizes.symbolsPerFrame;
    maxSymbolIndex = sizes.maxSymbolIndex;
    memoryLength = sizes.memoryLength;
    symbolMemoryStates = sizes.symbolMemoryStates;
    // The width of the vector that holds the initial zeros, so the fill loop in
    // generateInitializeFcn covers it exactly.
    initialOutputCount = sysobj::bsGetDWorkWidth(block, kInitCondPtr);
    trellisStateCount = sizes.trellisStateCount;
}

void CGCPMDemod::setImplementedFcns() {
    implementsFcn[BNCG::SystemFcnInitialize] = true;
    implementsFcn[BNCG::SystemFcnOutput] = true;
}
