// Popup settings no filter supports, named by their parameters with the values.
#include "diffeq/filter_params.h"
#include "foundation/message_values.h"
#include "messages/messages.h"
#include "velshared/errors.h"
#include "velshared/params.h"

// Filter type and coefficient source conflict as a pair, so the message names both parameters and
// carries both values.
void refuseSectionsFromPorts(SysObjAdaptorSFun* block) {
    VELSimCommon::dspError(block,
                           dsp::system::sosCoeffsFromPortsNotAllowed(
                               VELSimCommon::dspParamField(diffeq::kParamFilterType, diffeq::kNameFilterType),
                               VELSimCommon::dspParamField(diffeq::kParamCoeffSource, diffeq::kNameCoeffSource)),
                           paramValuesText(block, {diffeq::kParamFilterType, diffeq::kParamCoeffSource}));
}

// A structure the filter type has no kernel for: "With Parameter 1 (Filter
// type) set to FIR (1), Parameter 2 (Structure) must be ...".
template <class Message>
void refuseStructure(SysObjAdaptorSFun* block) {
    // Every message type used here is built from the same two fields, type first and structure
    // second, which lets one template serve them all. A new message must accept them in that
    // order.
    VELSimCommon::dspError(block,
                           Message(VELSimCommon::dspParamField(diffeq::kParamFilterType, diffeq::kNameFilterType),
                                   VELSimCommon::dspParamField(diffeq::kParamStructure, diffeq::kNameStructure)),
                           paramValuesText(block, {diffeq::kParamFilterType, diffeq::kParamStructure}));
}

// Picks the wording by filter type and reports an error on each path. It does not test the
// structure, so the caller must already have found it unsupported.
void refuseStructureForType(SysObjAdaptorSFun* block) {
    switch (readFilterMode(block, diffeq::kParamFilterType)) {
        case diffeq::kIir: refuseStructure<dsp::system::invalidIirFiltStruct2>(block); break;
        case diffeq::kFir: refuseStructure<dsp::system::invalidFirFiltStruct>(block); break;
        case diffeq::kAllPole: refuseStructure<dsp::system::invalidIirFiltStruct1>(block); break;
        // Takes the section filters and also any type code not listed above.
        default: refuseStructure<dsp::system::biquadFiltStructInvalid>(block); break;
    }
}

// The frame length goes into the message text, while the value shown beside it is that of the
// update parameter. As above, the caller decides that the combination is refused.
void refusePerSampleSymmetricSets(SysObjAdaptorSFun* block, int frameLength) {
    VELSimCommon::dspError(block,
                           dsp::system::symFirPerSampleCoeffsNotAllowed(
                               VELSimCommon::dspParamField(diffeq::kParamCoeffUpdateRate, "Coefficient update"),
                               frameLength),
                           paramValueText(block, diffeq::kParamCoeffUpdateRate));
}
