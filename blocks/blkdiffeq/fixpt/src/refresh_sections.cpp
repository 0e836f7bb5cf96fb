// The section objects' refresh: the dialog's section matrix split again into
// the layout the object was built with.
#include <memory>

#include "callbackbridge/bs.h"
#include "diffeq/filter_params.h"
#include "diffeq/sos_fixpt_caches.h"
#include "messages/messages.h"
#include "velshared/errors.h"
#include "velshared/params.h"
#include "velshared/rtp.h"

namespace diffeq {

namespace {

struct BlockMemoryFree {
    void operator()(double* p) const { VELSimCommon::bnFree(p); }
};
using SplitArray = std::unique_ptr<double, BlockMemoryFree>;

constexpr int kDoubleTypeId = 0;

}  // namespace

void refreshSectionViews(SysObjAdaptorSFun* block, std::int32_t numSections, VELDSPFixpt::Fixpt* numCoeffs,
                         VELDSPFixpt::Fixpt* denCoeffs, VELDSPFixpt::Fixpt* scaleValues) {
    bool complex = false;
    {
        const VELSimCommon::dspParam sos(block, VELSimCommon::ProductPrefix::dsp, kParamSosMatrix,
                                         dspshared::systemmessagefragment::mapBlkSosMatrix());
        if (sysobj::bsGetErrorStatus(block) != nullptr) return;
        // The views, states and run-time parameters are sized for the
        // sections the object was built with.
        if (sos.getNumberOfColumns() != numSections) {
            VELSimCommon::dspError(block,
                                   dsp::system::sosSectionCountChanged(sos.fieldName(), numSections,
                                                                       sos.getNumberOfColumns()),
                                   VELSimCommon::dspParamValueText(block, kParamSosMatrix));
            return;
        }
        complex = sos.isComplex();
    }
    double* numerators = nullptr;
    double* denominators = nullptr;
    splitSosCoefficients(block, &numerators, &denominators);
    const SplitArray numHeld(numerators);
    const SplitArray denHeld(denominators);
    if (sysobj::bsGetErrorStatus(block) != nullptr) return;
    // The split arrays are interleaved when the matrix is complex.
    const int srcComplex = complex ? 1 : 0;
    VELSimCommon::ConvertDTypeAndUpdateRTP(block, 1, numerators, kDoubleTypeId, srcComplex);
    numCoeffs->setValPtr(VELSimCommon::GetRTPDataPtr(block, 1));
    VELSimCommon::ConvertDTypeAndUpdateRTP(block, 2, denominators, kDoubleTypeId, srcComplex);
    denCoeffs->setValPtr(VELSimCommon::GetRTPDataPtr(block, 2));
    sysobj::bsUpdateDlgParamAsRunTimeParam(block, 3);
    scaleValues->setValPtr(VELSimCommon::GetRTPDataPtr(block, 3));
}

}  // namespace diffeq
