/*
 * Emits the statements of an interleaver whose state lives in the block's work vectors: delay line
 * storage, ring positions, line starts and the current branch. The emitted initialize code sets up
 * that state and the emitted output code advances it sample by sample, so initialization has to
 * run first. Branch count, storage width and input width become literals, while delays and initial
 * values are read from run-time parameters by the emitted code. mdlORVCG builds the generator from
 * the block and starts it with constructCode.
 */
#include <memory>
#include <new>
#include <string>

#include "callbackbridge/bs.h"
#include "codegen/ORVCGGenMuxIntrlvr.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "params/multiperm_params.h"
#include "velshared/rtp.h"

using namespace multiperm;

namespace {

// Goes with __LINE__ into the emit calls below, so moving those lines changes the numbers they
// pass.
constexpr const char* kPath = "toolbox/comm/src/sfun/sblkmultiperm";

}  // namespace

ORVCGGenMuxIntrlvr::ORVCGGenMuxIntrlvr(SysObjAdaptorSFun* blockIn, void* context, std::int32_t numBranchesIn,
                                       std::int32_t numInitialValuesIn, std::int32_t delayElemsWidthIn)
    : SIGEMIT::CoreCtx(context, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP, nullptr, nullptr),
      block(blockIn),
      numBranches(numBranchesIn),
      numInitialValues(numInitialValuesIn),
      delayElemsWidth(delayElemsWidthIn) {}

ORVCGGenMuxIntrlvr::~ORVCGGenMuxIntrlvr() = default;

void ORVCGGenMuxIntrlvr::setImplementedFcns() {
    implementsFcn[BNCG::SystemFcnInitialize] = true;
    implementsFcn[BNCG::SystemFcnOutput] = true;
}

void ORVCGGenMuxIntrlvr::generateInitializeFcn() {
    const char* p = kPath;
    const NumRef initial = toStaticSingletonMatrix(getParamNumRef(kRtpInitialConditions), 1);
    const IdxRef delay = IdxRef(toStaticSingletonMatrix(getParamIdxRef(kRtpDelay), 1));
    const NumRef lines = toStaticSingletonMatrix(getDWorkNumRef(kDWorkDelayElems), 1);
    const IdxRef buffOff = indexWork(kDWorkBuffOff);
    const IdxRef buffBgn = indexWork(kDWorkBuffBgn);
    const IdxRef regSel = indexWork(kDWorkRegSel);
    const IdxRef i = localIdxVar(sint32T(), "i");
    const IdxVal one = int32Const(1);
    append(buffBgn[0] = int32Const(0), p, __LINE__);
    // The ring starts on its last slot because the output code advances before it reads: delay 3
    // gives 2, and the first visit steps to 3 and wraps to slot 0.
    append(buffOff[0] = delay[0] - one, p, __LINE__);
    // Branch 0 is set above since each start builds on the previous one: delays 2, 0, 3 give
    // starts 0, 2, 2.
    beginCFor(i = int32Const(1), i < int32Const(numBranches), ++i, p, __LINE__);
    append(buffBgn[i] = buffBgn[i - one] + delay[i - one], p, __LINE__);
    append(buffOff[i] = delay[i] - one, p, __LINE__);
    endCFor(p, __LINE__);
    append(regSel[0] = int32Const(0), p, __LINE__);
    // Decided at generation time, so just one of the two fills is emitted. This one covers the
    // full storage width, including the extra element.
    if (numInitialValues == 1) {
        beginCFor(i = int32Const(0), i < int32Const(delayElemsWidth), ++i, p, __LINE__);
        append(lines[i] = initial[0], p, __LINE__);
        endCFor(p, __LINE__);
        return;
    }
    const IdxRef j = localIdxVar(sint32T(), "j");
    // Reads one initial value per branch, so their count must equal the branch count. A zero delay
    // makes the inner loop empty.
    beginCFor(i = int32Const(0), i < int32Const(numBranches), ++i, p, __LINE__);
    beginCFor(j = buffBgn[i], j < buffBgn[i] + delay[i], ++j, p, __LINE__);
    append(lines[j] = initial[i], p, __LINE__);
    endCFor(p, __LINE__);
    endCFor(p, __LINE__);
}

void ORVCGGenMuxIntrlvr::generateOutputFcn() {
    const char* p = kPath;
    const IdxRef delay = IdxRef(toStaticSingletonMatrix(getParamIdxRef(kRtpDelay), 1));
    const NumRef lines = toStaticSingletonMatrix(getDWorkNumRef(kDWorkDelayElems), 1);
    const IdxRef buffOff = indexWork(kDWorkBuffOff);
    const IdxRef buffBgn = indexWork(kDWorkBuffBgn);
    const IdxRef regSel = indexWork(kDWorkRegSel);
    const NumRef u = toStaticSingletonMatrix(getInputNumRef(0), 1);
    const NumRef y = toStaticSingletonMatrix(getOutputNumRef(0), 1);
    const IdxRef tmpIdx = localIdxVar(sint32T(), "tmpIdx");
    const IdxRef buffIdx = localIdxVar(sint32T(), "buffIdx");
    const IdxRef i = localIdxVar(sint32T(), "i");
    beginCFor(i = int32Const(0), i < int32Const(sysobj::bsGetInputPortWidth(block, 0)), ++i, p, __LINE__);
    append(buffIdx = regSel[0], p, __LINE__);
    // A zero-delay branch owns no slot. In the ring path its offset would go from -1 to 0 and hit
    // the start of the next line.
    beginIf(delay[buffIdx] == int32Const(0), p, __LINE__);
    append(y[i] = u[i], p, __LINE__);
    beginElse(p, __LINE__);
    append(++buffOff[buffIdx], p, __LINE__);
    beginIf(buffOff[buffIdx] == delay[buffIdx], p, __LINE__);
    append(buffOff[buffIdx] = int32Const(0), p, __LINE__);
    endIf(p, __LINE__);
    append(tmpIdx = buffBgn[buffIdx] + buffOff[buffIdx], p, __LINE__);
    // The old sample must leave before the new one takes its slot. With delay 2, a branch fed a,
    // b, c outputs a on the visit that stores c.
    append(y[i] = lines[tmpIdx], p, __LINE__);
    append(lines[tmpIdx] = u[i], p, __LINE__);
    endIf(p, __LINE__);
    // The branch carries over between steps, so a frame need not be a multiple of the branch
    // count: 4 samples over 3 branches leave the next step at branch 1.
    append(++regSel[0], p, __LINE__);
    beginIf(regSel[0] == int32Const(numBranches), p, __LINE__);
    append(regSel[0] = int32Const(0), p, __LINE__);
    endIf(p, __LINE__);
    endCFor(p, __LINE__);
}

FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context) {
    try {
        auto generator = std::make_unique<ORVCGGenMuxIntrlvr>(
            block, context, VELSimCommon::GetRTPNumElements(block, kRtpDelay),
            VELSimCommon::GetRTPNumElements(block, kRtpInitialConditions),
            sysobj::bsGetDWorkWidth(block, kDWorkDelayElems));
        generator->constructCode();
    } catch (const std::bad_alloc&) {
        raiseError<dspshared::system::memoryAllocationFailed>(block, std::string("blkmultiperm"));
    }
}
