// mdlStart chooses the output step from the table by rate, phase mode, the
// output port's own precision and the input type; mdlInitializeConditions
// fills the phase tables; mdlOutputs runs the step.
#include <cstdint>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "messages/messages.h"
#include "params/fsk_mod_params.h"
#include "runtime/FskModUserData.h"
#include "runtime/fsk_phase_increments.h"
#include "runtime/fsk_work_vectors.h"
#include "velshared/velshared.h"

namespace {

using namespace sysobj;

// The slots must keep the column order of the step table. An unlisted type gives -1, which
// mdlStart must catch before it forms a table index.
int inputSlot(int typeId) {
    switch (typeId) {
        case 8: return 0;
        case 2: return 1;
        case 3: return 2;
        case 4: return 3;
        case 5: return 4;
        case 6: return 5;
        case 7: return 6;
        case 0: return 7;
        default: return -1;
    }
}

// All parameters that can leave an error are read and checked before the first write, so a failed
// read leaves the tables untouched. Out must match the output port's precision, since it sets the
// element size used on the work vectors.
template <typename Out>
void initFskTables(SysObjAdaptorSFun* block, const FskModUserData& u) {
    const int m = readFskMaryNumber(block);
    if (bsGetErrorStatus(block) != nullptr) return;
    const int n = readFskSamplesPerSymbol(block);
    if (bsGetErrorStatus(block) != nullptr) return;
    const double separation = readFskFreqSeparation(block);
    if (bsGetErrorStatus(block) != nullptr) return;
    // A single-rate input period spans the whole frame: 0.012 s over 12 bits with k = 3 gives a
    // symbol period of 0.003 s. In multirate processing the input period already is the symbol
    // period.
    const Out t = fskSymbolPeriod<Out>(bsGetInputPortSampleTime(block, 0), u.singleRate != 0, u.inputWidth,
                                       getFskInputType(block) == kFskBitInput, u.bitsPerSymbol);
    auto* phase = static_cast<Out*>(bsGetDWork(block, kFskModPhase));
    auto* inc = static_cast<Out*>(bsGetDWork(block, kFskModPhInc));
    // With continuous phase the work vector has one element, so clearing M of them would write
    // past its end.
    const int phases = getFskPhaseType(block) == 1 ? 1 : m;
    for (int i = 0; i < phases; ++i) phase[i] = Out(0);
    const double base = fskIncrementBase(separation, kFskPi<Out>, static_cast<double>(t));
    // The tones lie symmetrically about zero: for M = 4 and N = 8 the increments are -3, -1, 1 and
    // 3 times base / 8.
    for (int i = 0; i < m; ++i) inc[i] = static_cast<Out>(fskPhaseIncrement(i, m, n, base));
    *static_cast<std::int32_t*>(bsGetDWork(block, kOutputIdx)) = 0;
}

}  // namespace

void initFskTablesDouble(SysObjAdaptorSFun* block, const FskModUserData& u) {
    initFskTables<double>(block, u);
}

void initFskTablesSingle(SysObjAdaptorSFun* block, const FskModUserData& u) {
    initFskTables<float>(block, u);
}

FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) {
    const int width = bsGetInputPortWidth(block, 0);
    const bool singleRate = isFskSingleRate(block, 0);
    const int m = readFskMaryNumber(block);
    if (bsGetErrorStatus(block) != nullptr) return;
    const int slot = inputSlot(bsGetInputPortDataType(block, 0));
    if (slot < 0) {
        VELSimCommon::dspError(block, dspshared::system::invalidDataTp());
        return;
    }
    const bool discontinuous = getFskPhaseType(block) != 1;
    // The port's type is used rather than the dialog's choice, because an override can change it
    // and the work vectors follow the port.
    const bool outputSingle = bsGetOutputPortDataType(block, 0) == 1;
    // Single-rate, continuous and single precision give group 4 + 0 + 1 = 5; with uint8 input
    // (slot 2) the table index is 8 x 5 + 2 = 42.
    const int group = 4 * (singleRate ? 1 : 0) + 2 * (discontinuous ? 1 : 0) + (outputSingle ? 1 : 0);
    // bnCalloc records memoryAllocationFailed itself when it gives null.
    auto* u = static_cast<FskModUserData*>(VELSimCommon::bnCalloc(block, 1, sizeof(FskModUserData)));
    if (u == nullptr) return;
    bsSetUserData(block, u);
    const bool bitInput = getFskInputType(block) != kFskIntegerInput;
    u->outputFcn = fskModOutputFcnTable[8 * group + slot];
    u->bitsPerSymbol = fskBitsPerSymbol(m);
    u->inputWidth = width;
    // For bit input 12 values with k = 3 are 4 symbols; the division needs a nonzero k, hence M of
    // at least 2.
    u->symbolsPerFrame = bitInput ? width / u->bitsPerSymbol : width;
    u->singleRate = singleRate ? 1 : 0;
}

FOUNDATION_CALLBACK void mdlInitializeConditions(SysObjAdaptorSFun* block) {
    const auto* u = static_cast<const FskModUserData*>(bsGetUserData(block));
    if (u == nullptr) return;
    if (bsGetOutputPortDataType(block, 0) == 1) {
        initFskTablesSingle(block, *u);
    } else {
        initFskTablesDouble(block, *u);
    }
}

FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int taskId) {
    const auto* u = static_cast<const FskModUserData*>(bsGetUserData(block));
    if (u == nullptr) return;
    // The step throws while converting symbols, before it writes samples, phases or the output, so
    // a refused integer leaves the running phase unchanged. Catching here keeps the exception from
    // leaving the callback.
    try {
        u->outputFcn(block, taskId);
    } catch (const InputRunTimeError&) {
        VELSimCommon::dspError(block, comm::system::inputIntRangeNot0ToMm1());
    }
}
