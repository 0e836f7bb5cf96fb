// CGOstbcEnc. Every statement, loop and initialised local carries the
// block's source tag and the line number given with it here.
#include "codegen/CGOstbcEnc.h"

#include "callbackbridge/bs.h"
#include "ostbc_codegen/index_moves.h"
#include "params/encoder_params.h"

namespace {

constexpr const char* kPath = "toolbox/comm/src/sfun/sblkspacetimetx";

using V = CGOstbcEnc::EntryValue;
using Entry = CGOstbcEnc::Entry;

// The codewords, entries of each symbol in increasing time slot, then the
// zero entries by time slot and antenna (the kernels' order).
constexpr Entry kCode2Tx[] = {{1, 1, 1, V::symbol}, {2, 2, 1, V::conjugate}, {1, 2, 2, V::symbol},
                              {2, 1, 2, V::negatedConjugate}};
// Symbol numbers must start at 1 and rise by one, with the zeros last, because emitCodewords steps
// the input index by a single symbol whenever the number rises. The 12 entries cover 4 slots by 3
// antennas.
constexpr Entry kCode3TxRate3of4[] = {
    {1, 1, 1, V::symbol},    {2, 2, 1, V::conjugate}, {3, 3, 1, V::negatedConjugate}, {1, 2, 2, V::symbol},
    {2, 1, 2, V::negatedConjugate}, {4, 3, 2, V::negatedConjugate}, {1, 3, 3, V::symbol}, {3, 1, 3, V::conjugate},
    {4, 2, 3, V::conjugate}, {2, 3, 0, V::zero},      {3, 2, 0, V::zero},             {4, 1, 0, V::zero}};
// Half of the 12 entries are zeros. They are listed because emitCodewords does not clear the
// output first, so an omitted entry would be left unwritten.
constexpr Entry kCode3TxRate1of2[] = {
    {1, 1, 1, V::symbol}, {2, 2, 1, V::conjugate}, {3, 3, 1, V::symbol}, {1, 2, 2, V::symbol},
    {2, 1, 2, V::negatedConjugate}, {4, 3, 2, V::negatedConjugate}, {1, 3, 0, V::zero}, {2, 3, 0, V::zero},
    {3, 1, 0, V::zero},   {3, 2, 0, V::zero},      {4, 1, 0, V::zero},   {4, 2, 0, V::zero}};
// Holds the one plain negation among the codes: -s1 in slot 4 on antenna 4, which the combiner
// undoes with its term - conj(h4)y4. A sign changed here must change there as well.
constexpr Entry kCode4TxRate3of4[] = {
    {1, 1, 1, V::symbol},    {2, 2, 1, V::conjugate}, {3, 3, 1, V::negatedConjugate}, {4, 4, 1, V::negated},
    {1, 2, 2, V::symbol},    {2, 1, 2, V::negatedConjugate}, {3, 4, 2, V::symbol}, {4, 3, 2, V::negatedConjugate},
    {1, 3, 3, V::symbol},    {2, 4, 3, V::symbol},    {3, 1, 3, V::conjugate},        {4, 2, 3, V::conjugate},
    {1, 4, 0, V::zero},      {2, 3, 0, V::zero},      {3, 2, 0, V::zero},             {4, 1, 0, V::zero}};
// The two-antenna codeword placed twice: slots 1 and 2 on antennas 1 and 2, then slots 3 and 4 on
// antennas 3 and 4, with 8 zeros elsewhere.
constexpr Entry kCode4TxRate1of2[] = {
    {1, 1, 1, V::symbol}, {2, 2, 1, V::conjugate}, {3, 3, 1, V::symbol}, {4, 4, 1, V::conjugate},
    {1, 2, 2, V::symbol}, {2, 1, 2, V::negatedConjugate}, {3, 4, 2, V::symbol}, {4, 3, 2, V::negatedConjugate},
    {1, 3, 0, V::zero},   {1, 4, 0, V::zero},      {2, 3, 0, V::zero},   {2, 4, 0, V::zero},
    {3, 1, 0, V::zero},   {3, 2, 0, V::zero},      {4, 1, 0, V::zero},   {4, 2, 0, V::zero}};

// Takes the length from the array type, so the count passed to emitCodewords follows a table when
// entries are added or removed.
template <std::size_t N>
constexpr int countOf(const Entry (&)[N]) {
    return static_cast<int>(N);
}

// Two antennas give 2 at any rate; otherwise the rate decides, 0.5 giving 2 and 0.75 giving 3. The
// equality test is reliable because 0.5 is exact in binary.
int symbolsPerBlock(int numTx, double rate) { return numTx == 2 || rate == 0.5 ? 2 : 3; }

}  // namespace

// The base context gets a fixed floor rounding but the dialog's overflow mode. The initial extents
// and slotsPerBlock serve only the output code; generateOutputDimsFcn reads none of them.
CGOstbcEnc::CGOstbcEnc(SysObjAdaptorSFun* block, void* context, std::uint8_t numTx, std::uint8_t slotsPerBlock,
                       double rate, bool inputVarSize, std::int32_t initOutDim0, std::int32_t initOutDim1,
                       std::int32_t initOutDim01Len)
    : SIGEMIT::CoreCtx(context, FXP_ROUND_FLOOR, getEncoderOverflowMode(block), nullptr, nullptr),
      numTx(numTx),
      slotsPerBlock(slotsPerBlock),
      rate(rate),
      inputVarSize(inputVarSize),
      initOutDim0(initOutDim0),
      initOutDim1(initOutDim1),
      initOutDim01Len(initOutDim01Len),
      block(block) {}

void CGOstbcEnc::setImplementedFcns() { implementsFcn[BNCG::SystemFcnOutput] = true; }

void CGOstbcEnc::generateOutputDimsFcn() {
    // A fixed-size input needs no size code, so nothing is emitted.
    if (!inputVarSize) return;
    const IdxVal K = idxConst(symbolsPerBlock(numTx, rate), sint32T());
    const IdxRef zero = localIdxVar(sint32T(), "zero", 0, kPath, 2610);
    const IdxRef in0 = getInputDimSizeIdxRef(0, 0);
    const IdxRef in1 = getInputDimSizeIdxRef(0, 1);
    // The declared second dimension, known at generation time, picks the rule: a column holds one
    // stream with its symbols down the rows, and its output has two dimensions instead of three.
    if (sysobj::bsGetInputPortDimensionSize(block, 0, 1) == 1) {
        // Only whole code blocks pass: with K = 3, 6 symbols are accepted and 7 are refused.
        ostbc_codegen::emitSizeCheck(*this, in0 % K, zero, kPath, 2616);
        // The cast keeps the division by a fractional rate in double: 6 symbols at rate 0.75 give
        // 8 slots. The check above makes the quotient whole.
        append(getOutputDimSizeIdxRef(0, 0) = cast(in0, doubleT()) / constE(rate), kPath, 2619);
        // Multiplying by the current column count, rather than storing numTx directly, gives zero
        // output columns when the input has none.
        append(getOutputDimSizeIdxRef(0, 1) = in1 * constE(static_cast<double>(numTx)), kPath, 2620);
        return;
    }
    // A matrix frame of one row is refused unless it is empty, as in the simulation.
    ostbc_codegen::emitSizeCheck(*this, in0 == idxConst(1, sint32T()) && in1 != zero, zero, kPath, 2623);
    ostbc_codegen::emitSizeCheck(*this, in1 % K, zero, kPath, 2625);
    // Rows are separate streams and pass through unchanged, so a 4 x 6 input at rate 0.75 with
    // three antennas gives 4 x 8 x 3.
    append(getOutputDimSizeIdxRef(0, 0) = in0, kPath, 2628);
    append(getOutputDimSizeIdxRef(0, 1) = cast(in1, doubleT()) / constE(rate), kPath, 2629);
    append(getOutputDimSizeIdxRef(0, 2) = constE(static_cast<double>(numTx)), kPath, 2630);
}

void CGOstbcEnc::generateOutputFcn() {
    const IdxRef dim0 = localIdxVar(sint32T(), "mOutDim0", initOutDim0, kPath, 2650);
    const IdxRef dim1 = localIdxVar(sint32T(), "mOutDim1", initOutDim1, kPath, 2651);
    const IdxRef dim01Len = localIdxVar(sint32T(), "mOutDim01Len", initOutDim01Len, kPath, 2652);
    if (inputVarSize) {
        const bool column = sysobj::bsGetInputPortDimensionSize(block, 0, 1) == 1;
        // For a column the two input dimensions swap roles: a 6 x 1 input at rate 0.75 becomes
        // dim0 = 1 stream and dim1 = 8 slots.
        append(dim0 = getInputDimSizeIdxRef(0, column ? 1 : 0), kPath, 2656);
        append(dim1 = cast(getInputDimSizeIdxRef(0, column ? 0 : 1), doubleT()) / constE(rate), kPath, 2657);
        // Must follow both assignments, since this product is the output stride from one antenna
        // to the next.
        append(dim01Len = dim0 * dim1, kPath, 2658);
    }
    // Both rates are exact in binary, so comparing with == works. Any pair not listed, two
    // antennas at whatever rate included, falls through to the two-antenna code.
    if (numTx == 3 && rate == 0.75) {
        generateCode3TxRate3of4(dim0, dim1, dim01Len);
    } else if (numTx == 3 && rate == 0.5) {
        generateCode3TxRate1of2(dim0, dim1, dim01Len);
    } else if (numTx == 4 && rate == 0.75) {
        generateCode4TxRate3of4(dim0, dim1, dim01Len);
    } else if (numTx == 4 && rate == 0.5) {
        generateCode4TxRate1of2(dim0, dim1, dim01Len);
    } else {
        generateCode2Tx(dim0, dim1, dim01Len);
    }
}

void CGOstbcEnc::generateCode2Tx(IdxRef dim0, IdxRef dim1, IdxRef dim01Len) {
    emitCodewords(2, kCode2Tx, countOf(kCode2Tx), dim0, dim1, dim01Len);
}

void CGOstbcEnc::generateCode3TxRate3of4(IdxRef dim0, IdxRef dim1, IdxRef dim01Len) {
    emitCodewords(3, kCode3TxRate3of4, countOf(kCode3TxRate3of4), dim0, dim1, dim01Len);
}

void CGOstbcEnc::generateCode3TxRate1of2(IdxRef dim0, IdxRef dim1, IdxRef dim01Len) {
    emitCodewords(2, kCode3TxRate1of2, countOf(kCode3TxRate1of2), dim0, dim1, dim01Len);
}

void CGOstbcEnc::generateCode4TxRate3of4(IdxRef dim0, IdxRef dim1, IdxRef dim01Len) {
    emitCodewords(3, kCode4TxRate3of4, countOf(kCode4TxRate3of4), dim0, dim1, dim01Len);
}

void CGOstbcEnc::generateCode4TxRate1of2(IdxRef dim0, IdxRef dim1, IdxRef dim01Len) {
    emitCodewords(2, kCode4TxRate1of2, countOf(kCode4TxRate1of2), dim0, dim1, dim01Len);
}

// Emits one read and write position per row and code block, then walks the table and emits a
// relative index move and an assignment for each entry. The table loop runs at generation time;
// only the i and j loops appear in the generated code.
void CGOstbcEnc::emitCodewords(int K, const Entry* entries, int count, const IdxRef& dim0, const IdxRef& dim1,
                               const IdxRef& dim01Len) {
    const NumRef y = toStaticSingletonMatrix(getOutputNumRef(0), 1);
    const NumRef u = toStaticSingletonMatrix(getInputNumRef(0), 1);
    const IdxRef i = localIdxVar(sint32T(), "i");
    const IdxRef j = localIdxVar(sint32T(), "j");
    const IdxRef inIdx = localIdxVar(sint32T(), "inIdx");
    const IdxRef outIdx = localIdxVar(sint32T(), "outIdx");
    const double T = slotsPerBlock;
    beginCFor(j = 0, j < dim0, ++j, kPath, 2700);
    beginCFor(i = 0, i < dim1 / constE(T), ++i, kPath, 2701);
    // Start of block i in stream j: with dim0 = 2, K = 3, T = 4, i = 1 and j = 1, the input starts
    // at 1 + 3 * 2 = 7 and the output at 1 + 4 * 2 = 9.
    append(inIdx = j + (constE(static_cast<double>(K)) * i) * dim0, kPath, 2703);
    append(outIdx = j + (constE(T) * i) * dim0, kPath, 2704);
    int symbol = 1;
    for (int k = 0; k < count; ++k) {
        const Entry& e = entries[k];
        // Each entry takes two line numbers, the index move and then the write. The 16-entry
        // tables end at 2741, below the 2760 used to close the loops.
        const int line = 2710 + 2 * k;
        // Zero entries carry symbol 0, which is never greater than the current one, so the input
        // index stays on the last symbol while they are written.
        if (e.symbol > symbol) {
            append(inIdx = inIdx + dim0, kPath, line - 1);
            symbol = e.symbol;
        }
        // The first entry of each table is slot 1, antenna 1, exactly where outIdx starts, so it
        // needs no move. Later moves are differences: from slot 1, antenna 2 to slot 2, antenna 1
        // is one slot forward and one antenna back.
        if (k > 0) {
            const Entry& before = entries[k - 1];
            ostbc_codegen::moveIndex(*this, outIdx, e.slot - before.slot, dim0, e.antenna - before.antenna, dim01Len,
                                     kPath, line);
        }
        const NumRef target = y[outIdx];
        const NumRef s = u[inIdx];
        // Negations are formed exactly and quantised into the signal's type
        // with its overflow rule, as in the kernels: built-in integers are
        // negated in the facade's binary-point form, where C's rules would
        // wrap the most negative value. The conjugate is stored in the
        // signal's type before a negation, as the kernels store it.
        const NumVal exact = asBinaryPoint(s);
        const ExprH conjugate = cast(complexConjugate(exact), getInputType(0));
        switch (e.value) {
            case V::symbol: append(target = s, kPath, line + 1); break;
            case V::conjugate: append(target = conjugate, kPath, line + 1); break;
            case V::negatedConjugate: append(target = -asBinaryPoint(conjugate), kPath, line + 1); break;
            case V::negated: append(target = -exact, kPath, line + 1); break;
            case V::zero: append(target = constE(0.0), kPath, line + 1); break;
        }
    }
    endCFor(kPath, 2760);
    endCFor(kPath, 2761);
}
