// Dimension propagation of the OSTBC combiner across the received signal
// (input 0), the channel estimate (input 1) and the symbol estimates
// (output 0), in four layouts:
//   received [C, 1], numRx 1        channel [C, numTx]              out [C*rate, 1]
//   received [C, numRx], numRx > 1  channel [C, numTx, numRx]       out [C*rate, 1]
//   received [C, D], numRx 1, C > 1 channel [C, D, numTx]           out [C, D*rate]
//   received [C, D, numRx], C > 1   channel [C, D, numTx, numRx]    out [C, D*rate]
// The time-slot count (C, or D for rows) is a multiple of T. Sizes are formed
// in 64 bits; a derived port width beyond 32 bits is refused.
#include <cstdint>
#include <limits>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "ostbc/ostbc_errors.h"
#include "ostbc/ostbc_params.h"
#include "ports/combiner_ports.h"
#include "ports/dims_scratch.h"

using namespace sysobj;
using ostbc::raiseError;

namespace {

// One callback's snapshot of the block parameters. K symbols are spread over T slots, so K is rate
// times T: rate 0.75 over 4 slots gives 3 symbols.
struct Code {
    int numTx;
    double rate;
    int numRx;
    int K;
    int T;
};

Code readCode(SysObjAdaptorSFun* block) {
    Code c{};
    c.numTx = getNumTransmitAntennas(block);
    c.rate = getCodeRate(block);
    c.numRx = getNumReceiveAntennas(block);
    c.K = getSymbolsPerBlock(c.numTx, c.rate);
    c.T = getSlotsPerBlock(c.numTx);
    return c;
}

// Rate-derived sizes are computed in double and truncated.
std::int64_t timesRate(std::int64_t n, double rate) {
    // Callers check first that n is a multiple of T, so truncation drops nothing: 8 slots at rate
    // 0.75 give exactly 6 symbols.
    return static_cast<std::int64_t>(static_cast<double>(n) * rate);
}
// Inverse of timesRate, used when the output size is known first. Callers check that n is a
// multiple of K, so 6 symbols at rate 0.75 give back 8 slots.
std::int64_t overRate(std::int64_t n, double rate) {
    return static_cast<std::int64_t>(static_cast<double>(n) / rate);
}

// Takes at most four sizes, the capacity of DerivedShape; the longest layout, [C, D, numTx,
// numRx], fills it.
DerivedShape shape(std::initializer_list<std::int64_t> sizes) {
    DerivedShape s;
    for (std::int64_t v : sizes) s.sizes[s.numDims++] = v;
    return s;
}

// A port of the block: an input by index, or the output (-1).
constexpr int kOutput = -1;

// A width of -1 means the port's size is still undecided; setDerived relies on this to choose
// which ports to fill.
int currentWidth(SysObjAdaptorSFun* block, int port) {
    return port == kOutput ? bsGetOutputPortWidth(block, 0) : bsGetInputPortWidth(block, port);
}

// Sets the two derived shapes on ports still open, through arrays from
// utCalloc that are freed on every path. False when the callback must end.
bool setDerived(SysObjAdaptorSFun* block, int firstPort, const DerivedShape& first, int secondPort,
                const DerivedShape& second) {
    const int ports[2] = {firstPort, secondPort};
    const DerivedShape* shapes[2] = {&first, &second};
    // Both widths are checked before either port is touched, so an oversized second shape cannot
    // leave the first already set. With C = 600000000 and numTx 4 the received signal fits, but
    // the channel width of 2400000000 does not.
    for (const DerivedShape* s : shapes) {
        if (s->width() > std::numeric_limits<std::int32_t>::max()) {
            raiseError<comm::system::inOutDimTooLarge>(block);
            return false;
        }
    }
    DimsScratch scratch(2);
    if (!scratch.ok()) {
        raiseError<dspshared::system::memoryAllocationFailed>(block);
        return false;
    }
    for (int i = 0; i < 2; ++i) {
        // A port that already has a width keeps it, so a proposal on one port does not overwrite
        // what was settled earlier on another.
        if (currentWidth(block, ports[i]) != -1) continue;
        int* dims = scratch.array(i);
        for (int d = 0; d < shapes[i]->numDims; ++d) dims[d] = static_cast<int>(shapes[i]->sizes[d]);
        const DimsInfo_tag info{static_cast<int>(shapes[i]->width()), shapes[i]->numDims, dims, nullptr};
        const int accepted = ports[i] == kOutput ? bsSetOutputPortDimensionInfo(block, 0, &info)
                                                 : bsSetInputPortDimensionInfo(block, ports[i], &info);
        // A refusal by the host stops the loop; a first port set just before is not undone here.
        if (!accepted) return false;
    }
    return true;
}

// Sizes C, D, E, F of a port (0 where absent) and their count.
struct Sizes {
    int w = 0;
    std::int64_t s[4] = {0, 0, 0, 0};
};

// w keeps the real dimension count even above 4, while only four sizes are stored, so a
// five-dimensional port still reaches the callers' final error branch. A null dims leaves the
// sizes at 0.
Sizes readSizes(int numDims, const int* dims) {
    Sizes z;
    z.w = numDims;
    for (int i = 0; i < numDims && i < 4 && dims != nullptr; ++i) z.s[i] = dims[i];
    return z;
}

// Picks the layout from the dimension count, the column count and numRx, in that order of tests,
// then derives the channel and output. Each rule is checked before setDerived runs, so a refused
// signal changes no other port.
void receivedProposed(SysObjAdaptorSFun* block, const Code& c, const Sizes& z) {
    const std::int64_t C = z.s[0], D = z.s[1], E = z.s[2];
    // Tested before the row layout because a single column means time runs down the rows, even
    // with one receive antenna. With numTx 3, T 4 and rate 0.75, [8, 1] gives channel [8, 3] and
    // output [6, 1].
    if (z.w == 2 && D == 1) {
        if (c.numRx > 1) return raiseError<comm::system::numAntNotOneCol>(block);
        if (C % c.T != 0) return raiseError<comm::system::sigInLenNotMult>(block, c.T);
        setDerived(block, 1, shape({C, c.numTx}), kOutput, shape({timesRate(C, c.rate), 1}));
    } else if (z.w == 2 && c.numRx == 1) {
        if (C == 1) return raiseError<comm::system::sigRowsNotGT1>(block);
        if (D % c.T != 0) return raiseError<comm::system::sigInNumColsNotMult>(block, c.T);
        // Here each row is a separate stream and time runs along the columns: for the same code,
        // [5, 8] gives channel [5, 8, 3] and output [5, 6].
        setDerived(block, 1, shape({C, D, c.numTx}), kOutput, shape({C, timesRate(D, c.rate)}));
    } else if (z.w == 2) {
        // With several receive antennas the columns are antennas, not slots, so the multiple-of-T
        // rule moves to the rows and D must equal numRx.
        if (C % c.T != 0) return raiseError<comm::system::sigInNumRowsNotMult>(block, c.T);
        if (D != c.numRx) return raiseError<comm::system::inColsNotNumAnt>(block);
        setDerived(block, 1, shape({C, c.numTx, D}), kOutput, shape({timesRate(C, c.rate), 1}));
    } else if (z.w == 3) {
        if (C == 1) return raiseError<comm::system::sigDim1NotGT1>(block);
        if (D % c.T != 0) return raiseError<comm::system::inSigDim2NotMult>(block, c.T);
        if (E != c.numRx) return raiseError<comm::system::inDim3NotNumAnt>(block);
        setDerived(block, 1, shape({C, D, c.numTx, E}), kOutput, shape({C, timesRate(D, c.rate)}));
    } else {
        raiseError<comm::system::sigNot2D3D>(block);
    }
}

// Mirror of receivedProposed, starting from the channel estimate. A three-dimensional estimate
// fits two layouts, and numRx decides: with one receive antenna the last size is numTx, otherwise
// the sizes are slots, numTx and numRx.
void channelProposed(SysObjAdaptorSFun* block, const Code& c, const Sizes& z) {
    const std::int64_t C = z.s[0], D = z.s[1], E = z.s[2], F = z.s[3];
    if (z.w == 2) {
        if (c.numRx > 1) return raiseError<comm::system::numAntennaNotOneMat>(block);
        if (C % c.T != 0) return raiseError<comm::system::inChanEstRowsNotMult>(block, c.T);
        if (D != c.numTx) return raiseError<comm::system::chanEstColNotNumAnt>(block);
        setDerived(block, 0, shape({C, 1}), kOutput, shape({timesRate(C, c.rate), 1}));
    } else if (z.w == 3 && c.numRx == 1) {
        if (C == 1) return raiseError<comm::system::chanEstDim1NotGT1>(block);
        if (D % c.T != 0) return raiseError<comm::system::inChanEstDim2NotMult>(block, c.T);
        if (E != c.numTx) return raiseError<comm::system::chanEstDim3NotNumTranAnt>(block);
        setDerived(block, 0, shape({C, D}), kOutput, shape({C, timesRate(D, c.rate)}));
    } else if (z.w == 3) {
        if (C % c.T != 0) return raiseError<comm::system::inChanEstDim1NotMult>(block, c.T);
        if (D != c.numTx) return raiseError<comm::system::chanEstDim2NotNumAnt>(block);
        if (E != c.numRx) return raiseError<comm::system::chanEstDim3NotNumRecAnt>(block);
        // The antenna count E becomes the column count of the received signal: channel [8, 3, 2]
        // gives received [8, 2].
        setDerived(block, 0, shape({C, E}), kOutput, shape({timesRate(C, c.rate), 1}));
    } else if (z.w == 4) {
        if (C == 1) return raiseError<comm::system::chanEstDim1NotGT1>(block);
        if (D % c.T != 0) return raiseError<comm::system::inChanEstDim2NotMult>(block, c.T);
        if (E != c.numTx) return raiseError<comm::system::chanEstDim3NotNumTranAnt>(block);
        if (F != c.numRx) return raiseError<comm::system::chanEstDim4NotNumRecAnt>(block);
        setDerived(block, 0, shape({C, D, F}), kOutput, shape({C, timesRate(D, c.rate)}));
    } else {
        raiseError<comm::system::chanEstNot2D3D4D>(block);
    }
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    const Code c = readCode(block);
    if (!bsSetInputPortDimensionInfo(block, port, dims)) {
        return;
    }
    // The sizes are read back from the port only after the host has accepted the proposal, and the
    // other two ports are derived from them.
    const Sizes z = readSizes(bsGetInputPortNumDimensions(block, port), bsGetInputPortDimensions(block, port));
    if (port == 0) {
        receivedProposed(block, c, z);
    } else {
        channelProposed(block, c, z);
    }
}

// Works backwards from the symbol estimates: the symbol count must be a multiple of K, and
// overRate turns it into the slot count shared by both inputs.
FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    const Code c = readCode(block);
    if (!bsSetOutputPortDimensionInfo(block, port, dims)) {
        return;
    }
    if (bsGetOutputPortNumDimensions(block, 0) != 2 || bsGetOutputPortDimensions(block, 0) == nullptr) {
        return raiseError<dspshared::system::outputNot2D>(block);
    }
    const std::int64_t g = bsGetOutputPortDimensions(block, 0)[0];
    const std::int64_t h = bsGetOutputPortDimensions(block, 0)[1];
    if (h == 1) {
        if (g % c.K != 0) return raiseError<comm::system::outLenNotMult>(block, c.K);
        const std::int64_t slots = overRate(g, c.rate);
        // The channel has a third dimension only when there are several receive antennas, matching
        // what channelProposed accepts. With K 3, rate 0.75, numTx 3 and numRx 2, output [6, 1]
        // gives received [8, 2] and channel [8, 3, 2].
        const DerivedShape channel =
            c.numRx == 1 ? shape({slots, c.numTx}) : shape({slots, c.numTx, c.numRx});
        setDerived(block, 0, shape({slots, c.numRx}), 1, channel);
        return;
    }
    if (g == 1) return raiseError<comm::system::outputNotColVecOrMat>(block);
    if (h % c.K != 0) return raiseError<comm::system::outNumColsNotMult>(block, c.K);
    const std::int64_t slots = overRate(h, c.rate);
    if (c.numRx == 1) {
        setDerived(block, 0, shape({g, slots}), 1, shape({g, slots, c.numTx}));
    } else {
        setDerived(block, 0, shape({g, slots, c.numRx}), 1, shape({g, slots, c.numTx, c.numRx}));
    }
}

// With nothing known, one code block on every receive antenna: [T, numRx].
FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    if (bsGetInputPortWidth(block, 0) != -1) {
        return;
    }
    const Code c = readCode(block);
    int dims[2] = {c.T, c.numRx};
    const DimsInfo_tag info{c.T * c.numRx, 2, dims, nullptr};
    // Calling the block's own callback, rather than setting the port directly, also derives the
    // channel and output. T 4 and numRx 2 propose [4, 2], which passes the slot and antenna
    // checks.
    mdlSetInputPortDimensionInfo(block, 0, &info);
}

FOUNDATION_CALLBACK void mdlSetInputPortDimsMode(SysObjAdaptorSFun* block, int port, DimensionsMode_T mode) {
    bsSetInputPortDimensionsMode(block, port, mode);
    // 1 - port is the other input, so whichever input is reported first, both inputs and the
    // output end up in the same mode.
    bsSetInputPortDimensionsMode(block, 1 - port, mode);
    bsSetOutputPortDimensionsMode(block, 0, mode);
}

// Reduces the compiled layouts to rows of streams by time slots; a column or antenna matrix counts
// as one row, so [8, 2] with numRx 2 gives 1 by 8.
CombinerFrameShape getCombinerFrameShape(SysObjAdaptorSFun* block) {
    const int* d = bsGetInputPortDimensions(block, 0);
    // The dimension count must be tested too: in [5, 2, 2] with numRx 2 the second size equals
    // numRx but counts slots. In a two-dimensional row layout it is a multiple of T, so it cannot
    // be mistaken for one antenna.
    if (bsGetInputPortNumDimensions(block, 0) == 2 && d[1] == getNumReceiveAntennas(block)) {
        return CombinerFrameShape{1, d[0]};
    }
    return CombinerFrameShape{d[0], d[1]};
}
