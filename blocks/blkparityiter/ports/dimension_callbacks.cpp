// Dimension propagation: N channel LLRs in, the first K = N - M or all N
// decoded values out, one column only. The optional outputs keep the fixed
// dimensions of mdlInitializeSizes.
#include <cstdint>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "foundation/raise_error.h"
#include "messages/comm_system.h"
#include "messages/dspshared_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "params/decoder_params.h"
#include "velshared/velshared.h"

using namespace sysobj;

namespace {

// N and M from their parameter views (an empty parameter counts as 1);
// false when building a view left an error pending.
bool readLengths(SysObjAdaptorSFun* block, int64_t& N, int64_t& M) {
    namespace fragment = dspshared::systemmessagefragment;
    using VELSimCommon::ProductPrefix;
    // Building a view can leave an error pending, so each view gets its own check before the next
    // is built. The views answer just whether the parameter is empty; the numbers come from
    // readParam.
    const VELSimCommon::dspParam n(block, ProductPrefix::comm, kParamBlockLength, fragment::mapBlkBlockLength());
    if (bsGetErrorStatus(block) != nullptr) return false;
    const VELSimCommon::dspParam m(block, ProductPrefix::comm, kParamParityChecks,
                                   fragment::mapBlkNumberOfParityChecks());
    if (bsGetErrorStatus(block) != nullptr) return false;
    // The emptiness test must come first, so that readParam is skipped for an empty parameter.
    // With both parameters empty N and M are 1, and N - M is 0.
    N = n.isEmpty() ? 1 : readParam(block, kParamBlockLength);
    M = m.isEmpty() ? 1 : readParam(block, kParamParityChecks);
    return true;
}

// A single-column proposal (two columns or more:
// dspshared::system::multChanNotSupport).
bool readProposal(SysObjAdaptorSFun* block, const DimsInfo_tag* dims, DimsProposal& p) {
    if (!readDimsProposal(dims, p)) return false;
    // Refusing the proposal here means both callers stop before they compare rows or touch the
    // other port.
    if (p.cols >= 2) {
        raiseError<dspshared::system::multChanNotSupport>(block);
        return false;
    }
    return true;
}

bool firstKOnly(SysObjAdaptorSFun* block) { return readParam(block, kParamOutputLength) == kFirstKValues; }

// The other port gets the proposal's dimensions with `rows` in front.
int setLike(SysObjAdaptorSFun* block, bool output, const DimsProposal& like, int64_t rows) {
    // The range test has to precede the narrowing cast. With N = 4 and M = 6 the first-K length is
    // -2: the other port is left unset and no error is raised here.
    if (rows < 0 || rows > INT32_MAX) return 0;  // refused by the parameter checks
    const int r = static_cast<int>(rows);
    // readProposal has already refused two or more columns, so narrowing cannot cut off a large
    // count.
    const int c = static_cast<int>(like.cols);
    // Passing like.numDims on keeps both ports in the same form, one-dimensional or
    // two-dimensional. Port index 0 is used on either side.
    return output ? setOutputPortDims(block, 0, like.numDims, r, c) : setInputPortDims(block, 0, like.numDims, r, c);
}

}  // namespace

// Stores the proposal on the input port first, then checks its rows against N and derives the
// output from it. With N = 10 and M = 4, a proposal of 10 rows gives an output of 6 rows for the
// first K values and 10 rows otherwise. An early return after the store leaves the output port as
// it was.
FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::input, port, dims)) return;
    if (!bsSetInputPortDimensionInfo(block, port, dims)) return;
    int64_t N = 0;
    int64_t M = 0;
    if (!readLengths(block, N, M)) return;
    DimsProposal p;
    if (!readProposal(block, dims, p)) return;
    if (p.rows != N) {
        raiseError<comm::system::inputWidthNotN>(block);
        return;
    }
    setLike(block, true, p, firstKOnly(block) ? N - M : N);
}

// Works backwards from the output. The expected rows depend on the output length setting, but the
// input gets N rows in both cases: with N = 10 and M = 4, a first-K output must have 6 rows, and
// the input still becomes 10.
FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::output, port, dims)) return;
    if (!bsSetOutputPortDimensionInfo(block, port, dims)) return;
    int64_t N = 0;
    int64_t M = 0;
    if (!readLengths(block, N, M)) return;
    DimsProposal p;
    if (!readProposal(block, dims, p)) return;
    // The two output forms are tested separately so that the error names the length that was
    // expected, K or N.
    if (firstKOnly(block) && p.rows != N - M) {
        raiseError<comm::system::outputWidthNotK>(block);
        return;
    }
    if (!firstKOnly(block) && p.rows != N) {
        raiseError<comm::system::outputWidthNotN>(block);
        return;
    }
    setLike(block, false, p, N);
}

// Proposes an N-by-1 input and hands it to mdlSetInputPortDimensionInfo, so the default passes the
// same checks and sets the output by the same rule as a propagated size.
FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    namespace fragment = dspshared::systemmessagefragment;
    const VELSimCommon::dspParam n(block, VELSimCommon::ProductPrefix::comm, kParamBlockLength,
                                   fragment::mapBlkBlockLength());
    if (bsGetErrorStatus(block) != nullptr) return;
    const int N = n.isEmpty() ? 1 : readParam(block, kParamBlockLength);
    if (N < 0) return;  // refused by the parameter checks
    // dims points into this local array, so both need to live until the call below returns. The
    // width equals the product of the two entries, N * 1.
    int dimsArray[2] = {N, 1};
    DimsInfo_tag dims{};
    dims.width = N;
    dims.numDims = 2;
    dims.dims = dimsArray;
    mdlSetInputPortDimensionInfo(block, 0, &dims);
}

FOUNDATION_CALLBACK void mdlSetInputPortFrameData(SysObjAdaptorSFun* block, int port, int frameData) {
    bsSetInputPortFrameData(block, port, frameData);
    const int outputs = bsGetNumOutputPorts(block);
    // Outputs take the input's frame setting unchanged, including the optional ones, hence the
    // loop over the port count.
    for (int o = 0; o < outputs; ++o) bsSetOutputPortFrameData(block, o, frameData);
}
