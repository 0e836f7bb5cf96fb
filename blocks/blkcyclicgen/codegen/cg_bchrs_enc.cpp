// CGBCHRSENC: settings, declared functions, the field product and the
// encoder, the body of the output function.
#include "codegen/CGBCHRSENC.h"

#include <cmath>

#include "workvectors/work_vector_layout.h"

namespace {

constexpr const char* kPath = "toolbox/comm/src/sfun/sblkcyclicgen";
constexpr int kAgreementCheck = 2;
constexpr int kFloor = 22;

}  // namespace

// The host context goes to the base class with floor rounding and wrapping overflow. The K > 0
// test guards the division, so a message length of zero or less gives no messages instead of a
// divide fault.
CGBCHRSENC::CGBCHRSENC(void* context, int32_t N, int32_t K, int32_t m, int32_t S, int32_t P, int32_t codeType,
                       int32_t inputWidth, bool isFloatInput)
    : SIGEMIT::CoreCtx(context, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP, nullptr, nullptr), codewordLength(N),
      messageLength(K), symbolBits(m), parityLength(N - K), shortenedLength(S), numPunctures(P), codeType(codeType),
      inputWidth(inputWidth), numMessages(K > 0 ? inputWidth / K : 0), isFloatInput(isFloatInput)
{
    // Kept because the Reed-Solomon input check declares its rounded copy in the same element type
    // as the input.
    inputElementType = CG::TypeTools::scalarBase(toStaticSingletonMatrix(getInputNumRef(0), 1).getValType());
}

// Flags the output function alone, which is the one whose body generateOutputFcn emits.
void CGBCHRSENC::setImplementedFcns() { implementsFcn[BNCG::SystemFcnOutput] = true; }

// Emits code that multiplies by adding logarithms modulo 2^m - 1, and returns the variable holding
// the result. Both tables are stored from index 0 for elements and exponents that start at 1,
// hence the "- one" on each index. With m = 3 the order is 7: logarithms 3 and 5 add to 8, the
// remainder is 1, and the product is table1[0].
CGBCHRSENC::NumVal CGBCHRSENC::gfMul(IdxVal a, IdxVal b)
{
    const char* p = kPath;
    const int32_t order = (int32_t{1} << symbolBits) - 1;
    NumRef table1 = ref(getParamNumRef(kRtpAntilog));
    IdxRef table2 = IdxRef(toStaticSingletonMatrix(getParamIdxRef(kRtpLog), 1));
    NumRef z = localNumVar(sint32T(), "z", 0, p, __LINE__);
    const IdxVal one = int32Const(1);
    const IdxVal last = int32Const(order);
    // Zero has no logarithm, and an operand of 0 would index table2 at -1, so the range test has
    // to enclose both lookups.
    beginIf(((a < one) || (a > last)) || ((b < one) || (b > last)), p, __LINE__);
    append(z = 0, p, __LINE__);
    beginElse(p, __LINE__);
    IdxRef tmp = localIdxVar(sint32T(), "tmp", 0, p, __LINE__);
    append(tmp = (table2[a - one] + table2[b - one]) % last, p, __LINE__);
    // A sum that is a multiple of the order leaves 0, for which table1 has no entry. Exponents 0
    // and 2^m - 1 name the same element, so with m = 3 logarithms 3 and 4 give 7 and then
    // table1[6].
    beginIf(tmp == int32Const(0), p, __LINE__);
    append(tmp = last, p, __LINE__);
    endIf(p, __LINE__);
    append(z = table1[tmp - one], p, __LINE__);
    endIf(p, __LINE__);
    return z;
}

// Emits a loop over the whole input that hands isValid and one to the looked-up check function for
// each sample. The C++ tests on codeType and isFloatInput run while generating, so the emitted
// loop holds just the branch that applies.
void CGBCHRSENC::generateInputCheck(const NumRef& in, const IdxRef& iIdx)
{
    const char* p = kPath;
    beginCFor(iIdx = 0, iIdx < int32Const(inputWidth), ++iIdx, p, __LINE__);
    NumRef isValid = localNumVar(boolT(), "isValid", 1, p, __LINE__);
    NumRef one = localNumVar(boolT(), "one", 1, p, __LINE__);
    const CG::FcnHandle* check = CG::LibraryFcn::lookup(context(), kAgreementCheck, CG::TypeFactory::targetIntType());
    const NumRef x = in[iIdx];
    if (codeType == 1) {
        beginIf((x != int32Const(0)) && (x != int32Const(1)), p, __LINE__);
        append(isValid = 0, p, __LINE__);
        endIf(p, __LINE__);
    } else if (codeType == 2) {
        NumRef roundedUIN = localNumVar(inputElementType, "roundedUIN");
        // For floating input the floor exposes fractions: 2.5 becomes 2 and no longer equals x.
        // Integer input is copied unchanged, so the same comparison below serves both cases
        // without a floor call.
        if (isFloatInput) {
            append(roundedUIN = callNumVal(CG::IntrinsicFcn::lookup(context(), kFloor, inputElementType), x), p,
                   __LINE__);
        } else {
            append(roundedUIN = x, p, __LINE__);
        }
        // The largest symbol, for example 255 when m is 8.
        const double largest = std::pow(2.0, symbolBits) - 1.0;
        beginIf(((x != roundedUIN) || (x < int32Const(0))) || (x > constE(largest)), p, __LINE__);
        append(isValid = 0, p, __LINE__);
        endIf(p, __LINE__);
    }
    append(callIdxVal(check, isValid, one), p, __LINE__);
    endCFor(p, __LINE__);
}

// Emits the input check first, then one loop that encodes a message per pass. N, K, S and P are
// written into the emitted code as constants, so a change to any of them needs the code generated
// again. Work vectors and tables are reached by reference.
void CGBCHRSENC::generateOutputFcn()
{
    const char* p = kPath;
    const int32_t N = codewordLength;
    const int32_t K = messageLength;
    const int32_t S = shortenedLength;
    const int32_t r = parityLength;
    const int32_t sent = N - numPunctures;
    NumRef in = ref(getInputNumRef(0));
    NumRef out = ref(getOutputNumRef(0));
    NumRef firstParity = ref(getDWorkNumRef(kDWorkFirstParity));
    NumRef currentMessage = ref(getDWorkNumRef(kDWorkCurrentMessage));
    NumRef B = ref(getDWorkNumRef(kDWorkParity));
    NumRef MessagePAD = ref(getDWorkNumRef(kDWorkMessagePad));
    NumRef Polynomial = ref(getParamNumRef(kRtpGenerator));

    IdxRef iIdx = localIdxVar(sint32T(), "iIdx");
    IdxRef wordIdx = localIdxVar(sint32T(), "wordIdx");
    IdxRef colIdx = localIdxVar(sint32T(), "colIdx", 0, p, __LINE__);

    generateInputCheck(in, iIdx);

    beginCFor(wordIdx = 0, wordIdx < int32Const(numMessages), ++wordIdx, p, __LINE__);
    // Places the message after the S leading entries, which this loop leaves untouched and which
    // have to be zero for the division to be right. With K = 4, S = 3 and wordIdx = 1, iIdx = 3
    // reads in[4], the first symbol of the second message.
    beginCFor(iIdx = int32Const(S), iIdx < int32Const(K + S), ++iIdx, p, __LINE__);
    append(MessagePAD[iIdx] = in[(wordIdx * int32Const(K) + iIdx) - int32Const(S)], p, __LINE__);
    endCFor(p, __LINE__);
    // The register must start at zero for each message, or parity of the previous one would leak
    // into this one.
    beginCFor(iIdx = 0, iIdx < int32Const(r), ++iIdx, p, __LINE__);
    append(B[iIdx] = 0, p, __LINE__);
    endCFor(p, __LINE__);

    beginCFor(colIdx = 0, colIdx < int32Const(K + S), ++colIdx, p, __LINE__);
    beginCFor(iIdx = 0, iIdx < int32Const(r), ++iIdx, p, __LINE__);
    append(currentMessage[iIdx] = MessagePAD[colIdx], p, __LINE__);
    endCFor(p, __LINE__);
    // B[0] is saved before the shift below overwrites it, since the feedback needs the outgoing
    // symbol.
    beginCFor(iIdx = 0, iIdx < int32Const(r), ++iIdx, p, __LINE__);
    append(firstParity[iIdx] = B[0], p, __LINE__);
    endCFor(p, __LINE__);
    // Stops at r - 1 so that B[iIdx + 1] stays inside the register; the last place is then filled
    // with 0.
    beginCFor(iIdx = 0, iIdx < int32Const(r - 1), ++iIdx, p, __LINE__);
    append(B[iIdx] = B[iIdx + int32Const(1)], p, __LINE__);
    endCFor(p, __LINE__);
    append(B[r - 1] = 0, p, __LINE__);
    beginCFor(iIdx = 0, iIdx < int32Const(r), ++iIdx, p, __LINE__);
    NumRef tmp = localNumVar(sint32T(), "tmp", 0, p, __LINE__);
    // Exclusive or is addition in GF(2^m), so this forms the feedback symbol.
    append(tmp = currentMessage[iIdx] ^ firstParity[iIdx], p, __LINE__);
    {
        NumVal product = gfMul(tmp, Polynomial[iIdx]);
        append(tmp = product, p, __LINE__);
    }
    append(B[iIdx] = B[iIdx] ^ tmp, p, __LINE__);
    endCFor(p, __LINE__);
    endCFor(p, __LINE__);

    // Copies from the input rather than MessagePAD, so the S leading zeros are not sent.
    beginCFor(iIdx = 0, iIdx < int32Const(K), ++iIdx, p, __LINE__);
    append(out[wordIdx * int32Const(sent) + iIdx] = in[wordIdx * int32Const(K) + iIdx], p, __LINE__);
    endCFor(p, __LINE__);
    // Decided while generating. Without punctures sent equals N, so the codeword offset can use N
    // directly.
    if (numPunctures < 1) {
        beginCFor(iIdx = 0, iIdx < int32Const(r), ++iIdx, p, __LINE__);
        append(out[wordIdx * int32Const(N) + int32Const(K) + iIdx] = B[iIdx], p, __LINE__);
        endCFor(p, __LINE__);
    } else {
        NumRef PunctureVector = ref(getParamNumRef(kRtpPunctureVector));
        IdxRef bitIdx = localIdxVar(sint32T(), "bitIdx");
        IdxRef puncIdx = localIdxVar(sint32T(), "puncIdx", 0, p, __LINE__);
        // Index of the first parity symbol of this codeword. With N = 7, K = 4 and P = 1, sent is
        // 6, so the second codeword's parity starts at 6 + 4 = 10.
        append(bitIdx = wordIdx * int32Const(sent) + int32Const(K), p, __LINE__);
        beginCFor(iIdx = 0, iIdx < int32Const(r), ++iIdx, p, __LINE__);
        beginIf(PunctureVector[iIdx] != int32Const(0), p, __LINE__);
        append(out[bitIdx + puncIdx] = B[iIdx], p, __LINE__);
        // Advances for kept symbols only, which packs them without gaps.
        append(puncIdx = puncIdx + int32Const(1), p, __LINE__);
        endIf(p, __LINE__);
        endCFor(p, __LINE__);
    }
    endCFor(p, __LINE__);
}
