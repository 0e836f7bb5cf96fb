// Popup combinations no filter supports, named by both parameters.
#include <string>

#include "diffeq/filter_params.h"
#include "foundation/message_values.h"
#include "messages/messages.h"
#include "velshared/errors.h"
#include "velshared/params.h"

namespace {

// "parameter 1 is 3, parameter 0 is 2"
std::string bothValues(SysObjAdaptorSFun* block, int first, int second) {
    return paramValueText(block, first) + ", " + paramValueText(block, second);
}

}  // namespace

void refuseSectionsFromPorts(SysObjAdaptorSFun* block) {
    VELSimCommon::dspError(block,
                           dsp::system::sosCoeffsFromPortsNotAllowed(
                               VELSimCommon::dspParamField(diffeq::kParamFilterType, diffeq::kNameFilterType),
                               VELSimCommon::dspParamField(diffeq::kParamCoeffSource, diffeq::kNameCoeffSource)),
                           bothValues(block, diffeq::kParamFilterType, diffeq::kParamCoeffSource));
}

void refuseFirStructure(SysObjAdaptorSFun* block) {
    VELSimCommon::dspError(block,
                           dsp::system::invalidFirFiltStruct(
                               VELSimCommon::dspParamField(diffeq::kParamFilterType, diffeq::kNameFilterType),
                               VELSimCommon::dspParamField(diffeq::kParamStructure, diffeq::kNameStructure)),
                           bothValues(block, diffeq::kParamFilterType, diffeq::kParamStructure));
}
