// createPNSeqCache: decides reset type, then packing, then signedness, then
// the output type, and builds one of the 26 classes for the mask type.
#include "runtime/create_cache.h"

#include <cstdint>
#include <type_traits>

#include "callbackbridge/bs.h"
#include "params/pn_params.h"
#include "pnseq/ZQSPC_BitPackedOutPNSeq.h"
#include "pnseq/ZQSPC_PNSequence.h"
#include "velshared/velshared.h"

namespace pnseq {

namespace {

// What every instance shares, read once from the block.
struct CommonValues {
    // Must hold registerLength + 1 bytes: the step reads element k + 1 for cell k, so 3 cells use
    // elements 1 to 3.
    const std::uint8_t* polynomial;
    std::int32_t registerLength;
    // Borrowed from the host's work vector, so the register's contents carry over from one step to
    // the next.
    std::uint8_t* shiftReg;
    // Counts samples for the unpacked class but words for the packed one, where each word takes
    // getBitsPerWord generated bits.
    std::int32_t frameLength;
    void* output;
    // Read once per step in mode 1 and once per sample or word in mode 2.
    const void* reset;
    std::int32_t resetMode;
    const std::uint8_t* initialStates;
    bool initialStatesScalar;
};

// The untyped pointers get their element types here, so ResetT and OutT must already match the
// signals, as createPNSeqCache and makeForReset arrange.
template <class ResetT, class MaskT, class OutT>
COMMSFcnCache* makeUnpacked(const CommonValues& v, const MaskT* mask) {
    return new ZQSPC_PNSequence<ResetT, OutT, MaskT>(static_cast<const ResetT*>(v.reset), static_cast<OutT*>(v.output),
                                                     v.frameLength, v.polynomial, v.registerLength, mask, v.shiftReg,
                                                     v.resetMode, v.initialStates, v.initialStatesScalar);
}

template <class ResetT, class WordT, class MaskT, class OutT>
COMMSFcnCache* makePacked(SysObjAdaptorSFun* block, const CommonValues& v, const MaskT* mask) {
    // This scratch vector is registered for packed output alone, so it is fetched here and not in
    // readCommonValues.
    auto* pnBits = static_cast<std::uint8_t*>(sysobj::bsGetDWork(block, kDWorkPnBits));
    // Words are built in 32 bits whatever the container. With 3 bits per word, bits 1, 0, 1 give
    // 5; a signed word then ORs in 0xFFFFFFF8 and becomes -3.
    return new ZQSPC_BitPackedOutPNSeq<ResetT, WordT, MaskT, OutT>(
        static_cast<const ResetT*>(v.reset), pnBits, v.frameLength, v.polynomial, v.registerLength, mask, v.shiftReg,
        v.resetMode, v.initialStates, v.initialStatesScalar, getBitsPerWord(block), 32,
        std::is_same_v<WordT, std::int32_t>, static_cast<OutT*>(v.output));
}

// Signed words go into floating-point or signed containers. An unsigned container reaches the
// default and gives null, which mdlStart finally reports as an error.
template <class ResetT, class MaskT>
COMMSFcnCache* makeSignedPacked(SysObjAdaptorSFun* block, const CommonValues& v, const MaskT* mask, int type) {
    switch (type) {
        case 0: return makePacked<ResetT, std::int32_t, MaskT, double>(block, v, mask);
        case 1: return makePacked<ResetT, std::int32_t, MaskT, float>(block, v, mask);
        case 2: return makePacked<ResetT, std::int32_t, MaskT, std::int8_t>(block, v, mask);
        case 4: return makePacked<ResetT, std::int32_t, MaskT, std::int16_t>(block, v, mask);
        case 6: return makePacked<ResetT, std::int32_t, MaskT, std::int32_t>(block, v, mask);
        default: return nullptr;
    }
}

// Mirrors makeSignedPacked with unsigned words, so a set top bit stays positive: eight 1 bits come
// out as 255, not -1.
template <class ResetT, class MaskT>
COMMSFcnCache* makeUnsignedPacked(SysObjAdaptorSFun* block, const CommonValues& v, const MaskT* mask, int type) {
    switch (type) {
        case 0: return makePacked<ResetT, std::uint32_t, MaskT, double>(block, v, mask);
        case 1: return makePacked<ResetT, std::uint32_t, MaskT, float>(block, v, mask);
        case 3: return makePacked<ResetT, std::uint32_t, MaskT, std::uint8_t>(block, v, mask);
        case 5: return makePacked<ResetT, std::uint32_t, MaskT, std::uint16_t>(block, v, mask);
        case 7: return makePacked<ResetT, std::uint32_t, MaskT, std::uint32_t>(block, v, mask);
        default: return nullptr;
    }
}

// With the reset type fixed, picks the packed or unpacked family and then the output element type;
// null means that no class fits.
template <class ResetT, class MaskT>
COMMSFcnCache* makeForReset(SysObjAdaptorSFun* block, const CommonValues& v, const MaskT* mask) {
    if (isPackedOutput(block)) {
        const int container = getPackedContainerType(block);
        return isSignedOutput(block) ? makeSignedPacked<ResetT>(block, v, mask, container)
                                     : makeUnsignedPacked<ResetT>(block, v, mask, container);
    }
    const int type = sysobj::bsGetOutputPortDataType(block, 0);
    if (type == 0) return makeUnpacked<ResetT, MaskT, double>(v, mask);
    if (type == 1) return makeUnpacked<ResetT, MaskT, float>(v, mask);
    // Boolean and every integer type: one byte per sample, when it is one.
    if (sysobj::bsGetDataTypeSize(block, type) != 1) return nullptr;
    return makeUnpacked<ResetT, MaskT, std::uint8_t>(v, mask);
}

CommonValues readCommonValues(SysObjAdaptorSFun* block) {
    CommonValues v{};
    v.polynomial = static_cast<const std::uint8_t*>(VELSimCommon::GetRTPDataPtr(block, kRtpPolynomial));
    v.registerLength = getRegisterLength(block);
    v.shiftReg = static_cast<std::uint8_t*>(sysobj::bsGetDWork(block, kDWorkShiftReg));
    v.frameLength = getSamplesPerFrame(block);
    v.output = sysobj::bsGetOutputPortSignal(block, 0);
    // These defaults describe a block without reset: in mode 0 outputs() never calls
    // loadInitialStates, so neither null pointer is dereferenced.
    v.reset = nullptr;
    v.resetMode = 0;
    v.initialStates = nullptr;
    v.initialStatesScalar = true;
    if (hasResetInput(block)) {
        const int port = getResetPortIndex(block);
        const int iniStateRtp = getIniStateRtpIndex(block);
        v.reset = sysobj::bsGetInputPortSignal(block, port);
        v.resetMode = getResetMode(block, port);
        v.initialStates = static_cast<const std::uint8_t*>(VELSimCommon::GetRTPDataPtr(block, iniStateRtp));
        // A single stored value is spread over all cells on reset; otherwise the object reads one
        // value per cell.
        v.initialStatesScalar = VELSimCommon::GetRTPNumElements(block, iniStateRtp) == 1;
    }
    return v;
}

}  // namespace

template <class MaskT>
void createPNSeqCache(SysObjAdaptorSFun* block, const MaskT* mask) {
    const CommonValues v = readCommonValues(block);
    // generateSample writes shiftReg[0] even when the length is zero, so an empty register must
    // not reach a class.
    if (v.registerLength < 1) return;
    COMMSFcnCache* cache = nullptr;
    // A boolean reset is read as bytes, any other as double. Without a reset the byte version
    // serves, since its reset pointer is not read.
    if (hasResetInput(block) && !VELSimCommon::isInputBoolean(block, getResetPortIndex(block))) {
        cache = makeForReset<double>(block, v, mask);
    } else {
        cache = makeForReset<std::uint8_t>(block, v, mask);
    }
    // Storing nothing keeps the null that mdlStart set beforehand, which is how the caller learns
    // that no class fits.
    if (cache != nullptr) sysobj::bsSetUserData(block, cache);
}

// The template body is in this source file, so both mask types that mdlStart passes must be
// instantiated here or linking fails.
template void createPNSeqCache<double>(SysObjAdaptorSFun*, const double*);
template void createPNSeqCache<std::uint8_t>(SysObjAdaptorSFun*, const std::uint8_t*);

}  // namespace pnseq
