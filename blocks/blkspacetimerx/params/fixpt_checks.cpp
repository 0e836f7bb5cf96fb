/*
 * Validates the combiner's fixed-point dialog settings and lists the lengths in use, both driven
 * by the table kSpecified. The check validates the popups first, then visits the rows whose mode
 * popup selects a specified pair. In each it tests the word length silently and raises the row's
 * own message, then tests the fraction length, which reports for itself. The listing walks the
 * same rows with the same condition, so a message names just the lengths that were subject to the
 * checks.
 */
#include "params/fixpt_checks.h"

#include "foundation/checker_presets.h"
#include "foundation/message_values.h"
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
    // The entry that selects a specified pair differs by row: 2 for product output and division, 3
    // for accumulator and energy product, 4 for energy accumulator.
    int when;
    int wordIndex;
    // The two product outputs need 3 bits, because their partial product is one bit shorter: 3
    // leaves it 2, the minimum of the other rows.
    int lower;
    void (*raiseRange)(SysObjAdaptorSFun*, int, const char*);
    const char* wordName;
    int fracIndex;
    const resource_core::BaseMsgID& (*field)();
};

// "Parameter 6 (Product output word length) must be ...", with its value.
template <class Message>
void raise(SysObjAdaptorSFun* block, int index, const char* name) {
    VELSimCommon::dspError(block, Message(VELSimCommon::dspParamField(index, name)), paramValueText(block, index));
}

template <class Fragment>
const resource_core::BaseMsgID& fieldOf() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid and the table needs only a function pointer.
    static const Fragment f;
    return f;
}

// A new row is checked and listed without further code, but its mode popup must also join the list
// in checkCombinerFixptParams.
const SpecifiedLengths kSpecified[] = {
    {kParamProdOutMode, 2, kParamProdOutWordLength, 3, &raise<comm::system::prodOutWdLenNot3To128>,
     "Product output word length", kParamProdOutFracLength, &fieldOf<fragment::mapBlkProductOutputFractionLength>},
    {kParamAccumMode, 3, kParamAccumWordLength, 2, &raise<comm::system::accWdLenNot2To128>, "Accumulator word length",
     kParamAccumFracLength, &fieldOf<fragment::mapBlkAccumulatorFractionLength>},
    {kParamEnergyProdMode, 3, kParamEnergyProdWordLength, 3, &raise<comm::system::engyProdOutWdLenNot3To128>,
     "Energy product output word length", kParamEnergyProdFracLength,
     &fieldOf<fragment::mapBlkEnergyProductOutputFractionLength>},
    {kParamEnergyAccumMode, 4, kParamEnergyAccumWordLength, 2, &raise<comm::system::engyAccWdLenNot2To128>,
     "Energy accumulator word length", kParamEnergyAccumFracLength,
     &fieldOf<fragment::mapBlkEnergyAccumulatorFractionLength>},
    {kParamDivisionMode, 2, kParamDivisionWordLength, 2, &raise<comm::system::divOutWdLenNot2To128>,
     "Division output word length", kParamDivisionFracLength, &fieldOf<fragment::mapBlkDivisionOutputFractionLength>},
};

// A fraction length is a positive integer, and no larger than the
// fixed-point library holds (beyond it no value could be made at start).
bool checkFracLength(SysObjAdaptorSFun* block, const dspParamCheckerID& positive, int index,
                     const resource_core::BaseMsgID& field) {
    // Two passes: this one reports a value that is not a positive integer, which leaves the second
    // only the upper bound to catch.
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
    // A placeholder name is enough because the check is silent; checkCombinerFixptParams reports
    // the failure under the real name.
    return checker.check(block, index, fragment::mapBlkDummyParameterName(), VELSimCommon::PARAM_ERROR_SILENT, 0);
}

std::vector<NamedParam> specifiedLengthParams(SysObjAdaptorSFun* block) {
    // Gets two entries per specified pair, word length before fraction length, and stays empty
    // when no popup selects one.
    std::vector<NamedParam> named;
    for (const SpecifiedLengths& s : kSpecified) {
        if (readCombinerInt(block, s.modeIndex) != s.when) continue;
        named.push_back({s.wordIndex, VELSimCommon::dspParamField(s.wordIndex, s.wordName)});
        named.push_back({s.fracIndex, VELSimCommon::dspParamField(s.fracIndex, s.field())});
    }
    return named;
}

void checkCombinerFixptParams(SysObjAdaptorSFun* block) {
    const struct {
        int index;
        int entries;
        const char* name;
    } popups[] = {{kParamRounding, 7, "Rounding mode"},
                  {kParamOverflow, 2, "Overflow mode"},
                  {kParamProdOutMode, 2, "Product output mode"},
                  {kParamAccumMode, 3, "Accumulator mode"},
                  {kParamEnergyProdMode, 3, "Energy product output mode"},
                  {kParamEnergyAccumMode, 4, "Energy accumulator mode"},
                  {kParamDivisionMode, 2, "Division output mode"}};
    // All popups come before any length: a mode outside its list would match no row below, and its
    // lengths would be passed over without a message.
    for (const auto& p : popups) {
        if (!VELSimCommon::dspIsPopupParamValid(block, p.index, 1, p.entries, p.name)) {
            return;
        }
    }
    const dspParamCheckerID positive = initPositiveIntegerScalarChecker(ProductPrefix::comm);
    for (const SpecifiedLengths& s : kSpecified) {
        // Lengths that are not in use are not checked: accumulator mode 2, for example, skips
        // parameters 9 and 10 whatever they hold.
        if (readCombinerInt(block, s.modeIndex) != s.when) {
            continue;
        }
        if (!checkWordLengthRange(block, s.wordIndex, s.lower, 128)) {
            s.raiseRange(block, s.wordIndex, s.wordName);
            return;
        }
        if (!checkFracLength(block, positive, s.fracIndex, s.field())) {
            return;
        }
    }
}
