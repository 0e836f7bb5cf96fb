// Dimension propagation: K information bits in, N = K + (N - K) codeword
// bits out, one column only; N is formed in 64 bits.
#include <cstdint>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "foundation/raise_error.h"
#include "messages/comm_system.h"
#include "messages/dspshared_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "params/encoder_params.h"
#include "velshared/velshared.h"

using namespace sysobj;

namespace {

// K and N - K from their parameter views (an empty parameter counts as 1);
// false when building a view left an error pending.
bool readLengths(SysObjAdaptorSFun* block, int64_t& K, int64_t& parity) {
    namespace fragment = dspshared::systemmessagefragment;
    using VELSimCommon::ProductPrefix;
    const VELSimCommon::dspParam k(block, ProductPrefix::comm, kParamInfoBits, fragment::mapBlkInformationBits());
    // The status is read after each view, so the second is not built while an error from the first
    // is pending.
    if (bsGetErrorStatus(block) != nullptr) return false;
    const VELSimCommon::dspParam p(block, ProductPrefix::comm, kParamParityBits, fragment::mapBlkParityBits());
    if (bsGetErrorStatus(block) != nullptr) return false;
    K = k.isEmpty() ? 1 : readParam(block, kParamInfoBits);
    parity = p.isEmpty() ? 1 : readParam(block, kParamParityBits);
    return true;
}

bool readProposal(SysObjAdaptorSFun* block, const DimsInfo_tag* dims, DimsProposal& p) {
    if (!readDimsProposal(dims, p)) return false;
    // mdlOutputs encodes a single run of K elements per step, so a second column, meaning a second
    // channel, is refused.
    if (p.cols >= 2) {
        raiseError<dspshared::system::multChanNotSupport>(block);
        return false;
    }
    return true;
}

}  // namespace

// Checks a proposed input size against K and derives the output size from it. With K = 4 and N - K
// = 3, a 4-row proposal puts 7 rows on the output, and a 5-row one raises inputWidthNotK. The
// number of dimensions is passed on as proposed.
FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::input, port, dims)) return;
    // The proposal is stored on the port before it is judged; a refusal further down is signalled
    // by the error and does not undo this.
    if (!bsSetInputPortDimensionInfo(block, port, dims)) return;
    int64_t K = 0;
    int64_t parity = 0;
    DimsProposal p;
    if (!readLengths(block, K, parity) || !readProposal(block, dims, p)) return;
    if (p.rows != K) {
        raiseError<comm::system::inputWidthNotK>(block);
        return;
    }
    // This has to precede the cast to int below, which could not hold a sum above 2147483647.
    if (!codewordLengthFits(block, K, parity)) return;
    setOutputPortDims(block, 0, p.numDims, static_cast<int>(K + parity), static_cast<int>(p.cols));
}

// The reverse direction: N rows on the output give K on the input. Only K is narrowed, and it was
// read as an int32, so no length check is needed before the cast.
FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::output, port, dims)) return;
    if (!bsSetOutputPortDimensionInfo(block, port, dims)) return;
    int64_t K = 0;
    int64_t parity = 0;
    DimsProposal p;
    if (!readLengths(block, K, parity) || !readProposal(block, dims, p)) return;
    if (p.rows != K + parity) {
        raiseError<comm::system::outputWidthNotN>(block);
        return;
    }
    setInputPortDims(block, 0, p.numDims, static_cast<int>(K), static_cast<int>(p.cols));
}

// Supplies a size when propagation has settled none. It proposes K-by-1 through the input
// callback, so the output gets its N rows under the same checks.
FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    const VELSimCommon::dspParam k(block, VELSimCommon::ProductPrefix::comm, kParamInfoBits,
                                   dspshared::systemmessagefragment::mapBlkInformationBits());
    if (bsGetErrorStatus(block) != nullptr) return;
    const int K = k.isEmpty() ? 1 : readParam(block, kParamInfoBits);
    if (K < 1) return;  // refused by the parameter checks
    int dimsArray[2] = {K, 1};
    DimsInfo_tag dims{};
    dims.width = K;
    dims.numDims = 2;
    dims.dims = dimsArray;
    mdlSetInputPortDimensionInfo(block, 0, &dims);
}
