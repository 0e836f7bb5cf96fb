// CGCrcSyndDetect: the output-size code and the output function, step for
// step the computation of the segment kernels.
#include "codegen/CGCrcSyndDetect.h"

#include "callbackbridge/bs.h"
#include "params/crc_params.h"

namespace {

constexpr const char* kPath = "toolbox/comm/src/sfun/sblkcheckbits";
constexpr int kAgreementCheck = 2;

}  // namespace

CGCrcSyndDetect::CGCrcSyndDetect(SysObjAdaptorSFun* block, void* context, int32_t polynomial, uint8_t crcLength,
                                 int32_t initialState, int32_t checksumsPerFrame, int32_t segmentInLength,
                                 int32_t segmentOutLength, bool variableSize)
    : SIGEMIT::CoreCtx(context, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP, nullptr, nullptr), block(block),
      polynomial(polynomial), crcLength(crcLength), initialState(initialState), checksumsPerFrame(checksumsPerFrame),
      segmentInLength(segmentInLength), segmentOutLength(segmentOutLength), variableSize(variableSize)
{
}

void CGCrcSyndDetect::setImplementedFcns() { implementsFcn[BNCG::SystemFcnOutput] = true; }

CGCrcSyndDetect::ExprH CGCrcSyndDetect::bitOf(const ExprH& element) const
{
    return bitwiseAnd(cast(element, uint32T()), uint32Const(1));
}

// Emits the run-time computation of the output size. With C = 2, r = 3 and an input length of 14,
// the emitted checks compare 14 % 2 with 0 and 14 / 2 > 3 with 1, and the output length becomes 14
// - 3 · 2 = 8.
void CGCrcSyndDetect::generateOutputDimsFcn()
{
    if (!variableSize) return;
    const char* p = kPath;
    const IdxVal C = int32Const(checksumsPerFrame);
    const CG::FcnHandle* check = CG::LibraryFcn::lookup(context(), kAgreementCheck, sint32T());
    IdxRef inLen = localIdxVar(sint32T(), "inLen", getInputDimSizeIdxRef(0, 0), p, __LINE__);
    IdxRef zero = localIdxVar(sint32T(), "zero", 0, p, __LINE__);
    append(callIdxVal(check, inLen % C, zero), p, __LINE__);
    IdxRef one = localIdxVar(sint32T(), "one", 1, p, __LINE__);
    // The strict comparison asks for at least one message bit in each segment besides its r
    // checksum bits.
    append(callIdxVal(check, (inLen / C) > int32Const(crcLength), one), p, __LINE__);
    append(getOutputDimSizeIdxRef(0, 0) = inLen - int32Const(int64_t{crcLength} * checksumsPerFrame), p, __LINE__);
    // The second dimension is copied from the input, and only when the input has one.
    if (sysobj::bsGetInputPortNumDimensions(block, 0) >= 2) {
        append(getOutputDimSizeIdxRef(0, 1) = getInputDimSizeIdxRef(0, 1), p, __LINE__);
    }
}

// The calls here run at generation time and write the statements of the output function in the
// order they are made, so each begin needs its matching end. The emitted code splits the input
// into C segments, copies their message bits to output 0 and writes one flag per segment to output
// 1.
void CGCrcSyndDetect::generateOutputFcn()
{
    const char* p = kPath;
    // The flat views let the emitted code address every signal with a single linear index, such as
    // segment · length + bit.
    NumRef out0 = flat(getOutputNumRef(0));
    NumRef out1 = flat(getOutputNumRef(1));
    NumRef in = flat(getInputNumRef(0));
    NumRef table = flat(getParamNumRef(kRtpCrcTable));

    // The register, the input chunk, their masks and shift lengths are
    // words of bits: C's integer rules, never a signal value's
    const CG::Type* u32 = uint32T();
    IdxRef shReg = localIdxVar(u32, "shReg");
    IdxRef inpBit = localIdxVar(u32, "inpBit");
    IdxRef input = localIdxVar(u32, "input");
    IdxRef i = localIdxVar(sint32T(), "i");
    IdxRef j = localIdxVar(sint32T(), "j");
    IdxRef k = localIdxVar(sint32T(), "k");
    IdxRef bitNumber = localIdxVar(sint32T(), "bitNumber");
    IdxRef index = localIdxVar(u32, "index");
    IdxRef bitMask = localIdxVar(u32, "bitMask");
    IdxRef widthMask = localIdxVar(u32, "widthMask");
    IdxRef shRegWidthMask = localIdxVar(u32, "shRegWidthMask");
    IdxRef inputChunks = localIdxVar(u32, "inputChunks");
    IdxRef leftShiftLength = localIdxVar(u32, "leftShiftLength");
    IdxRef rightShiftLength = localIdxVar(u32, "rightShiftLength");
    IdxRef leftoverBits = localIdxVar(u32, "leftoverBits");
    IdxRef topBit = localIdxVar(u32, "topBit");
    IdxRef MSB = localIdxVar(u32, "MSB");
    IdxRef inFrameLen = localIdxVar(sint32T(), "inFrameLen");
    IdxRef outFrameLen = localIdxVar(sint32T(), "outFrameLen");

    const IdxVal zeroU = uint32Const(0);
    const IdxVal oneU = uint32Const(1);
    const IdxVal r = uint32Const(crcLength);
    const IdxVal C = int32Const(checksumsPerFrame);
    // The cast keeps the bit pattern: a stored -1 becomes 4294967295, not an out-of-range
    // constant.
    const IdxVal P = uint32Const(static_cast<uint32_t>(polynomial));
    const IdxVal init = uint32Const(static_cast<uint32_t>(initialState));

    // Frame lengths
    if (variableSize) {
        // A variable-size input has its length read when the generated code runs: 14 elements with
        // C = 2 and r = 3 give segments of 7 bits with 4 message bits. A fixed size uses the
        // constructor's lengths as constants.
        IdxRef inLen = localIdxVar(sint32T(), "inLen");
        append(inLen = getInputDimSizeIdxRef(0, 0), p, __LINE__);
        append(inFrameLen = inLen / C, p, __LINE__);
        append(outFrameLen = inFrameLen - int32Const(crcLength), p, __LINE__);
    } else {
        append(inFrameLen = int32Const(segmentInLength), p, __LINE__);
        append(outFrameLen = int32Const(segmentOutLength), p, __LINE__);
    }

    // Without checksum bits the message is only copied and each flag is 0. The case needs its own
    // branch because r - 1 below would wrap around for an unsigned 0.
    beginIf(r == zeroU, p, __LINE__);
    beginCFor(i = 0, i < C, ++i, p, __LINE__);
    beginCFor(j = 0, j < outFrameLen, ++j, p, __LINE__);
    append(inpBit = bitOf(in[i * inFrameLen + j]), p, __LINE__);
    append(out0[i * outFrameLen + j] = inpBit, p, __LINE__);
    endCFor(p, __LINE__);
    append(out1[i] = 0, p, __LINE__);
    endCFor(p, __LINE__);
    beginElse(p, __LINE__);

    // The chunk length is the smaller of r and 8. For r = 3 the chunk is 3 bits, topBit is 4 and
    // the register is not shifted for the index; for r = 16 the chunk is 8 bits, topBit is 128 and
    // the right shift is 8.
    beginIf(r < idxConst(8, CG::TypeFactory::intT(false, 8)), p, __LINE__);
    append(rightShiftLength = zeroU, p, __LINE__);
    append(leftShiftLength = r, p, __LINE__);
    append(topBit = shiftLeft(oneU, r - oneU, u32), p, __LINE__);
    beginElse(p, __LINE__);
    append(rightShiftLength = r - uint32Const(8), p, __LINE__);
    append(leftShiftLength = uint32Const(8), p, __LINE__);
    append(topBit = uint32Const(128), p, __LINE__);
    endIf(p, __LINE__);
    append(widthMask = shiftLeft(oneU, leftShiftLength, u32) - oneU, p, __LINE__);
    // Builds 2^r - 1 without ever shifting by 32, which a 32-bit word does not allow. For r = 32,
    // 2^31 - 1 is shifted left once and the lowest bit is set, which gives all ones.
    append(shRegWidthMask = bitwiseOr(shiftLeft(shiftLeft(oneU, r - oneU, u32) - oneU, oneU, u32), oneU), p,
           __LINE__);
    // A segment of 7 bits with chunks of 3 gives 2 chunks and 1 leftover bit.
    append(inputChunks = cast(inFrameLen, u32) / leftShiftLength, p, __LINE__);
    append(leftoverBits = cast(inFrameLen, u32) % leftShiftLength, p, __LINE__);

    append("Process each frame", p, __LINE__);
    beginCFor(k = 0, k < C, ++k, p, __LINE__);
    append("Initialize for the current sub-frame", p, __LINE__);
    // Each segment is checked on its own, so the register and the bit position start afresh.
    append(shReg = init, p, __LINE__);
    append(bitNumber = 0, p, __LINE__);

    beginCFor(i = 0, cast(i, u32) < inputChunks, ++i, p, __LINE__);
    append(input = zeroU, p, __LINE__);
    append(bitMask = topBit, p, __LINE__);
    beginCFor(j = 0, cast(j, u32) < leftShiftLength, ++j, p, __LINE__);
    append(inpBit = bitOf(in[inFrameLen * k + bitNumber]), p, __LINE__);
    append("Build input data chunk", p, __LINE__);
    // The product works as a selection because inpBit is 0 or 1. Bits 1, 0, 1 with topBit 4 build
    // 4 + 0 + 1 = 5, first bit highest.
    append(input = bitwiseOr(input, bitMask * inpBit), p, __LINE__);
    append(bitMask = shiftRightLogic(bitMask, oneU, u32), p, __LINE__);
    // The checksum at the end of a segment still feeds the register but is not part of the message
    // output.
    beginIf(bitNumber < outFrameLen, p, __LINE__);
    append(out0[outFrameLen * k + bitNumber] = inpBit, p, __LINE__);
    endIf(p, __LINE__);
    append(bitNumber = bitNumber + int32Const(1), p, __LINE__);
    endCFor(p, __LINE__);
    append("Retrieve value from CRC table and update register", p, __LINE__);
    // The index is made of the register bits that the next statement shifts out, so it must be
    // taken first.
    append(index = bitwiseAnd(shiftRightLogic(shReg, rightShiftLength, u32), widthMask), p, __LINE__);
    // Bits above position r may stay in the register when r is below 32; the index mask and the
    // final flag mask keep them from counting.
    append(shReg = bitwiseXor(table[index], bitwiseOr(shiftLeft(shReg, leftShiftLength, u32), input)), p,
           __LINE__);
    endCFor(p, __LINE__);

    append("Process the leftover bits", p, __LINE__);
    // Fewer than min(r, 8) bits are left here, so they belong to the checksum at the segment's end
    // and no message bit is written.
    beginCFor(i = 0, cast(i, u32) < leftoverBits, ++i, p, __LINE__);
    append(inpBit = bitOf(in[inFrameLen * k + bitNumber]), p, __LINE__);
    append(bitNumber = bitNumber + int32Const(1), p, __LINE__);
    // The outgoing top bit has to be saved before the shift, since it decides whether P is
    // subtracted (XOR) afterwards.
    append(MSB = bitwiseAnd(shiftRightLogic(shReg, r - oneU, u32), oneU), p, __LINE__);
    append(shReg = bitwiseOr(shiftLeft(shReg, oneU, u32), inpBit), p, __LINE__);
    beginIf(MSB != zeroU, p, __LINE__);
    append(shReg = bitwiseXor(shReg, P), p, __LINE__);
    endIf(p, __LINE__);
    endCFor(p, __LINE__);

    append("Output flag to indicate if error occurred (0 => no error)", p, __LINE__);
    // Only the lowest r bits form the remainder; a nonzero one sets the segment's flag.
    beginIf(bitwiseAnd(shReg, shRegWidthMask) != zeroU, p, __LINE__);
    append(out1[k] = 1, p, __LINE__);
    beginElse(p, __LINE__);
    append(out1[k] = 0, p, __LINE__);
    endIf(p, __LINE__);
    endCFor(p, __LINE__);
    endIf(p, __LINE__);
}
