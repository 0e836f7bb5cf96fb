#include "params/fixpt_checks.h"

#include "foundation/checker_presets.h"
#include "numformat/FixptFormat.h"
#include "ostbc/ostbc_errors.h"
#include "params/combiner_params.h"
#include "velshared/checkers.h"
#include "velshared/params.h"

namespace {

using VELSimCommon::dspParamCheckerID;
using VELSimCommon::ProductPrefix;
namespace fragment = dspshared::systemmessagefragment;

// A specified length pair: checked when its mode popup has `when`.
struct SpecifiedLengths {
    int modeIndex;
    int when;
    int wordIndex;
    int lower;
    void (*raiseRange)(SysObjAdaptorSFun*);
    int fracIndex;
    const resource_core::BaseMsgID& (*field)();
};

template <class Message>
void raise(SysObjAdaptorSFun* block) {
    ostbc::raiseError<Message>(block);
}

template <class Fragment>
const resource_core::BaseMsgID& fieldOf() {
    static const Fragment f;
    return f;
}

const SpecifiedLengths kSpecified[] = {
    {kParamProdOutMode, 2, kParamProdOutWordLength, 3, &raise<comm::system::prodOutWdLenNot3To128>,
     kParamProdOutFracLength, &fieldOf<fragment::mapBlkProductOutputFractionLength>},
    {kParamAccumMode, 3, kParamAccumWordLength, 2, &raise<comm::system::accWdLenNot2To128>, kParamAccumFracLength,
     &fieldOf<fragment::mapBlkAccumulatorFractionLength>},
    {kParamEnergyProdMode, 3, kParamEnergyProdWordLength, 3, &raise<comm::system::engyProdOutWdLenNot3To128>,
     kParamEnergyProdFracLength, &fieldOf<fragment::mapBlkEnergyProductOutputFractionLength>},
    {kParamEnergyAccumMode, 4, kParamEnergyAccumWordLength, 2, &raise<comm::system::engyAccWdLenNot2To128>,
     kParamEnergyAccumFracLength, &fieldOf<fragment::mapBlkEnergyAccumulatorFractionLength>},
    {kParamDivisionMode, 2, kParamDivisionWordLength, 2, &raise<comm::system::divOutWdLenNot2To128>,
     kParamDivisionFracLength, &fieldOf<fragment::mapBlkDivisionOutputFractionLength>},
};

// A fraction length is a positive integer, and no larger than the
// fixed-point library holds (beyond it no value could be made at start).
bool checkFracLength(SysObjAdaptorSFun* block, const dspParamCheckerID& positive, int index,
                     const resource_core::BaseMsgID& field) {
    if (!positive.check(block, index, field, VELSimCommon::PARAM_ERROR_REPORT, 0)) {
        return false;
    }
    dspParamCheckerID held = initPositiveIntegerScalarChecker(ProductPrefix::comm);
    held.setRelation(9);
    held.setBounds(1, numformat::kMaxFracLength);
    return held.check(block, index, field, VELSimCommon::PARAM_ERROR_REPORT, 0);
}

}  // namespace

bool checkWordLengthRange(SysObjAdaptorSFun* block, int index, int lower, int upper) {
    dspParamCheckerID checker = initPositiveIntegerScalarChecker(ProductPrefix::comm);
    checker.setRelation(9);
    checker.setBounds(lower, upper);
    return checker.check(block, index, fragment::mapBlkDummyParameterName(), VELSimCommon::PARAM_ERROR_SILENT, 0);
}

void checkCombinerFixptParams(SysObjAdaptorSFun* block) {
    const struct {
        int index;
        int entries;
    } popups[] = {{kParamRounding, 7},       {kParamOverflow, 2},        {kParamProdOutMode, 2},
                  {kParamAccumMode, 3},      {kParamEnergyProdMode, 3},  {kParamEnergyAccumMode, 4},
                  {kParamDivisionMode, 2}};
    for (const auto& p : popups) {
        if (!VELSimCommon::dspIsPopupParamValid(block, p.index, 1, p.entries)) {
            return;
        }
    }
    const dspParamCheckerID positive = initPositiveIntegerScalarChecker(ProductPrefix::comm);
    for (const SpecifiedLengths& s : kSpecified) {
        if (readCombinerInt(block, s.modeIndex) != s.when) {
            continue;
        }
        if (!checkWordLengthRange(block, s.wordIndex, s.lower, 128)) {
            s.raiseRange(block);
            return;
        }
        if (!checkFracLength(block, positive, s.fracIndex, s.field())) {
            return;
        }
    }
}
