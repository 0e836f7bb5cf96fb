/*
 * Turns a trellis-size fault into an error message. describeTable gives the wording for the table
 * named in the widths and lists the extra parameters behind its size; refuseTrellisSize adds the
 * parameter values, the entry count and the limit. The widths must carry a trellisMemory fault, as
 * tooLargeTable and tooLargeEntries are filled for that fault alone.
 */
#include "workvectors/trellis_size_refusal.h"

#include <cmath>
#include <string>
#include <vector>

#include "foundation/message_values.h"
#include "messages/messages.h"
#include "params/cpm_params.h"
#include "velshared/velshared.h"

namespace {

namespace fragment = dspshared::systemmessagefragment;

std::string field(int index, const resource_core::BaseMsgID& name) {
    return VELSimCommon::dspParamField(index, name);
}

// The table's name and entries as the text gives them, and the parameters
// (besides P, M and L, which every table follows) whose values are shown.
struct TableText {
    std::string text;
    std::vector<int> alsoShown;
};

// The cases follow the tables that computeCpmWorkWidths can report, and each text ends in a comma.
// A new table there needs its own case here, or it would be described as memory digits.
TableText describeTable(int table) {
    const std::string m = field(kParamMaryNumber, fragment::mapBlkMaryNumber());
    const std::string l = field(kParamPulseLength, fragment::mapBlkPulseLength());
    const std::string h = field(kParamModulationIndex, fragment::mapBlkModulationIndex());
    const std::string states =
        field(kParamIndexDenominator, fragment::mapBlkModulationIndexDenominator()) + " x " + m + "^(" + l + " - 1)";
    const std::string branches = "the " + states + " states times " + m;
    switch (table) {
        case kPhase:
            return {"the number of states, " + states + ",", {}};
        case kTrOutput:
            return {"the table of reference waveforms, " + branches + " times the elements of " + h + " times " +
                        field(kParamSamplesPerSymbol, fragment::mapBlkSamplesPerSymbol()) + ",",
                    {kParamModulationIndex, kParamSamplesPerSymbol}};
        case kTrNxtPhase:
            return {"the table of next states, " + branches + " times the elements of " + h + ",",
                    {kParamModulationIndex}};
        case kTrInput:
            return {"the table of branch symbols, " + branches + ",", {}};
        // Speaks for both survivor memories, since kDecStMemPrevSt has the same width and is not
        // reported separately.
        case kDecStMemInput:
            return {"the survivor memories, the " + states + " states times (" +
                        field(kParamTracebackLength, fragment::mapBlkTracebackLength()) + " + 1),",
                    {kParamTracebackLength}};
        case kTmpDataInt:
            return {"the table of successor memories, " + branches + " times (" + l + " - 1),", {}};
        // Reached for kStData, the remaining table of the size check.
        default:
            return {"the table of memory digits, the " + states + " states times (" + l + " - 1),", {}};
    }
}

}  // namespace

void refuseTrellisSize(SysObjAdaptorSFun* block, const CpmWorkWidths& w) {
    const TableText table = describeTable(w.tooLargeTable);
    std::string values = paramValuesText(block, {kParamIndexDenominator, kParamMaryNumber, kParamPulseLength});
    for (int index : table.alsoShown) {
        values += ", " + paramValueText(block, index);
    }
    // The count is a double because it can lie far beyond 64 bits, even at infinity, where the
    // largest finite double is quoted instead. P = 2, M = 4 and L = 12 give 2 x 4^11 = 8388608
    // entries against at most 4194304.
    const double entries = w.tooLargeEntries;
    values += ": " + (std::isfinite(entries) ? valueText(entries) : "more than 1.7976931348623157e+308") +
              " entries, at most " + std::to_string(kMaxCpmTrellisEntries);
    VELSimCommon::dspError(block, comm::system::trellisMemoryTooLarge(table.text), values);
}
