// Dimension propagation: one proposal settles all four ports. A frame of T
// trellis steps is k*T ratios of uncoded bits (input 0, output 0) and n*T of
// coded bits (input 1, output 1); each port is a single column. Derived
// sizes are formed in 64 bits and refused beyond 32.
#include <cstdint>
#include <limits>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "foundation/raise_error.h"
#include "messages/messages.h"
#include "params/app_params.h"
#include "ports/port_callbacks.h"

namespace {

using namespace sysobj;

constexpr std::int64_t kMaxWidth = std::numeric_limits<std::int32_t>::max();

struct PortRef {
    bool input;
    int port;
    bool uncoded;  // carries k*T ratios, else n*T
};

// What the proposal at one port sets, in order.
struct Derivation {
    bool uncoded;  // the proposed port carries uncoded bits
    PortRef others[3];
};

constexpr Derivation kFromInput0{true, {{true, 1, false}, {false, 0, true}, {false, 1, false}}};
constexpr Derivation kFromInput1{false, {{true, 0, true}, {false, 0, true}, {false, 1, false}}};
constexpr Derivation kFromOutput0{true, {{false, 1, false}, {true, 0, true}, {true, 1, false}}};
constexpr Derivation kFromOutput1{false, {{false, 0, true}, {true, 0, true}, {true, 1, false}}};

template <class NotMultiple>
void derive(SysObjAdaptorSFun* block, const DimsInfo_tag* dims, const Derivation& d) {
    DimsProposal p;
    if (!readDimsProposal(dims, p) || p.rows < 0) {
        return;
    }
    if (p.cols > 1) {
        raiseError<dspshared::system::multChanNotSupport>(block);
        return;
    }
    const std::int64_t k = readParam(block, kParamUncodedBits);
    const std::int64_t n = readParam(block, kParamCodedBits);
    const std::int64_t own = d.uncoded ? k : n;
    if (own < 1 || p.rows % own != 0) {
        raiseError<NotMultiple>(block);
        return;
    }
    const std::int64_t symbols = p.rows / own;
    const std::int64_t uRows = symbols * k;
    const std::int64_t cRows = symbols * n;
    if (uRows > kMaxWidth || cRows > kMaxWidth) {
        raiseError<comm::system::frameSizeTooLarge>(block);
        return;
    }
    const int cols = static_cast<int>(p.cols);
    for (const PortRef& r : d.others) {
        const int rows = static_cast<int>(r.uncoded ? uRows : cRows);
        const int ok = r.input ? setInputPortDims(block, r.port, p.numDims, rows, cols)
                               : setOutputPortDims(block, r.port, p.numDims, rows, cols);
        if (!ok) {
            return;
        }
    }
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::input, port, dims)) return;
    if (!bsSetInputPortDimensionInfo(block, port, dims)) {
        return;
    }
    if (port == 0) {
        derive<comm::system::inDimNotConsistentTrellisOutDecd>(block, dims, kFromInput0);
    } else {
        derive<comm::system::inDimNotConsistentTrellisInDecd>(block, dims, kFromInput1);
    }
}

FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::output, port, dims)) return;
    if (!bsSetOutputPortDimensionInfo(block, port, dims)) {
        return;
    }
    if (port == 0) {
        derive<comm::system::outDimNotConsistentTrellisOutDecd>(block, dims, kFromOutput0);
    } else {
        derive<comm::system::outDimNotConsistentTrellisInDecd>(block, dims, kFromOutput1);
    }
}

// One trellis step per frame: k x 1 and n x 1.
FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    if (bsGetInputPortWidth(block, 0) != -1) {
        return;
    }
    int sizes[2] = {readParam(block, kParamUncodedBits), 1};
    const DimsInfo_tag record{sizes[0], 2, sizes, nullptr};
    mdlSetInputPortDimensionInfo(block, 0, &record);
}
