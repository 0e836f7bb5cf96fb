// CGOstbcComb: construction, the output-size code and the layout of the
// output function. Every statement and initialised local carries the
// block's source tag and the line number given with it here.
#include "callbackbridge/bs.h"
#include "codegen/CGOstbcComb.h"
#include "ostbc_codegen/index_moves.h"

namespace {

constexpr const char* kPath = "toolbox/comm/src/sfun/sblkspacetimerx";

}  // namespace

// The base class is built before the members, which lets the type members be looked up through
// getOrvBlock(). The initial layout values are stored unchanged and become the starting values of
// the locals in generateOutputFcn.
CGOstbcComb::CGOstbcComb(SysObjAdaptorSFun* block, void* context, std::uint8_t numTx, std::uint8_t numRx,
                         std::uint8_t slotsPerBlock, double rate, bool inputVarSize, std::int32_t initInDim0,
                         std::int32_t initInDim1, std::int32_t initInDim01Len, std::int32_t initInDim012Len,
                         const TypeIds& ids, fxpModeOverflow_tag overflow, fxpModeRounding_tag rounding)
    : SIGEMIT::CoreCtx(context, rounding, overflow, nullptr, nullptr),
      numTx(numTx),
      numRx(numRx),
      slotsPerBlock(slotsPerBlock),
      rate(rate),
      inputVarSize(inputVarSize),
      initInDim0(initInDim0),
      initInDim1(initInDim1),
      initInDim01Len(initInDim01Len),
      initInDim012Len(initInDim012Len),
      productPartType(getOrvBlock().getTypeForDataTypeId(ids.productPart, 1, true)),
      productType(getOrvBlock().getTypeForDataTypeId(ids.product, 1, true)),
      accumulatorType(getOrvBlock().getTypeForDataTypeId(ids.accumulator, 1, true)),
      energyProductPartType(getOrvBlock().getTypeForDataTypeId(ids.energyProductPart, 1, true)),
      energyProductType(getOrvBlock().getTypeForDataTypeId(ids.energyProduct, 1, true)),
      energyAccumulatorType(getOrvBlock().getTypeForDataTypeId(ids.energyAccumulator, 1, true)),
      block(block) {}

void CGOstbcComb::setImplementedFcns() { implementsFcn[BNCG::SystemFcnOutput] = true; }

// Emits nothing for fixed-size inputs. Otherwise the layout is chosen now, from the registered
// port dimensions, while the sizes compared and assigned are read when the generated code runs. In
// each layout the checks are emitted ahead of the two output assignments.
void CGOstbcComb::generateOutputDimsFcn() {
    if (!inputVarSize) return;
    const IdxRef zero = localIdxVar(sint32T(), "zero", 0, kPath, 3010);
    const IdxRef tx = localIdxVar(uint32T(), "numTx", numTx, kPath, 3011);
    const IdxRef rx = localIdxVar(uint32T(), "numRx", numRx, kPath, 3012);
    const CG::FcnHandle* check = CG::LibraryFcn::lookup(context(), 2, sint32T());
    int line = 3020;
    // Each check takes the next line number, so the numbers depend on the order of the calls.
    const auto checkEqual = [&](const ExprH& a, const ExprH& b) { append(callIdxVal(check, a, b), kPath, line++); };
    const auto in0 = [&](int d) { return getInputDimSizeIdxRef(0, d); };
    const auto in1 = [&](int d) { return getInputDimSizeIdxRef(1, d); };
    const auto out = [&](int d) { return getOutputDimSizeIdxRef(0, d); };
    const IdxVal T = idxConst(slotsPerBlock, sint32T());
    const IdxVal one = idxConst(1, sint32T());
    // The number of slots is cast to double so that a fractional rate is not lost: 8 slots at rate
    // 0.75 give 6 symbols. Each layout uses the one of the two expressions that scales its slot
    // dimension.
    const ExprH scaled0 = cast(in0(0), doubleT()) * constE(rate);
    const ExprH scaled1 = cast(in0(1), doubleT()) * constE(rate);
    const bool twoDims = sysobj::bsGetInputPortNumDimensions(block, 0) == 2;
    if (twoDims && sysobj::bsGetInputPortDimensionSize(block, 0, 1) == 1) {
        // A single column holds the time slots in dimension 0, and the channel input has its
        // transmit antennas in dimension 1. This case is tested first because the later
        // two-dimensional cases would also accept it.
        checkEqual(in1(1), tx);
        checkEqual(in0(0), in1(0));
        checkEqual(in0(0) % T, zero);
        append(out(0) = scaled0, kPath, 3040);
        append(out(1) = in0(1), kPath, 3041);
    } else if (twoDims && numRx >= 2) {
        // Time slots by receive antennas. Combining sums over the receive antennas, so the output
        // is one column whatever their number.
        checkEqual(in0(1), rx);
        checkEqual(in1(1), tx);
        checkEqual(in1(2), rx);
        checkEqual(in0(0), in1(0));
        checkEqual(in0(0) % T, zero);
        append(out(0) = scaled0, kPath, 3050);
        append(out(1) = idxConst(1, sint32T()), kPath, 3051);
    } else if (twoDims) {
        // One receive antenna: streams by time slots, with the transmit antennas in dimension 2 of
        // the channel input. The streams pass through and the slots are scaled by the rate.
        checkEqual(in1(2), tx);
        checkEqual(in0(0), in1(0));
        // The condition itself is compared with zero: 1 x 8 makes it true and so unequal, while an
        // empty 1 x 0 input passes.
        checkEqual(in0(0) == one && in0(1) != zero, zero);  // one stream with time slots: refused, as in the simulation
        checkEqual(in0(1), in1(1));
        checkEqual(in0(1) % T, zero);
        append(out(0) = in0(0), kPath, 3060);
        append(out(1) = scaled1, kPath, 3061);
    } else {
        // Streams by time slots by receive antennas, where the channel input has the transmit
        // antennas in between, as dimension 2.
        checkEqual(in0(2), rx);
        checkEqual(in1(2), tx);
        checkEqual(in1(3), rx);
        checkEqual(in0(0), in1(0));
        checkEqual(in0(0) == one && in0(1) != zero, zero);
        checkEqual(in0(1), in1(1));
        checkEqual(in0(1) % T, zero);
        append(out(0) = in0(0), kPath, 3070);
        append(out(1) = scaled1, kPath, 3071);
    }
}

void CGOstbcComb::generateOutputFcn() {
    // dim0 counts the streams and dim1 the time slots. dim01Len is the distance between receive
    // antennas in input 0 and between transmit antennas in input 1, and dim012Len the distance
    // between receive antennas in input 1. With 2 streams, 8 slots and 2 transmit antennas they
    // are 2, 8, 16 and 32.
    const IdxRef dim0 = localIdxVar(sint32T(), "mInDim0", initInDim0, kPath, 3100);
    const IdxRef dim1 = localIdxVar(sint32T(), "mInDim1", initInDim1, kPath, 3101);
    const IdxRef dim01Len = localIdxVar(sint32T(), "mInDim01Len", initInDim01Len, kPath, 3102);
    const IdxRef dim012Len = localIdxVar(sint32T(), "mInDim012Len", initInDim012Len, kPath, 3103);
    if (inputVarSize) {
        const int* d = sysobj::bsGetInputPortDimensions(block, 0);
        // A second dimension equal to the number of receive antennas marks the layout with the
        // slots in dimension 0, so the two dimensions are swapped on assignment.
        if (sysobj::bsGetInputPortNumDimensions(block, 0) == 2 && d != nullptr && d[1] == numRx) {
            if (numRx == 1) {
                // With one receive antenna the current second dimension is taken as the stream
                // count, so a size of 0 makes the stream loop run zero times.
                append(dim0 = getInputDimSizeIdxRef(0, 1), kPath, 3108);
            } else {
                append(dim0 = idxConst(1, sint32T()), kPath, 3110);
            }
            append(dim1 = getInputDimSizeIdxRef(0, 0), kPath, 3112);
        } else {
            append(dim0 = getInputDimSizeIdxRef(0, 0), kPath, 3114);
            append(dim1 = getInputDimSizeIdxRef(0, 1), kPath, 3115);
        }
        // Emitted after dim0 and dim1 are assigned, because the generated statements read their
        // new values.
        append(dim01Len = dim0 * dim1, kPath, 3117);
        append(dim012Len = (dim0 * dim1) * constE(static_cast<double>(numTx)), kPath, 3118);
    }
    // Both rates are exact in binary, so comparing with == is reliable. Three or four antennas at
    // any other rate emit no combining code, and every other antenna count takes the two-antenna
    // code whatever the rate.
    if (numTx == 3 && rate == 0.75) {
        generateCombining3TxRate3of4(dim0, dim1, dim01Len, dim012Len);
    } else if (numTx == 3 && rate == 0.5) {
        generateCombining3TxRate1of2(dim0, dim1, dim01Len, dim012Len);
    } else if (numTx == 4 && rate == 0.75) {
        generateCombining4TxRate3of4(dim0, dim1, dim01Len, dim012Len);
    } else if (numTx == 4 && rate == 0.5) {
        generateCombining4TxRate1of2(dim0, dim1, dim01Len, dim012Len);
    } else if (numTx != 3 && numTx != 4) {
        generateCombining2Tx(dim0, dim1, dim01Len, dim012Len);
    }
}
