// CGBerlekamp: settings, declared functions and the driver, the body of the
// output function.
#include "codegen/CGBerlekamp.h"

#include <cmath>
#include <optional>

#include "workvectors/work_vector_layout.h"

namespace {

// Writes the body of a generated function that decodes a frame one codeword after another. The C++
// here runs at generation time: its own ifs choose which statements exist, while append, beginIf
// and beginCFor add statements that run later, in the order of the calls. For each codeword the
// emitted code loads the symbols, computes syndromes, builds the locator polynomial, finds its
// roots and corrects the errors. A failed test emits the failure outputs and puts the remaining
// steps in its else part, so the nesting deepens down to the correction. The steps share the work
// vectors and the count cnumerr.
constexpr const char* kPath = "toolbox/comm/src/sfun/sblkcyclicdec";

// 2^m by repeated squaring in double precision.
double powerOfTwo(int32_t m)
{
    // The bits of m select which squares enter the product. For m = 5 (binary 101) result becomes
    // 2, base goes 4 then 16, and result ends at 2 * 16 = 32. For m = 0 the loop is skipped and
    // the result is 1. The constructor casts this to int32_t, so m must stay at or below 30.
    double result = 1.0;
    double base = 2.0;
    for (int32_t e = m; e > 0; e >>= 1) {
        if (e & 1) result *= base;
        base *= base;
    }
    return result;
}

}  // namespace

// Derived lengths come from the arguments, not from other members, so they do not depend on
// declaration order. With t = 2 there are 4 syndromes and 5 locator coefficients; with m = 4 the
// field has 16 elements and order 15. Generated arithmetic is set to floor and wrap.
CGBerlekamp::CGBerlekamp(void* context, int32_t N, int32_t K, int32_t m, int32_t t, int32_t b, int32_t S, int32_t P,
                         bool hasErasureInput, bool hasErrorCountOutput, int32_t inputWidth, int32_t numCodewords,
                         bool isBCH)
    : SIGEMIT::CoreCtx(context, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP, nullptr, nullptr), codewordLength(N),
      messageLength(K), symbolBits(m), errorCorrectingCapability(t), powerOfAlpha(b), shortenedLength(S),
      numPunctures(P), hasErasureInput(hasErasureInput), hasErrorCountOutput(hasErrorCountOutput),
      inputWidth(inputWidth), numCodewords(numCodewords), parityLength(N - K), fullLength(N + S),
      syndromeLength(2 * t), locatorLength(2 * t + 1), fieldSize(static_cast<int32_t>(powerOfTwo(m))),
      fieldOrder(static_cast<int32_t>(powerOfTwo(m)) - 1), isBCH(isBCH)
{
}

void CGBerlekamp::setImplementedFcns() { implementsFcn[BNCG::SystemFcnOutput] = true; }

// The -1 has to be emitted before assignOutputs, whose statements read cnumerr. Callers place this
// inside an open failure branch and then begin the else part themselves.
void CGBerlekamp::assignFailure(const IdxRef& cnumerr, const IdxVal& currWordIdx, int line)
{
    append(cnumerr = int32Const(-1), kPath, line);
    assignOutputs(currWordIdx, cnumerr);
}

// Emits the failure case completely but returns with the else part open, so the caller must emit
// the rest of the decoding and then one matching endIf. numErasePunc must already hold the count
// for this codeword.
void CGBerlekamp::beginDecodableBranch(const IdxRef& isDecodable, const IdxVal& numErasePunc,
                                       const IdxVal& currWordIdx, const IdxRef& i, const IdxRef& cnumerr)
{
    const char* p = kPath;
    // Punctured symbols are not in the input, so a codeword takes N - P input elements.
    const int32_t received = codewordLength - numPunctures;
    append("Decoding failure if the tables cannot decode the codeword: a received symbol", p, __LINE__);
    append("outside the code's alphabet, or more erased and punctured symbols than 2*t", p, __LINE__);
    append(isDecodable = 1, p, __LINE__);
    // With t = 2, four erased and punctured symbols still pass and five fail.
    beginIf(numErasePunc > int32Const(syndromeLength), p, __LINE__);
    append(isDecodable = 0, p, __LINE__);
    endIf(p, __LINE__);

    // Only the bounds the input's type can cross are tested.
    IdxRef in0 = getInputIdxRef(0);
    const CG::ScalarType* inType = CG::TypeTools::scalarBase(toStaticSingletonMatrix(in0, 1).getValType());
    // A BCH symbol is a bit; otherwise a symbol may be any field element, 0 to 2^m - 1.
    const int64_t maxSymbol = isBCH ? 1 : fieldOrder;
    const bool canBeNegative = inType->isFloat() || (!inType->isBool() && inType->isSigned());
    bool canExceed = true;
    if (inType->isBool()) {
        canExceed = false;
    } else if (!inType->isFloat() && inType->wordLength() < 63) {
        const int bits = inType->wordLength() - (inType->isSigned() ? 1 : 0);
        // Compares the type's largest value with the alphabet. For m = 8, uint8 stops at 255 and
        // needs no upper test, and int8 stops at 127 and needs only the negative one. For m = 4,
        // uint8 can exceed 15, so the upper test is emitted.
        canExceed = (int64_t{1} << bits) - 1 > maxSymbol;
    }
    if (canBeNegative || canExceed) {
        beginCFor(i = 0, i < int32Const(received), ++i, p, __LINE__);
        // Codewords lie one after another in the input: with 15 received symbols, symbol 3 of word
        // 2 is element 33.
        const IdxRef symbol = in0[currWordIdx * int32Const(received) + i];
        ExprH outside;
        if (canBeNegative && canExceed) {
            outside = (symbol < int32Const(0)) || (symbol > int32Const(maxSymbol));
        } else if (canBeNegative) {
            outside = symbol < int32Const(0);
        } else {
            outside = symbol > int32Const(maxSymbol);
        }
        beginIf(outside, p, __LINE__);
        append(isDecodable = 0, p, __LINE__);
        endIf(p, __LINE__);
        endCFor(p, __LINE__);
    }
    beginIf(isDecodable == 0, p, __LINE__);
    assignFailure(cnumerr, currWordIdx, __LINE__);
    beginElse(p, __LINE__);
}

// Every beginIf, beginElse and beginCFor must be closed in reverse order, and the failure branches
// stay open until the end of the function. A new test therefore needs its endIf added at the
// matching place in the closing run.
void CGBerlekamp::generateOutputFcn()
{
    const char* p = kPath;
    const int32_t twoT = syndromeLength;

    append("start of COMM_DoBerlekamp() ", p, __LINE__);
    append("The function uses the algorithm  described", p, __LINE__);
    append("by G. C. Clark and J. B. Cain in Error-Correction Coding for Digital Communications (1981)", p,
           __LINE__);

    IdxRef ErasPuncVec = dwork(kDWorkErasPuncVec);
    IdxRef GammaZ = dwork(kDWorkGammaZ);
    IdxRef Syndrome = dwork(kDWorkSyndrome);
    IdxRef Errloc = dwork(kDWorkErrloc);
    IdxRef CCode = dwork(kDWorkCCode);
    IdxRef PsiZ = dwork(kDWorkPsiZ);
    IdxRef d = dwork(kDWorkD);
    IdxRef tmp = dwork(kDWorkTmp);
    IdxRef tmpQuotient = dwork(kDWorkTmpQuotient);

    IdxRef noErrorStatus = localIdxVar(sint32T(), "noErrorStatus", 1, p, __LINE__);
    IdxRef numErasePunc = localIdxVar(sint32T(), "numErasePunc");
    IdxRef currWordIdx = localIdxVar(sint32T(), "currWordIdx");
    IdxRef i = localIdxVar(sint32T(), "i");
    IdxRef j = localIdxVar(sint32T(), "j");
    IdxRef Temp2 = localIdxVar(sint32T(), "Temp2", 0, p, __LINE__);
    IdxRef Temp3 = localIdxVar(sint32T(), "Temp3", 0, p, __LINE__);
    IdxRef cnumerr = localIdxVar(sint32T(), "cnumerr");
    IdxRef degPsiZ = localIdxVar(sint32T(), "degPsiZ");
    IdxRef L = localIdxVar(sint32T(), "L");

    append("PART I - ERROR LOCATOR POLYNOMIAL COMPUTATION", p, __LINE__);
    append("Compute syndrome series : length = 2*t", p, __LINE__);
    beginCFor(currWordIdx = 0, currWordIdx < int32Const(numCodewords), ++currWordIdx, p, __LINE__);
    // The flag, the count and the erasure marks are reset inside the codeword loop, so nothing
    // carries over from the previous word before assignInputs fills them.
    append(noErrorStatus = 1, p, __LINE__);
    append(numErasePunc = 0, p, __LINE__);
    beginCFor(i = 0, i < int32Const(codewordLength), ++i, p, __LINE__);
    append(ErasPuncVec[i] = 0, p, __LINE__);
    endCFor(p, __LINE__);
    assignInputs(numErasePunc, currWordIdx);

    IdxRef isDecodable = localIdxVar(boolT(), "isDecodable");
    beginDecodableBranch(isDecodable, numErasePunc, currWordIdx, i, cnumerr);

    append("Initialize Gamma(Z) = 1 : ASCENDING ORDER.  length = 2t+1", p, __LINE__);
    // The constant polynomial 1 is the neutral start for a product: with no erasures it is already
    // the erasure polynomial.
    append(GammaZ[0] = 1, p, __LINE__);
    beginCFor(i = 1, i < int32Const(locatorLength), ++i, p, __LINE__);
    append(GammaZ[i] = 0, p, __LINE__);
    endCFor(p, __LINE__);

    append("Calculate the erasure polynomial GammaZ.GammaZ is the set of coefficients", p, __LINE__);
    append("of the erasure polynomial in ASCENDING order, because the syndrome is", p, __LINE__);
    append("calculated in ascending order as well.", p, __LINE__);
    calculateGammaZ();

    append("Calculate the syndrome by evaluating the codeword at successive", p, __LINE__);
    append("powers of alpha.  The syndrome is in ASCENDING order.", p, __LINE__);
    // Syndrome i is the sum over j of the coefficient of degree j times alpha^((b + i) * j). With
    // b = 1, i = 2 and j = 3 the power is alpha^9.
    beginCFor(i = 0, i < int32Const(twoT), ++i, p, __LINE__);
    append(Temp3 = 0, p, __LINE__);
    beginCFor(j = int32Const(fullLength - 1), j > int32Const(-1), --j, p, __LINE__);
    {
        // gf_pow appends its own statements and returns a value that reads their result, so it has
        // to be called before the assignment is appended. The gf_mul call below follows the same
        // order.
        IdxVal power = gf_pow(int32Const(2), (int32Const(powerOfAlpha) + i) * j);
        append(Temp2 = power, p, __LINE__);
    }
    append("CCode[nfull-1-j] is the current input code symbol.", p, __LINE__);
    append("Multiply it by alpha, then get the sum so far.", p, __LINE__);
    IdxRef z1 = localIdxVar(sint32T(), "z1");
    {
        IdxVal product = gf_mul(CCode[int32Const(fullLength - 1) - j], Temp2);
        append(z1 = product, p, __LINE__);
    }
    // Addition in a field of 2^m elements is a bitwise XOR, so no carry or reduction is needed.
    append(Temp3 = Temp3 ^ z1, p, __LINE__);
    endCFor(p, __LINE__);
    append(Syndrome[i] = Temp3, p, __LINE__);
    // The && turns any nonzero syndrome into 1, so a syndrome of 5 clears the flag just as 1 does.
    // Once cleared, the flag stays 0 for the rest of the word.
    beginIf((noErrorStatus && Syndrome[i]) == int32Const(1), p, __LINE__);
    append(noErrorStatus = 0, p, __LINE__);
    endIf(p, __LINE__);
    endCFor(p, __LINE__);

    append("Stop if all syndromes == 0 (i.e. input word is already a valid BCH/RS codeword)", p, __LINE__);
    beginIf(noErrorStatus == int32Const(1), p, __LINE__);
    append(cnumerr = 0, p, __LINE__);
    assignOutputs(currWordIdx, cnumerr);
    beginElse(p, __LINE__);

    append("Calclate the error/erasure locator polynomial PsiZ", p, __LINE__);
    // Sets L, which the degree test below compares with the polynomial actually found.
    calculatePsiZ(L, numErasePunc);

    append("FIND ERROR LOCATIONS", p, __LINE__);
    append("At this point, error/erasure locator polynomial has been found,  which is PsiZ", p, __LINE__);
    append("Find degree of Psi(Z)", p, __LINE__);
    append(degPsiZ = 0, p, __LINE__);
    IdxRef loopflag = localIdxVar(boolT(), "loopflag", 1, p, __LINE__);
    // Scans from the highest coefficient down; loopflag makes the first nonzero one win.
    // Coefficients 1, 3, 7, 0, 0 give degree 2. An all-zero polynomial leaves 0, which the next
    // test rejects.
    beginCFor(i = int32Const(twoT), i > int32Const(-1), --i, p, __LINE__);
    beginIf((PsiZ[i] > int32Const(0)) && loopflag, p, __LINE__);
    append(degPsiZ = i, p, __LINE__);
    append(loopflag = 0, p, __LINE__);
    endIf(p, __LINE__);
    endCFor(p, __LINE__);

    append("Degree of Psi(Z) must be equal to L and larger than 0", p, __LINE__);
    append("(i.e. cannot be a constant)", p, __LINE__);
    append("and 2*L - numErasePunc must not exceed 2*t (the decoding radius)", p, __LINE__);
    // L counts errors and erasures together. With e errors and f erasures, 2 * L - f equals 2 * e
    // + f, which may not exceed 2t. For t = 2 and f = 2, L = 3 gives 4 and passes, while L = 4
    // gives 6 and fails.
    beginIf(((degPsiZ != L) || (degPsiZ < int32Const(1))) ||
                ((int32Const(2) * L - numErasePunc) > int32Const(twoT)),
            p, __LINE__);
    assignFailure(cnumerr, currWordIdx, __LINE__);
    beginElse(p, __LINE__);

    append("Initialize contents at pointer Errloc", p, __LINE__);
    beginCFor(i = 0, i < int32Const(twoT), ++i, p, __LINE__);
    append(Errloc[i] = 0, p, __LINE__);
    endCFor(p, __LINE__);
    {
        // The search gets all 2t + 1 coefficients, not just those up to the degree. From here on
        // cnumerr holds the number of roots, erased positions included, until it is reduced before
        // output.
        IdxVal numRoots = gf_roots(Errloc, PsiZ, d, tmp, tmpQuotient, int32Const(locatorLength));
        append(cnumerr = numRoots, p, __LINE__);
    }

    append("Decoding failure if one of the following conditions is met:", p, __LINE__);
    append("(1) Psi(Z) has no roots in this field", p, __LINE__);
    append("(2) Number of roots not equal to degree of PsiZ", p, __LINE__);
    beginIf(cnumerr != degPsiZ, p, __LINE__);
    assignFailure(cnumerr, currWordIdx, __LINE__);
    beginElse(p, __LINE__);

    append("Test if the error locations are unique\n", p, __LINE__);
    IdxRef isunique = localIdxVar(boolT(), "isunique", 1, p, __LINE__);
    // Compares each pair once and leaves both loops at the first match, since isunique is part of
    // both conditions. A single location makes no pass and counts as unique.
    beginCFor(i = 0, (i < cnumerr - int32Const(1)) && isunique, ++i, p, __LINE__);
    beginCFor(j = i + int32Const(1), (j < cnumerr) && isunique, ++j, p, __LINE__);
    beginIf(Errloc[i] == Errloc[j], p, __LINE__);
    append(isunique = 0, p, __LINE__);
    endIf(p, __LINE__);
    endCFor(p, __LINE__);
    endCFor(p, __LINE__);

    beginIf(isunique == int32Const(0), p, __LINE__);
    assignFailure(cnumerr, currWordIdx, __LINE__);
    beginElse(p, __LINE__);

    // A locator X = alpha^p addresses CCode[nfull - 1 - p]: p must be below N,
    // since the degrees N to nfull - 1 are the shortening zeros.
    append("Decoding failure if an error location lies outside the codeword", p, __LINE__);
    append("or in a shortened position, which is known to be zero", p, __LINE__);
    IdxRef isInside = localIdxVar(boolT(), "isInside", 1, p, __LINE__);
    IdxRef table2 = param(1);
    beginCFor(i = 0, i < cnumerr, ++i, p, __LINE__);
    // The table gives the exponent p of a nonzero element x at index x - 1. With N = 10 and S = 5,
    // p = 9 addresses CCode[5] and is accepted, while p = 12 would address CCode[2], one of the
    // five shortening zeros, and fails.
    beginIf(table2[Errloc[i] - int32Const(1)] > int32Const(codewordLength - 1), p, __LINE__);
    append(isInside = 0, p, __LINE__);
    endIf(p, __LINE__);
    endCFor(p, __LINE__);
    beginIf(isInside == int32Const(0), p, __LINE__);
    assignFailure(cnumerr, currWordIdx, __LINE__);
    beginElse(p, __LINE__);

    append("PART II - FIND ERROR MAGNITUDES AT EACH OF THE ERROR/ERASURE LOCATIONS,", p, __LINE__);
    append("AND CORRECT THEM", p, __LINE__);
    // Decided at generation time: for a non-binary code neither the local nor its test appears in
    // the output, and correctErrors receives null.
    std::optional<IdxRef> isBinary;  // a binary code only
    if (isBCH) isBinary.emplace(localIdxVar(boolT(), "isBinary"));
    correctErrors(cnumerr, isBinary ? &*isBinary : nullptr);
    if (isBinary) {
        // An error value outside {0, 1} belongs to a non-binary word: no
        // codeword of the binary code lies within the radius.
        append("Decoding failure if an error magnitude of the binary code is not 0 or 1", p, __LINE__);
        beginIf(*isBinary == int32Const(0), p, __LINE__);
        assignFailure(cnumerr, currWordIdx, __LINE__);
        beginElse(p, __LINE__);
    }
    append("Assign outputs.  Reduce cnumerr by the number of punctures and erasures.", p, __LINE__);
    // Leaves the errors found outside the erased and punctured positions: three locations with two
    // of them erased report 1. It must come after correctErrors, which needs the full number of
    // locations.
    append(cnumerr = cnumerr - numErasePunc, p, __LINE__);
    assignOutputs(currWordIdx, cnumerr);
    // Matches the extra branch opened for a binary code; the condition must be the same as there,
    // or the nesting no longer balances.
    if (isBinary) endIf(p, __LINE__);  // binary magnitudes

    // Innermost first: the branches close in the reverse of the order in which they were opened,
    // and the codeword loop closes last.
    endIf(p, __LINE__);  // location inside the codeword
    endIf(p, __LINE__);  // unique locations
    endIf(p, __LINE__);  // number of roots
    endIf(p, __LINE__);  // degree
    endIf(p, __LINE__);  // all syndromes zero
    endIf(p, __LINE__);  // decodable
    endCFor(p, __LINE__);
    append(" end of COMM_DoBerlekamp() ", p, __LINE__);
}
