#include "codegen/too_wide_refusal.h"

#include <string>
#include <vector>

#include "callbackbridge/bs.h"
#include "foundation/message_values.h"
#include "foundation/param_helpers.h"
#include "messages/comm_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "params/oqpsk_demod_params.h"
#include "velshared/errors.h"
#include "velshared/params.h"

namespace {

namespace frag = dspshared::systemmessagefragment;

struct NamedParam {
    int index;
    std::string field;
};

// The parameters whose lengths are in force: the accumulator's with
// accumulator mode 3, the mapping input's with mapping-input mode 2; the
// accumulator mode itself when neither is.
std::vector<NamedParam> paramsConcerned(SysObjAdaptorSFun* block) {
    std::vector<NamedParam> named;
    const auto add = [&](int index, const resource_core::BaseMsgID& fragment) {
        named.push_back({index, VELSimCommon::dspParamField(index, fragment)});
    };
    if (readIntDialogParam(block, kParamAccumulatorMode) == 3) {
        add(kParamAccumulatorWordLength, frag::mapBlkAccumulatorWordLength());
        add(kParamAccumulatorFracLength, frag::mapBlkAccumulatorFractionLength());
    }
    if (readIntDialogParam(block, kParamMappingInputMode) == 2) {
        add(kParamMappingInputWordLength, frag::mapBlkMappingInputWordLength());
        add(kParamMappingInputFracLength, frag::mapBlkMappingInputFractionLength());
    }
    if (named.empty())
        named.push_back({kParamAccumulatorMode, VELSimCommon::dspParamField(kParamAccumulatorMode, "Accumulator mode")});
    return named;
}

}  // namespace

void refuseTooWideForGeneratedCode(SysObjAdaptorSFun* block, const std::string& bits) {
    const std::vector<NamedParam> named = paramsConcerned(block);
    std::string fields = "input 0 (" + dataTypeText(block, sysobj::bsGetInputPortDataType(block, 0)) + ")";
    std::string values;
    for (std::size_t i = 0; i < named.size(); ++i) {
        fields += (i + 1 == named.size() ? " and " : ", ") + named[i].field;
        values += (i ? ", " : "") + paramValueText(block, named[i].index);
    }
    VELSimCommon::dspError(block, comm::system::fixptCodeTooWide(fields, bits), values);
}
