/*
 * Reports formats too wide for generated code, choosing which dialog parameters to name from the
 * modes in force, so that the user is pointed only at settings that take part.
 */
#include "codegen/too_wide_refusal.h"

#include <string>
#include <vector>

#include "foundation/code_too_wide.h"
#include "foundation/param_helpers.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "params/oqpsk_demod_params.h"
#include "velshared/params.h"

namespace {

namespace frag = dspshared::systemmessagefragment;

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
    // Keeps the list from being empty: with neither mode selecting explicit lengths, the
    // accumulator mode is the setting left to name. With both selected, four lengths are listed
    // instead.
    if (named.empty())
        named.push_back({kParamAccumulatorMode, VELSimCommon::dspParamField(kParamAccumulatorMode, "Accumulator mode")});
    return named;
}

}  // namespace

// The bit count is text because a caller may pass a phrase such as "more than 256" instead of a
// number.
void refuseTooWideForGeneratedCode(SysObjAdaptorSFun* block, const std::string& bits) {
    refuseFixptCodeTooWide(block, {0}, paramsConcerned(block), bits);
}
