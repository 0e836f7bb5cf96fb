// CGPSKDemod: the per-sample hard decisions in floating and fixed point and
// the writing of the mapped symbol, twins of the simulation's kernels.
#include "codegen/CGPSKDemod.h"

#include "kernels/psk_hard_kernels.h"
#include "params/rtp_layout.h"

namespace {

constexpr const char* kPath = "toolbox/comm/src/sfun/sblkphaserx";
constexpr int kCeil = 17;
constexpr int kFloor = 22;
constexpr int kAtan2 = 25;

// Symbol indices of quadrants I to IV for the phase octant q = 2t + 1:
// quadrant n gives (n - t) mod 4.
struct QuadrantLabels {
    int a, b, c, d;
};
// Valid for odd q from 1 to 7, which gives t from 0 to 3. Starting from 4 to 7 instead of 0 to 3
// keeps each dividend positive, since % in C++ would return a negative remainder otherwise. For q
// = 3, t is 1 and the labels are 3, 0, 1, 2: quadrant II, where the phase 3pi/4 points, gets
// symbol 0.
QuadrantLabels labelsOfOctant(int q)
{
    const int t = (q - 1) / 2;
    return {(4 - t) % 4, (5 - t) % 4, (6 - t) % 4, (7 - t) % 4};
}

}  // namespace

// Turns a parameter role into the block's run-time parameter index and references that parameter.
// Callers take element 0 for the scalar, so generated code reads the phase terms at run time
// rather than as literals.
CGPSKDemod::NumRef CGPSKDemod::phaseParam(int role)
{
    return ref(getParamNumRef(pskRtpIndex(block, static_cast<PskRtpRole>(role))));
}

// Emits d as x turned back by the phase offset. With useDerotation this is a full complex product;
// otherwise only quarter turns are possible and sign changes and swaps do the work. For M of 4 or
// 8 without useDerotation nothing is emitted and d stays unassigned, so callers must not rely on
// it there.
void CGPSKDemod::emitFltPtDerotation(const NumRef& x, const NumRef& d)
{
    const char* p = kPath;
    if (useDerotation) {
        const NumRef c = phaseParam(static_cast<int>(PskRtpRole::cosInitPhase));
        const NumRef s = phaseParam(static_cast<int>(PskRtpRole::sinInitPhase));
        append(d = x * complexConjugate(complex(c[0], s[0])), p, 2188);
    } else if (M != 4 && M != 8) {
        // Multiplying by -j equals turning back by pi/2: 3 + 4j becomes 4 - 3j. The exact
        // comparisons with 1 and -1 need exact phase terms, which is why the callback passes
        // snapped cosine and sine values.
        if (sinPhaseOffset == 1) {
            append(d = complex(x.im(), -x.re()), p, 2191);
        } else if (sinPhaseOffset == -1) {
            append(d = complex(-x.im(), x.re()), p, 2193);
        } else if (cosPhaseOffset != 1) {
            append(d = -x, p, 2197);
        } else {
            append(d = x, p, 2195);
        }
    }
}

// Emits nested tests that give each quadrant the half-axis where it starts, going
// counterclockwise: the positive real axis yields a, the positive imaginary b, the negative real c
// and the negative imaginary d. It only compares with zero, so it serves both floating samples and
// the sign pairs from emitComplexSign. The begin and end calls must stay balanced, as their order
// is the nesting of the generated code.
void CGPSKDemod::emitQuadrantDecision(const NumVal& z, const NumRef& out, int a, int b, int c, int d)
{
    const char* p = kPath;
    const NumVal re = complexReal(z);
    const NumVal im = complexImag(z);
    beginIf(re > 0.0, p, 2233);
    beginIf(im >= 0.0, p, 2234);
    append(out = int32Num(a), p, 2235);
    beginElse(p, 2236);
    append(out = int32Num(d), p, 2237);
    endIf(p, 2238);
    beginElseIf(re < 0.0, p, 2239);
    beginIf(im <= 0.0, p, 2240);
    append(out = int32Num(c), p, 2241);
    beginElse(p, 2242);
    append(out = int32Num(b), p, 2243);
    endIf(p, 2244);
    // The real part is zero from here on, so the imaginary part alone decides.
    beginElse(p, 2245);
    beginIf(im < 0.0, p, 2246);
    append(out = int32Num(d), p, 2247);
    beginElseIf(im > 0.0, p, 2248);
    append(out = int32Num(b), p, 2249);
    beginElse(p, 2250);
    // The origin gives the constant 0 and not one of the labels: for octant 3, where a is 3, a
    // zero sample still decodes as 0.
    append(out = int32Num(0), p, 2251);
    endIf(p, 2252);
    endIf(p, 2253);
}

void CGPSKDemod::emitSectorDecision(const NumRef& out, const NumRef& A, const NumRef& B)
{
    const char* p = kPath;
    // This preset is the answer for the origin, because the last else-if below has no else branch.
    append(out = int32Num(0), p, 2309);
    beginIf(A.re() > 0.0, p, 2311);
    beginIf(A.im() >= 0.0, p, 2312);
    beginIf(B.re() > 0.0, p, 2313);
    append(out = int32Num(0), p, 2314);
    beginElse(p, 2315);
    append(out = int32Num(1), p, 2316);
    endIf(p, 2317);
    beginElse(p, 2318);
    beginIf(B.im() < 0.0, p, 2319);
    append(out = int32Num(6), p, 2320);
    beginElse(p, 2321);
    append(out = int32Num(7), p, 2322);
    endIf(p, 2323);
    endIf(p, 2324);
    beginElseIf(A.re() < 0.0, p, 2325);
    beginIf(A.im() > 0.0, p, 2326);
    beginIf(B.im() > 0.0, p, 2327);
    append(out = int32Num(2), p, 2328);
    beginElse(p, 2329);
    append(out = int32Num(3), p, 2330);
    endIf(p, 2331);
    beginElse(p, 2332);
    beginIf(B.re() < 0.0, p, 2333);
    append(out = int32Num(4), p, 2334);
    beginElse(p, 2335);
    append(out = int32Num(5), p, 2336);
    endIf(p, 2337);
    endIf(p, 2338);
    // A.re is zero by now for ordinary numbers, so this passes when A.im is nonzero. The two
    // half-axes open sectors 2 and 6, and B is not needed.
    beginElseIf((ExprH(0.0) != A.re()) || (ExprH(0.0) != A.im()), p, 2339);
    beginIf(A.im() < 0.0, p, 2341);
    append(out = int32Num(6), p, 2342);
    beginElse(p, 2343);
    append(out = int32Num(2), p, 2344);
    endIf(p, 2345);
    endIf(p, 2346);
}

// Reduces z to a pair of values from -1, 0 and 1, so that the quadrant tests compare small
// integers instead of fixed-point values. For example, -7 + 0j becomes (-1, 0), which
// emitQuadrantDecision labels c.
void CGPSKDemod::emitComplexSign(const NumVal& z, const NumRef& s)
{
    const char* p = kPath;
    const NumVal re = complexReal(z);
    const NumVal im = complexImag(z);
    // Both signs start at zero because the tests below have no branch for a zero part.
    NumRef reSign = localNumVar(sint8T(), "reSign", numConst(0, sint8T()), p, 2511);
    NumRef imSign = localNumVar(sint8T(), "imSign", numConst(0, sint8T()), p, 2512);
    beginIf(re > 0.0, p, 2515);
    append(reSign = numConst(1, sint8T()), p, 2516);
    beginElseIf(re < 0.0, p, 2517);
    append(reSign = numConst(-1, sint8T()), p, 2518);
    endIf(p, 2519);
    beginIf(im > 0.0, p, 2522);
    append(imSign = numConst(1, sint8T()), p, 2523);
    beginElseIf(im < 0.0, p, 2524);
    append(imSign = numConst(-1, sint8T()), p, 2525);
    endIf(p, 2526);
    append(s = complex(reSign, imSign), p, 2528);
}

// Fixed-point form of the turn by minus the phase, with real and imaginary results kept apart. The
// argument pair selects the phase terms: 0 takes the initial phase, any other value the 3Pi8 set,
// and it matters only with useDerotation. Without useDerotation only M of 2 emits code, so r and i
// stay unassigned for other sizes.
void CGPSKDemod::emitFixPtDerotation(const NumRef& x, const NumRef& r, const NumRef& i, int pair)
{
    const char* p = kPath;
    // Set before any arithmetic is emitted, since the products and sums below depend on both
    // modes. They are not restored at the end of this method.
    setNumRoundingMode(FXP_ROUND_NEAREST);
    setNumOverflowMode(FXP_OVERFLOW_SATURATE);
    // Sums and negations are formed exactly and saturate into the input's
    // type on assignment: built-in integer parts are read in the facade's
    // binary-point form, where C's rules would wrap them.
    const CG::Type* T = inputElemType;
    const NumVal xRe = asBinaryPoint(x.re());
    const NumVal xIm = asBinaryPoint(x.im());
    if (useDerotation) {
        const PskRtpRole cosRole = pair == 0 ? PskRtpRole::cosInitPhase : PskRtpRole::cos3Pi8Phase;
        const PskRtpRole sinRole = pair == 0 ? PskRtpRole::sinInitPhase : PskRtpRole::sin3Pi8Phase;
        const NumVal c = phaseParam(static_cast<int>(cosRole))[0];
        const NumVal s = phaseParam(static_cast<int>(sinRole))[0];
        NumRef tmpV = localNumVar(binaryPointT(T), "tmpV");
        // Forms r = re c + im s and i = im c - re s, with each product brought to the input type
        // before the sum. With 0.5 + 0.25j and c = s = 0.7071, r is about 0.530 and i about
        // -0.177. Because r is overwritten before i is computed, i reads x again, so r and i must
        // not share storage with x.
        append(r = x.re(), p, 2454);
        append(r = multiply(r, c, T, T), p, 2456);
        append(tmpV = x.im(), p, 2457);
        append(tmpV = multiply(tmpV, s, T, T), p, 2459);
        append(r = r + tmpV, p, 2460);
        append(i = x.im(), p, 2463);
        append(i = multiply(i, c, T, T), p, 2465);
        append(tmpV = x.re(), p, 2466);
        append(tmpV = multiply(tmpV, s, T, T), p, 2468);
        append(i = i - tmpV, p, 2469);
    } else if (M == 2) {
        // Saturation matters for the negations: the int8 value -128 becomes 127, where wrapping
        // would leave it negative and flip the decision.
        if (sinPhaseOffset == 1) {
            append(r = xIm, p, 2472);
            append(i = -xRe, p, 2473);
        } else if (sinPhaseOffset == -1) {
            append(r = -xIm, p, 2475);
            append(i = xRe, p, 2476);
        } else if (cosPhaseOffset == 1) {
            append(r = xRe, p, 2478);
            append(i = xIm, p, 2479);
        } else {
            append(r = -xRe, p, 2481);
            append(i = -xIm, p, 2482);
        }
    }
}

// Decides by the sign of the derotated real part. On the boundary line, 0 + 2j gives 1, while the
// origin gives 0.
void CGPSKDemod::emitFltPtBPSKDecision(const NumRef& in, const NumRef& sym, const IdxRef& iIdx)
{
    const char* p = kPath;
    NumRef cplxDiff = localNumVar(complexT(inputElemType), "cplxDiff");
    emitFltPtDerotation(in[iIdx], cplxDiff);
    beginIf(cplxDiff.re() > 0.0, p, 2213);
    append(sym = int32Num(0), p, 2214);
    beginElseIf(cplxDiff.re() < 0.0, p, 2215);
    append(sym = int32Num(1), p, 2216);
    beginElse(p, 2217);
    beginIf(cplxDiff.im() == 0.0, p, 2218);
    append(sym = int32Num(0), p, 2219);
    beginElse(p, 2220);
    append(sym = int32Num(1), p, 2221);
    endIf(p, 2222);
    endIf(p, 2223);
}

void CGPSKDemod::emitFltPtQPSKDecision(const NumRef& in, const NumRef& sym, const IdxRef& iIdx)
{
    const int q = phaseOctant(phaseOffset);
    // A result of 0 means the offset is not handled by relabelling, so the sample is rotated
    // first. For the other octants the axes already separate the symbols, and permuting the labels
    // replaces the multiplication.
    if (q == 0) {
        NumRef cplxDiff = localNumVar(complexT(inputElemType), "cplxDiff");
        emitFltPtDerotation(in[iIdx], cplxDiff);
        emitQuadrantDecision(cplxDiff, sym, 0, 1, 2, 3);
    } else {
        const QuadrantLabels l = labelsOfOctant(q);
        emitQuadrantDecision(in[iIdx], sym, l.a, l.b, l.c, l.d);
    }
}

void CGPSKDemod::emitFltPt8PSKDecision(const NumRef& in, const NumRef& sym, const IdxRef& iIdx)
{
    const char* p = kPath;
    NumRef cplxPi8 = localNumVar(complexT(inputElemType), "cplxPi8");
    NumRef cplx3Pi8 = localNumVar(complexT(inputElemType), "cplx3Pi8");
    const NumVal c1 = phaseParam(static_cast<int>(PskRtpRole::cosInitPhase))[0];
    const NumVal s1 = phaseParam(static_cast<int>(PskRtpRole::sinInitPhase))[0];
    // When the sample already lies in one of the two frames, it is copied and only the other frame
    // costs a product. The same c1, s1 pair therefore builds the second frame here but the first
    // frame in the other two branches.
    if (isPhaseKPiOver8(block, 1)) {
        append(cplxPi8 = in[iIdx], p, 2367);
        append(cplx3Pi8 = in[iIdx] * complexConjugate(complex(c1, s1)), p, 2369);
    } else if (isPhaseKPiOver8(block, 3)) {
        append(cplxPi8 = in[iIdx] * complexConjugate(complex(c1, s1)), p, 2372);
        append(cplx3Pi8 = in[iIdx], p, 2373);
    } else {
        const NumVal c2 = phaseParam(static_cast<int>(PskRtpRole::cos3Pi8Phase))[0];
        const NumVal s2 = phaseParam(static_cast<int>(PskRtpRole::sin3Pi8Phase))[0];
        append(cplxPi8 = in[iIdx] * complexConjugate(complex(c1, s1)), p, 2384);
        append(cplx3Pi8 = in[iIdx] * complexConjugate(complex(c2, s2)), p, 2386);
    }
    emitSectorDecision(sym, cplxPi8, cplx3Pi8);
}

// General constellation size: the angle is scaled to units of one symbol spacing, rounded and
// wrapped into 0 to M - 1. For M = 16 and an angle of -0.8, tmp is about -2.04, rounding gives -2
// and the symbol is 14.
void CGPSKDemod::emitFltPtMPSKDecision(const NumRef& in, const NumRef& sym, const IdxRef& iIdx)
{
    const char* p = kPath;
    const CG::Type* T = inputElemType;
    NumRef cplxDiff = localNumVar(complexT(T), "cplxDiff");
    NumRef tmp = localNumVar(T, "tmp");
    IdxRef tmpIdx = localIdxVar(sint32T(), "tmpIdx");
    NumRef twoPI = localNumVar(T, "twoPI", 6.283185307179586, p, 2400);
    emitFltPtDerotation(in[iIdx], cplxDiff);
    append(tmp = callNumVal(CG::IntrinsicFcn::lookup(context(), kAtan2, T), cplxDiff.im(), cplxDiff.re()), p, 2408);
    append(tmp = division(tmp * ExprH(static_cast<double>(M)), twoPI, T), p, 2410);
    // Rounds to the nearest integer with halves going away from zero, by shifting half a unit
    // outwards and then cutting towards zero.
    beginIf(tmp < 0.0, p, 2412);
    append(tmpIdx = callNumVal(CG::IntrinsicFcn::lookup(context(), kCeil, T), tmp - 0.5), p, 2415);
    beginElse(p, 2416);
    append(tmpIdx = callNumVal(CG::IntrinsicFcn::lookup(context(), kFloor, T), tmp + 0.5), p, 2419);
    endIf(p, 2420);
    // Negative angles give negative indices, and adding M moves them to the upper half of the
    // range. A small negative angle that rounds to 0 stays 0 and never becomes M.
    beginIf(tmpIdx < 0.0, p, 2423);
    append(sym = int32Num(M) + tmpIdx, p, 2424);
    beginElse(p, 2425);
    append(sym = tmpIdx, p, 2426);
    endIf(p, 2427);
}

void CGPSKDemod::emitFixPtBPSKDecision(const NumRef& in, const NumRef& sym, const IdxRef& iIdx)
{
    const char* p = kPath;
    NumRef reDerot = localNumVar(inputElemType, "reDerot");
    NumRef imDerot = localNumVar(inputElemType, "imDerot");
    emitFixPtDerotation(in[iIdx], reDerot, imDerot, 0);
    // One condition covers the three outcomes of the floating-point version: a zero real part
    // yields 0 only if the imaginary part is zero too.
    beginIf((reDerot > 0.0) || ((reDerot == 0.0) && (imDerot == 0.0)), p, 2499);
    append(sym = int32Num(0), p, 2500);
    beginElse(p, 2501);
    append(sym = int32Num(1), p, 2502);
    endIf(p, 2503);
}

// Same choice between relabelling and rotating as in floating point, but the quadrant is read from
// the int8 sign pair.
void CGPSKDemod::emitFixPtQPSKDecision(const NumRef& in, const NumRef& sym, const IdxRef& iIdx)
{
    const char* p = kPath;
    NumRef sign = localNumVar(complexT(sint8T()), "sign");
    const int q = phaseOctant(phaseOffset);
    if (q != 0) {
        emitComplexSign(in[iIdx], sign);
        const QuadrantLabels l = labelsOfOctant(q);
        emitQuadrantDecision(sign, sym, l.a, l.b, l.c, l.d);
        return;
    }
    NumRef cplxDiff = localNumVar(complexT(inputElemType), "cplxDiff");
    NumRef reAfterDrot = localNumVar(inputElemType, "reAfterDrot");
    NumRef imAfterDrot = localNumVar(inputElemType, "imAfterDrot");
    emitFixPtDerotation(in[iIdx], reAfterDrot, imAfterDrot, 0);
    append(cplxDiff = complex(reAfterDrot, imAfterDrot), p, 2578);
    emitComplexSign(cplxDiff, sign);
    emitQuadrantDecision(sign, sym, 0, 1, 2, 3);
}

void CGPSKDemod::emitFixPt8PSKDecision(const NumRef& in, const NumRef& sym, const IdxRef& iIdx)
{
    const char* p = kPath;
    NumRef cplxPi8 = localNumVar(complexT(inputElemType), "cplxPi8");
    NumRef cplx3Pi8 = localNumVar(complexT(inputElemType), "cplx3Pi8");
    NumRef reAfterDrot = localNumVar(inputElemType, "reAfterDrot");
    NumRef imAfterDrot = localNumVar(inputElemType, "imAfterDrot");
    if (isPhaseKPiOver8(block, 1)) {
        append(cplxPi8 = in[iIdx], p, 2601);
        emitFixPtDerotation(in[iIdx], reAfterDrot, imAfterDrot, 0);
        append(cplx3Pi8 = complex(reAfterDrot, imAfterDrot), p, 2604);
    } else if (isPhaseKPiOver8(block, 3)) {
        emitFixPtDerotation(in[iIdx], reAfterDrot, imAfterDrot, 0);
        append(cplxPi8 = complex(reAfterDrot, imAfterDrot), p, 2608);
        append(cplx3Pi8 = in[iIdx], p, 2609);
    } else {
        // The same two locals hold both rotations, so the first result must be copied to cplxPi8
        // before the second call overwrites them. Only this branch uses the second set of phase
        // terms.
        emitFixPtDerotation(in[iIdx], reAfterDrot, imAfterDrot, 0);
        append(cplxPi8 = complex(reAfterDrot, imAfterDrot), p, 2613);
        emitFixPtDerotation(in[iIdx], reAfterDrot, imAfterDrot, 1);
        append(cplx3Pi8 = complex(reAfterDrot, imAfterDrot), p, 2616);
    }
    emitSectorDecision(sym, cplxPi8, cplx3Pi8);
}

// Maps the decided index and stores it as one integer or as numSymbolBits bits. The user table is
// indexed by sym directly, so sym has to be within 0 to M - 1.
void CGPSKDemod::emitSymbolOutput(const NumRef& out, const NumRef& sym, const IdxRef& iIdx)
{
    const char* p = kPath;
    NumRef minIdx = localNumVar(sint32T(), "minIdx");
    if (userMapping) {
        const NumRef table = ref(getParamNumRef(pskRtpIndex(block, PskRtpRole::mapping)));
        append(minIdx = table[sym], p, 2632);
    } else if (grayMapping) {
        // minIdx first holds the shifted index and then the result sym ^ (sym >> 1); index 5
        // becomes 5 ^ 2 = 7.
        append(minIdx = shiftRightArith(sym, int32Idx(1)), p, 2637);
        append(minIdx = bitwiseXor(sym, minIdx), p, 2638);
    } else {
        append(minIdx = sym, p, 2640);
    }
    if (bitOutput) {
        const int32_t k = numSymbolBits;
        IdxRef m = localIdxVar(sint32T(), "m");
        IdxRef yIdx = localIdxVar(sint32T(), "yIdx");
        // Peels bits off from the lowest and fills the symbol's slots backwards, so the most
        // significant bit comes first. With k = 3, iIdx = 2 and value 6, slots 8, 7 and 6 receive
        // 0, 1 and 1. The loop uses up minIdx.
        beginCFor(m = 0, m < int32Idx(k), ++m, p, 2647);
        append(yIdx = (((iIdx * int32Idx(k)) + int32Idx(k)) - m) - int32Idx(1), p, 2648);
        append(out[yIdx] = cast(minIdx % int32Idx(2), outputElemType), p, 2649);
        append(minIdx = shiftRightArith(minIdx, int32Idx(1)), p, 2651);
        endCFor(p, 2652);
    } else {
        append(out[iIdx] = minIdx, p, 2654);
    }
}
