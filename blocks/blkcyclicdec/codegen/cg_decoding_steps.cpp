// CGBerlekamp: the decoding steps of one codeword, expanded in place inside
// the driver's codeword loop.
#include "codegen/CGBerlekamp.h"

#include "workvectors/work_vector_layout.h"

namespace {

constexpr const char* kPath = "toolbox/comm/src/sfun/sblkcyclicdec";

}  // namespace

// The append, beginIf and beginCFor calls emit statements of the generated decoder, whereas a
// plain C++ if, such as the one on hasErasureInput below, is settled during generation and leaves
// no test behind. This helper emits the store of one received symbol and its flag. It advances
// neither p nor inIdx, so assignInputs has to step both after each call.
void CGBerlekamp::assignSymbol(const IdxRef& p, const IdxRef& inIdx, const IdxRef& numErasePunc)
{
    IdxRef CCode = dwork(kDWorkCCode);
    IdxRef ErasPuncVec = dwork(kDWorkErasPuncVec);
    IdxRef in0 = getInputIdxRef(0);
    // CCode begins with the shortening zeros and ErasPuncVec does not, so the flag index lags the
    // symbol index by shortenedLength. With two shortening zeros, CCode[2] pairs with
    // ErasPuncVec[0].
    const IdxVal flagIdx = p - int32Const(shortenedLength);
    if (hasErasureInput) {
        IdxRef in1 = getInputIdxRef(1);
        // The erasure input is read with the same index as the data input, so it has one entry per
        // received symbol and none for a punctured one. An erased symbol's received value is
        // dropped and 0 stored in its place.
        beginIf(in1[inIdx] != int32Const(0), kPath, __LINE__);
        append(CCode[p] = 0, kPath, __LINE__);
        append(ErasPuncVec[flagIdx] = 1, kPath, __LINE__);
        append(numErasePunc = numErasePunc + int32Const(1), kPath, __LINE__);
        beginElse(kPath, __LINE__);
        append(CCode[p] = in0[inIdx], kPath, __LINE__);
        // The flag is cleared explicitly because the same vector serves each codeword in turn. A 1
        // left from the preceding codeword would add a false factor to GammaZ.
        append(ErasPuncVec[flagIdx] = 0, kPath, __LINE__);
        endIf(kPath, __LINE__);
    } else {
        append(CCode[p] = in0[inIdx], kPath, __LINE__);
        append(ErasPuncVec[flagIdx] = 0, kPath, __LINE__);
    }
}

// The emitted code only adds to numErasePunc, so the caller must set it to zero for each codeword
// first. CCode ends up as S zeros, K message symbols and N - K parity symbols, and each of the N
// unshortened positions also gets a flag in ErasPuncVec.
void CGBerlekamp::assignInputs(IdxRef numErasePunc, IdxVal currWordIdx)
{
    const char* p = kPath;
    const int32_t N = codewordLength;
    const int32_t K = messageLength;
    const int32_t S = shortenedLength;
    append(" start of assignInputs(): Populate the codeword and erasure vectors with the proper data ", p, __LINE__);
    IdxRef CCode = dwork(kDWorkCCode);
    IdxRef ErasPuncVec = dwork(kDWorkErasPuncVec);
    IdxRef i = localIdxVar(sint32T(), "i");
    IdxRef j = localIdxVar(sint32T(), "j");
    beginCFor(j = 0, j < int32Const(S), ++j, p, __LINE__);
    append(CCode[j] = 0, p, __LINE__);
    endCFor(p, __LINE__);

    append("Assign message symbols.", p, __LINE__);
    append("If there are erasures, insert zeros in the erased positions.", p, __LINE__);
    IdxRef inIdx = localIdxVar(sint32T(), "inIdx");
    // The input holds transmitted symbols only, so codewords lie N - numPunctures apart. With N =
    // 7, K = 4 and one puncture, codeword 2 starts at 2 * 6 = 12 and its parity at 16.
    append(inIdx = currWordIdx * int32Const(N - numPunctures), p, __LINE__);
    beginCFor(i = int32Const(S), i < int32Const(S + K), ++i, p, __LINE__);
    assignSymbol(i, inIdx, numErasePunc);
    append(inIdx = inIdx + int32Const(1), p, __LINE__);
    endCFor(p, __LINE__);

    append("Assign parity symbols, again accounting for erasures", p, __LINE__);
    // This choice is made during generation. With no punctures the stride is simply N and the
    // parity symbols are consecutive, so no lookup in PunctureVector is emitted.
    if (numPunctures < 1) {
        append("no puncturing", p, __LINE__);
        IdxRef parityIdx = localIdxVar(sint32T(), "inIdx");
        append(parityIdx = currWordIdx * int32Const(N) + int32Const(K), p, __LINE__);
        beginCFor(i = int32Const(S + K), i < int32Const(N + S), ++i, p, __LINE__);
        assignSymbol(i, parityIdx, numErasePunc);
        append(parityIdx = parityIdx + int32Const(1), p, __LINE__);
        endCFor(p, __LINE__);
    } else {
        append("For punctured codewords, insert zeros in the punctured positions.", p, __LINE__);
        IdxRef PunctureVector = param(kRtpPunctureVector);
        IdxRef parityIdx = localIdxVar(sint32T(), "inIdx");
        append(parityIdx = currWordIdx * int32Const(N - numPunctures) + int32Const(K), p, __LINE__);
        IdxRef outIdx = localIdxVar(sint32T(), "outIdx");
        append(outIdx = int32Const(S + K), p, __LINE__);
        IdxRef puncIdx = localIdxVar(sint32T(), "puncIdx");
        // Two indices move at different rates here: outIdx steps for each parity position,
        // parityIdx only for a transmitted one. A puncture vector of 1, 0, 1 therefore fills three
        // places of CCode from two input symbols.
        beginCFor(puncIdx = 0, puncIdx < int32Const(N - K), ++puncIdx, p, __LINE__);
        beginIf(PunctureVector[puncIdx] == int32Const(1), p, __LINE__);
        assignSymbol(outIdx, parityIdx, numErasePunc);
        append(parityIdx = parityIdx + int32Const(1), p, __LINE__);
        beginElse(p, __LINE__);
        append(CCode[outIdx] = 0, p, __LINE__);
        // A punctured symbol is handled as an erasure at a known position. The 0 in CCode is a
        // placeholder that correctErrors can change once the magnitude at that position is known.
        append(ErasPuncVec[outIdx - int32Const(S)] = 1, p, __LINE__);
        append(numErasePunc = numErasePunc + int32Const(1), p, __LINE__);
        endIf(p, __LINE__);
        append(outIdx = outIdx + int32Const(1), p, __LINE__);
        endCFor(p, __LINE__);
    }
    append(" end of assignInputs() ", p, __LINE__);
}

// Multiplies one linear factor into GammaZ for each flagged position. GammaZ has to hold 1
// followed by zeros on entry, since nothing here resets it. With N = 7 and flags at positions 6
// and 4 the exponents are 0 and 2, the factors 1 + z and 1 + 4z, and the result is 1 + 5z + 4z^2,
// because field addition is XOR and 1 ^ 4 = 5.
void CGBerlekamp::calculateGammaZ()
{
    const char* p = kPath;
    const int32_t N = codewordLength;
    append(" start of calculateGammaZ() -- Calculate the erasure locator polynomial", p, __LINE__);
    IdxRef GammaZTemp = dwork(kDWorkGammaZTemp);
    IdxRef GammaZ = dwork(kDWorkGammaZ);
    IdxRef ErasPuncVec = dwork(kDWorkErasPuncVec);
    IdxRef TempVec2t1 = dwork(kDWorkTempVec2t1);
    IdxRef i = localIdxVar(sint32T(), "i");
    IdxRef j = localIdxVar(sint32T(), "j");
    // Despite its name this counts coefficients, which is the degree plus one. It starts at 1 for
    // the constant polynomial and serves as the length of the second operand of gf_conv.
    IdxRef degGammaZ = localIdxVar(sint32T(), "degGammaZ", 1, p, __LINE__);
    IdxRef x = localIdxVar(sint32T(), "x");
    IdxRef yd = localIdxVar(sint32T(), "yd");
    append(GammaZTemp[0] = 1, p, __LINE__);
    beginCFor(i = int32Const(N - 1), i > int32Const(-1), --i, p, __LINE__);
    beginIf(ErasPuncVec[i] != int32Const(0), p, __LINE__);
    append("Raise alpha (2) to the erasure power, and put it in GammaZTemp[1]", p, __LINE__);
    append(x = 2, p, __LINE__);
    // Position i sits at CCode[S + i], and CCode holds the highest power first, so its power is (N
    // + S - 1) - (S + i) = N - 1 - i. The shortening cancels out, which is why only N appears.
    append(yd = int32Const(N - 1) - i, p, __LINE__);
    {
        IdxVal power = gf_pow(x, yd);
        append(GammaZTemp[1] = power, p, __LINE__);
    }
    append("Convolve GammaZ with GammaZTemp", p, __LINE__);
    // gf_conv clears its result before it reads its operands, so the old GammaZ must be copied out
    // first. Passing GammaZ as both operand and result would yield zeros.
    beginCFor(j = 0, j < int32Const(locatorLength), ++j, p, __LINE__);
    append(TempVec2t1[j] = GammaZ[j], p, __LINE__);
    endCFor(p, __LINE__);
    gf_conv(GammaZ, GammaZTemp, TempVec2t1, int32Const(2), degGammaZ);
    append(degGammaZ = degGammaZ + int32Const(1), p, __LINE__);
    endIf(p, __LINE__);
    endCFor(p, __LINE__);
    append(" end of calculateGammaZ() ", p, __LINE__);
}

// Finds the shortest register that reproduces the syndromes, starting from the erasures already
// known. GammaZ and Syndrome must be complete beforehand; the results are PsiZ and, through the
// reference the caller passed in, the final L. Without erasures and with nonzero discrepancies at
// nCC = 0 and 2, L goes 0, 1, 2 and kCC goes -1, 0, 1, so each further error uses up two
// syndromes.
void CGBerlekamp::calculatePsiZ(IdxRef L, IdxVal numErasePunc)
{
    const char* p = kPath;
    const int32_t twoT = syndromeLength;
    append(" start of calculatePsiZ(): Calculate the error/erasure locator polynomial PsiZ", p, __LINE__);
    IdxRef PsiZ = dwork(kDWorkPsiZ);
    IdxRef GammaZ = dwork(kDWorkGammaZ);
    IdxRef Dz = dwork(kDWorkDz);
    IdxRef Syndrome = dwork(kDWorkSyndrome);
    IdxRef TempVec2t1 = dwork(kDWorkTempVec2t1);
    IdxRef PsiZStar = dwork(kDWorkPsiZStar);
    IdxRef i = localIdxVar(sint32T(), "i");
    IdxRef Temp3 = localIdxVar(sint32T(), "Temp3");
    IdxRef Lstar = localIdxVar(sint32T(), "Lstar");

    append("The iteration follows the shift-register flowchart of figure 5-8 in Clark and Cain (1981)", p,
           __LINE__);
    append("Box 1 -- Initializations", p, __LINE__);
    append("kCC is the location of the oldest symbol in the LFSR at the point", p, __LINE__);
    append("where the register fails.", p, __LINE__);
    // Starting at -1 makes the first nonzero discrepancy lengthen the register. L equals
    // numErasePunc at that point and nCC is at least as large, so L < nCC + 1 holds.
    IdxRef kCC = localIdxVar(sint32T(), "kCC", -1, p, __LINE__);
    append("discrep is the convolution of PsiZ and the syndrome", p, __LINE__);
    IdxRef discrep = localIdxVar(sint32T(), "discrep", 0, p, __LINE__);
    append("L is the length of the linear feedback shift register (LFSR)", p, __LINE__);
    append(L = numErasePunc, p, __LINE__);
    append("Connection polynomial = 1.  ASCENDING order.  deg(PsiZ) = 2*t.", p, __LINE__);
    append("To account for erasures, PsiZ = LambdaZ * GammaZ, where LambdaZ is the", p, __LINE__);
    append("error locator polynomial, and GammaZ is the erasure locator polynomial.", p, __LINE__);
    append("NOTE:  PsiZ is the coefficients of the connection polynomial in order of", p, __LINE__);
    append("       ASCENDING powers rather than the conventional descending order.", p, __LINE__);
    append("       This is such that after the set of iterations, the inverse of", p, __LINE__);
    append("       roots of PsiZ in descending order can be obtained directly by", p, __LINE__);
    append("       finding the roots of PsiZ in ascending order.  PsiZ is", p, __LINE__);
    append("       initialized as GammaZ in case there are erasures.\n", p, __LINE__);

    append("Initialize Psi(Z) = Gamma(Z) : ASCENDING ORDER.  length = 2t+1", p, __LINE__);
    beginCFor(i = 0, i < int32Const(twoT + 1), ++i, p, __LINE__);
    append(PsiZ[i] = GammaZ[i], p, __LINE__);
    endCFor(p, __LINE__);
    append("Initialize correction polynomial D(z) = z*GammaZ : ASCENDING ORDER.", p, __LINE__);
    append("  length = 2t+2 ", p, __LINE__);
    // The zero constant term of Dz, restored after each shift below, keeps PsiZ[0] equal to
    // GammaZ[0], which is 1. gf_roots depends on this, because a nonzero constant term means that
    // 0 is never a root.
    append(Dz[0] = 0, p, __LINE__);
    beginCFor(i = 1, i < int32Const(twoT + 2), ++i, p, __LINE__);
    append(Dz[i] = GammaZ[i - int32Const(1)], p, __LINE__);
    endCFor(p, __LINE__);

    append("2*t-numErasPuncs iterations (Diamond 3)", p, __LINE__);
    IdxRef nCC = localIdxVar(sint32T(), "nCC");
    // Each erasure takes the place of one iteration. With 2t = 4 and one erased symbol, nCC runs
    // over 1, 2 and 3. With 2t or more erased and punctured symbols the loop body does not run and
    // PsiZ stays equal to GammaZ.
    beginCFor(nCC = numErasePunc, nCC < int32Const(twoT), ++nCC, p, __LINE__);
    append("Box 2 -- Calculate the discrepancy, which is the sum over i of", p, __LINE__);
    append("         PsiZ(i)*Syndrome(n-i) with i going from 0 to L ", p, __LINE__);
    append(Temp3 = 0, p, __LINE__);
    beginCFor(i = 0, i < L + int32Const(1), ++i, p, __LINE__);
    // The test keeps the syndrome index from going below zero; terms that would need an earlier
    // syndrome contribute nothing to the sum.
    beginIf(nCC - i >= int32Const(0), p, __LINE__);
    append("Check that syndrome position is valid", p, __LINE__);
    append("Multiply the current Psi coefficient by the", p, __LINE__);
    append("(nCC-L)'th syndrome value.  Then update sum.", p, __LINE__);
    {
        IdxRef z1 = localIdxVar(sint32T(), "z1");
        // The gf_ routines emit their own statements at the point of the call and return the
        // expression that holds the result. The call therefore has to precede the append that uses
        // it, and has to stand inside the emitted block where the value is needed.
        IdxVal product = gf_mul(PsiZ[i], Syndrome[nCC - i]);
        append(z1 = product, p, __LINE__);
        append(Temp3 = Temp3 ^ z1, p, __LINE__);
    }
    endIf(p, __LINE__);
    endCFor(p, __LINE__);
    append(discrep = Temp3, p, __LINE__);

    append("Diamond 1 -- Continue if the discrepancy is not equal to zero", p, __LINE__);
    beginIf(discrep != int32Const(0), p, __LINE__);
    append("Box 3 -- Connection polynomial", p, __LINE__);
    append("         PsiZ(n) = PsiZ(n-1) - discrep(n)*Dz", p, __LINE__);
    // The discrepancy is spread over a whole vector so that the product with Dz and the later
    // quotient can both be formed entry by entry.
    beginCFor(i = 0, i < int32Const(twoT + 1), ++i, p, __LINE__);
    append(TempVec2t1[i] = discrep, p, __LINE__);
    endCFor(p, __LINE__);
    beginCFor(i = 0, i < int32Const(twoT), ++i, p, __LINE__);
    {
        IdxRef z1 = localIdxVar(sint32T(), "z1");
        IdxVal product = gf_mul(TempVec2t1[i], Dz[i]);
        append(z1 = product, p, __LINE__);
        // Subtraction and addition are both XOR in a field of characteristic 2. The new polynomial
        // goes to PsiZStar because the old PsiZ is still needed for the correction polynomial
        // below.
        append(PsiZStar[i] = PsiZ[i] ^ z1, p, __LINE__);
    }
    endCFor(p, __LINE__);
    append("Diamond 2 ", p, __LINE__);
    // The register grows only when its present length cannot account for the discrepancy.
    // Otherwise the changed coefficients suffice, and L, kCC and Dz keep their values until the
    // shift.
    beginIf(L < nCC - kCC, p, __LINE__);
    append("Boxes 4-7 -- Correction polynomial", p, __LINE__);
    append("             Dz = PsiZ(n-1) / discrep(n)", p, __LINE__);
    // The order matters: Lstar needs the old kCC, and kCC needs the old L, so L itself is replaced
    // last. With L = 1, kCC = 0 and nCC = 2 this gives Lstar = 2 and kCC = 1.
    append(Lstar = nCC - kCC, p, __LINE__);
    append(kCC = nCC - L, p, __LINE__);
    beginCFor(i = 0, i < int32Const(twoT + 1), ++i, p, __LINE__);
    {
        // This divides the polynomial from before the update, so it must come ahead of the copy
        // from PsiZStar. The divisor is nonzero here, as gf_div requires, because the enclosing
        // block is entered only for a nonzero discrepancy.
        IdxVal quotient = gf_div(PsiZ[i], TempVec2t1[i]);
        append(Dz[i] = quotient, p, __LINE__);
    }
    endCFor(p, __LINE__);
    append(L = Lstar, p, __LINE__);
    endIf(p, __LINE__);
    append("Box 8 -- Reset the error/erasure locator polynomial", p, __LINE__);
    beginCFor(i = 0, i < int32Const(twoT + 1), ++i, p, __LINE__);
    append(PsiZ[i] = PsiZStar[i], p, __LINE__);
    endCFor(p, __LINE__);
    endIf(p, __LINE__);

    append("Box 9 -- Correction polynomial", p, __LINE__);
    append("          Dz = z * Dz", p, __LINE__);
    // The shift runs in each iteration, also when the discrepancy was zero, so that Dz keeps pace
    // with nCC. It goes from the top down; an ascending loop would copy Dz[0] into all the
    // entries.
    beginCFor(i = int32Const(twoT), i > int32Const(0), --i, p, __LINE__);
    append(Dz[i] = Dz[i - int32Const(1)], p, __LINE__);
    endCFor(p, __LINE__);
    append(Dz[0] = 0, p, __LINE__);
    endCFor(p, __LINE__);
    append(" end of calculatePsiZ ", p, __LINE__);
}

// Works in two passes: the first computes the magnitudes for the cnumerr locators in Errloc, the
// second applies them to CCode. If isBinary is given, the second pass is wrapped in a test, so
// that one magnitude above 1 leaves the whole codeword untouched, and the caller can read the
// outcome from that variable. Each locator must be nonzero, since it is raised to negative powers
// and looked up in the log table.
void CGBerlekamp::correctErrors(IdxVal cnumerr, const IdxRef* isBinary)
{
    const char* p = kPath;
    const int32_t twoT = syndromeLength;
    const int32_t nfull = fullLength;
    append(" start of correctErrors():Calculate the error magnitude in the current error position, ", p, __LINE__);
    append("                          and correct the errors.", p, __LINE__);
    IdxRef OmegaZ = dwork(kDWorkOmegaZ);
    IdxRef PsiZ = dwork(kDWorkPsiZ);
    IdxRef Syndrome = dwork(kDWorkSyndrome);
    IdxRef OmegaZActual = dwork(kDWorkOmegaZActual);
    IdxRef PsiZDeriv = dwork(kDWorkPsiZDeriv);
    IdxRef Errloc = dwork(kDWorkErrloc);
    IdxRef CCode = dwork(kDWorkCCode);
    IdxRef TempVec2t1 = dwork(kDWorkTempVec2t1);
    IdxRef table2 = param(kRtpLog);
    IdxRef i = localIdxVar(sint32T(), "i");
    IdxRef j = localIdxVar(sint32T(), "j");
    IdxRef Temp1 = localIdxVar(sint32T(), "Temp1", 0, p, __LINE__);
    IdxRef Temp2 = localIdxVar(sint32T(), "Temp2", 0, p, __LINE__);
    IdxRef Temp3 = localIdxVar(sint32T(), "Temp3", 0, p, __LINE__);
    IdxRef Temp4 = localIdxVar(sint32T(), "Temp4", 0, p, __LINE__);
    IdxRef Apower = localIdxVar(sint32T(), "Apower");

    // gf_conv clears only the entries it produces, which is (2t + 1) + 2t - 1 = 4t. For 2t = 4
    // that is 8 of the 10 entries, and this loop gives the last two a defined value.
    beginCFor(i = 0, i < int32Const(2 * (twoT + 1)), ++i, p, __LINE__);
    append(OmegaZ[i] = 0, p, __LINE__);
    endCFor(p, __LINE__);
    gf_conv(OmegaZ, PsiZ, Syndrome, int32Const(twoT + 1), int32Const(twoT));

    append("Disregard terms of x^(2t) and higher in Omega(Z)", p, __LINE__);
    append("because we have no knowledge of such terms in S(Z).", p, __LINE__);
    append("That is, retain terms up to x^(2t-1)", p, __LINE__);
    beginCFor(i = 0, i < int32Const(twoT), ++i, p, __LINE__);
    append(OmegaZActual[i] = OmegaZ[i], p, __LINE__);
    endCFor(p, __LINE__);

    append("Compute derivative of PsiZ", p, __LINE__);
    IdxRef i1 = localIdxVar(sint32T(), "i1", 0, p, __LINE__);
    // In characteristic 2 the derivative keeps only the odd powers of PsiZ, each moved down by one
    // place. The t passes write two entries each; for 2t = 4 the result is PsiZ[1], 0, PsiZ[3], 0.
    beginCFor(i = 0, i < int32Const(twoT / 2), ++i, p, __LINE__);
    append(PsiZDeriv[i1] = PsiZ[i1 + int32Const(1)], p, __LINE__);
    append(PsiZDeriv[i1 + int32Const(1)] = 0, p, __LINE__);
    append(i1 = i1 + int32Const(2), p, __LINE__);
    endCFor(p, __LINE__);

    append("Find error magnitude at each error location. The expression is Forney's, as on page 222 of Clark and Cain (1981)",
           p, __LINE__);
    IdxRef x = localIdxVar(sint32T(), "x");
    IdxRef yd = localIdxVar(sint32T(), "yd");
    IdxRef z1 = localIdxVar(sint32T(), "z1");
    // A binary code: "isBinary" stays 1 while every magnitude is 0 or 1.
    if (isBinary != nullptr) append(*isBinary = 1, p, __LINE__);
    beginCFor(j = 0, j < cnumerr, ++j, p, __LINE__);
    append("Dot product for numerator term", p, __LINE__);
    append(Temp3 = 0, p, __LINE__);
    beginCFor(i = 0, i < int32Const(twoT), ++i, p, __LINE__);
    // Summing OmegaZActual[i] * X^(1 - powerOfAlpha - i) evaluates the polynomial at the inverse
    // of the locator X and includes the factor X^(1 - powerOfAlpha). For powerOfAlpha = 1 the
    // exponents are 0, -1, -2 and so on. The constant is computed in 64 bits, so a very negative
    // powerOfAlpha cannot overflow the subtraction.
    append(Apower = int32Const(1 - int64_t{powerOfAlpha}) - i, p, __LINE__);
    {
        IdxVal power = gf_pow(Errloc[j], Apower);
        append(Temp1 = power, p, __LINE__);
    }
    append(Temp2 = OmegaZActual[i], p, __LINE__);
    // A zero coefficient adds nothing, so its product is skipped. The XOR has to stay inside this
    // block, because z1 would otherwise still hold the product of an earlier term.
    beginIf(Temp2 > int32Const(0), p, __LINE__);
    {
        IdxVal product = gf_mul(Temp2, Temp1);
        append(z1 = product, p, __LINE__);
    }
    append(Temp3 = Temp3 ^ z1, p, __LINE__);
    endIf(p, __LINE__);
    endCFor(p, __LINE__);

    append("Dot product for denominator", p, __LINE__);
    append(Temp4 = 0, p, __LINE__);
    beginCFor(i = 0, i < int32Const(twoT), ++i, p, __LINE__);
    append(x = Errloc[j], p, __LINE__);
    // The exponent -i evaluates the derivative at the inverse of the locator, which is the root of
    // PsiZ that the locator came from.
    append(yd = -i, p, __LINE__);
    {
        IdxVal power = gf_pow(x, yd);
        append(Temp1 = power, p, __LINE__);
    }
    append(Temp2 = PsiZDeriv[i], p, __LINE__);
    beginIf(Temp2 > int32Const(0), p, __LINE__);
    {
        IdxVal product = gf_mul(Temp2, Temp1);
        append(z1 = product, p, __LINE__);
    }
    append(Temp4 = Temp4 ^ z1, p, __LINE__);
    endIf(p, __LINE__);
    endCFor(p, __LINE__);

    append("Re-use space in Temp1", p, __LINE__);
    {
        // The denominator must be nonzero, as it is at a simple root of PsiZ. A zero numerator is
        // allowed and gives the magnitude 0.
        IdxVal quotient = gf_div(Temp3, Temp4);
        append(Temp1 = quotient, p, __LINE__);
    }
    append("Keep the magnitude: every one is found before any symbol is corrected", p, __LINE__);
    // TempVec2t1 is free again after calculatePsiZ, so it holds the magnitudes until the second
    // pass.
    append(TempVec2t1[j] = Temp1, p, __LINE__);
    if (isBinary != nullptr) {
        // The variable is only ever lowered in this loop, so a later magnitude of 0 or 1 cannot
        // hide an earlier larger one.
        beginIf(Temp1 > int32Const(1), p, __LINE__);
        append(*isBinary = 0, p, __LINE__);
        endIf(p, __LINE__);
    }
    endCFor(p, __LINE__);

    // This opens an emitted block only if isBinary was passed; the matching endIf after the loop
    // is under the same C++ condition. The two must stay alike or the emitted blocks no longer
    // nest.
    if (isBinary != nullptr) beginIf(*isBinary == int32Const(1), p, __LINE__);
    beginCFor(j = 0, j < cnumerr, ++j, p, __LINE__);
    append(Temp1 = TempVec2t1[j], p, __LINE__);
    append(Temp2 = Errloc[j], p, __LINE__);
    append("Find exponent representations of Errloc ==> get actual error locations", p, __LINE__);
    append(Temp2 = table2[Temp2 - int32Const(1)], p, __LINE__);
    append("Correct the current error", p, __LINE__);
    // The log of the locator is the power of the symbol's position, and CCode stores the highest
    // power first, hence the reversed index. With nfull = 7 and the locator 4, whose log is 2, the
    // symbol corrected is CCode[4].
    append(CCode[int32Const(nfull - 1) - Temp2] = CCode[int32Const(nfull - 1) - Temp2] ^ Temp1, p, __LINE__);
    endCFor(p, __LINE__);
    if (isBinary != nullptr) endIf(p, __LINE__);
    append(" end of correctErrors() ", p, __LINE__);
}

// Writes the message, the optional count and the corrected codeword of one codeword. It must
// follow correctErrors, since it reads the final CCode, and it takes a cnumerr of -1 as the sign
// of a decoding failure.
void CGBerlekamp::assignOutputs(IdxVal currWordIdx, IdxVal cnumerr)
{
    const char* p = kPath;
    const int32_t N = codewordLength;
    const int32_t K = messageLength;
    const int32_t S = shortenedLength;
    const int32_t received = N - numPunctures;
    append(" start of assignOutputs():Populate output vectors with proper data", p, __LINE__);
    IdxRef out0 = getOutputIdxRef(0);
    IdxRef in0 = getInputIdxRef(0);
    IdxRef outCorrCode = dwork(kDWorkOutCorrCode);
    IdxRef CCode = dwork(kDWorkCCode);
    IdxRef PunctureVector = param(kRtpPunctureVector);
    IdxRef i = localIdxVar(sint32T(), "i");
    IdxRef outIdx = localIdxVar(sint32T(), "outIdx", 0, p, __LINE__);
    IdxRef outMsgIdx = localIdxVar(sint32T(), "outMsgIdx");
    IdxRef puncIdx = localIdxVar(sint32T(), "puncIdx", 0, p, __LINE__);
    IdxRef bitIdx = localIdxVar(sint32T(), "bitIdx");
    // Start of this codeword's parity, valid both for the input and for outCorrCode, since both
    // leave out the punctured symbols. It stays fixed while outIdx counts the parity symbols
    // written.
    append(bitIdx = currWordIdx * int32Const(received) + int32Const(K), p, __LINE__);

    append("Corrected message.  If there is a decoding failure, return the input message.", p, __LINE__);
    IdxRef inIdx = localIdxVar(sint32T(), "inIdx");
    IdxRef outCodeIdx = localIdxVar(sint32T(), "outCodeIdx");
    beginCFor(i = 0, i < int32Const(K), ++i, p, __LINE__);
    append(inIdx = i + int32Const(S), p, __LINE__);
    // The message output is packed K symbols per codeword, whereas the input and outCorrCode
    // advance by received. With K = 4 and received = 6, symbol 0 of codeword 1 is at 4 in the
    // message output and at 6 in the others.
    append(outMsgIdx = currWordIdx * int32Const(K) + i, p, __LINE__);
    append(outCodeIdx = currWordIdx * int32Const(received) + i, p, __LINE__);
    beginIf(cnumerr != int32Const(-1), p, __LINE__);
    append(out0[outMsgIdx] = CCode[inIdx], p, __LINE__);
    beginElse(p, __LINE__);
    append(out0[outMsgIdx] = in0[outCodeIdx], p, __LINE__);
    endIf(p, __LINE__);
    append(outCorrCode[outCodeIdx] = CCode[inIdx], p, __LINE__);
    endCFor(p, __LINE__);

    append("Optional output for # of errors corrected", p, __LINE__);
    if (hasErrorCountOutput) {
        IdxRef out1 = getOutputIdxRef(1);
        // The count is stored as it comes, so a failed codeword shows up as -1 in this output.
        append(out1[currWordIdx] = cnumerr, p, __LINE__);
    }

    append("Parity of corrected codeword. If it is punctured, remove the punctured symbols.", p, __LINE__);
    append("If there is a decoding failure, return the input parity.", p, __LINE__);
    beginCFor(i = int32Const(S + K), i < int32Const(N + S), ++i, p, __LINE__);
    // puncIdx follows i through all N - K parity places, while outIdx moves only past transmitted
    // ones. For the vector 1, 0, 1 the first and third parity symbols land at offsets 0 and 1. The
    // vector is read without puncturing too, so it then needs N - K nonzero entries for the parity
    // to be copied.
    beginIf(PunctureVector[puncIdx] != int32Const(0), p, __LINE__);
    beginIf(cnumerr != int32Const(-1), p, __LINE__);
    append(outCorrCode[bitIdx + outIdx] = CCode[i], p, __LINE__);
    beginElse(p, __LINE__);
    append(outCorrCode[bitIdx + outIdx] = in0[bitIdx + outIdx], p, __LINE__);
    endIf(p, __LINE__);
    append(outIdx = outIdx + int32Const(1), p, __LINE__);
    endIf(p, __LINE__);
    append(puncIdx = puncIdx + int32Const(1), p, __LINE__);
    endCFor(p, __LINE__);
    append(" end of assignOutputs() ", p, __LINE__);
}
