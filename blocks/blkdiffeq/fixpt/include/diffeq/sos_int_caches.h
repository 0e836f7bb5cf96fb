// A section object that filters through the integer kernel when it can
// (see sos_int_kernel.h): made with the section object's own arguments and
// whether the integer kernel may be taken (not while the block logs
// min/max/overflow statistics). Everything but the frame loop is the
// section object's: the values, the refresh, the statistics merge.
#pragma once

#include <memory>
#include <utility>

#include "diffeq/param_indices.h"
#include "diffeq/sos_fixpt_caches.h"
#include "diffeq/sos_int_kernel.h"

namespace diffeq {

using SosFixpt = VELDSPFixpt::Fixpt;

inline SosIntValues sosIntValues(const FilterFixptSOSDF1SFcnCache<SosFixpt>& c) {
    return {.structure = kDF1,
            .input = c.input,
            .output = c.output,
            .numCoeffs = c.numCoeffs,
            .denCoeffs = c.denCoeffs,
            .scaleValues = c.scaleValues,
            .states0 = c.zeroStates,
            .states1 = c.poleStates,
            .multiplicand = nullptr,
            .stateTemp = nullptr,
            .sectionIn = c.sectionIn,
            .sectionOut = c.sectionOut,
            .numAccum = c.numAccum,
            .denAccum = c.denAccum,
            .numSections = c.numSections,
            .frameLength = c.frameLength,
            .numChannels = c.numChannels};
}
inline SosIntValues sosIntValues(const FilterFixptSOSDF1TSFcnCache<SosFixpt>& c) {
    return {.structure = kDF1T,
            .input = c.input,
            .output = c.output,
            .numCoeffs = c.numCoeffs,
            .denCoeffs = c.denCoeffs,
            .scaleValues = c.scaleValues,
            .states0 = c.zeroStates,
            .states1 = c.poleStates,
            .multiplicand = c.multiplicand,
            .stateTemp = nullptr,
            .sectionIn = c.sectionIn,
            .sectionOut = c.sectionOut,
            .numAccum = c.numAccum,
            .denAccum = c.denAccum,
            .numSections = c.numSections,
            .frameLength = c.frameLength,
            .numChannels = c.numChannels};
}
inline SosIntValues sosIntValues(const FilterFixptSOSDF2SFcnCache<SosFixpt>& c) {
    return {.structure = kDF2,
            .input = c.input,
            .output = c.output,
            .numCoeffs = c.numCoeffs,
            .denCoeffs = c.denCoeffs,
            .scaleValues = c.scaleValues,
            .states0 = c.states,
            .states1 = nullptr,
            .multiplicand = nullptr,
            .stateTemp = c.stateTemp,
            .sectionIn = c.sectionIn,
            .sectionOut = c.sectionOut,
            .numAccum = c.numAccum,
            .denAccum = c.denAccum,
            .numSections = c.numSections,
            .frameLength = c.frameLength,
            .numChannels = c.numChannels};
}
inline SosIntValues sosIntValues(const FilterFixptSOSDF2TSFcnCache<SosFixpt>& c) {
    return {.structure = kDF2T,
            .input = c.input,
            .output = c.output,
            .numCoeffs = c.numCoeffs,
            .denCoeffs = c.denCoeffs,
            .scaleValues = c.scaleValues,
            .states0 = c.states,
            .states1 = nullptr,
            .multiplicand = nullptr,
            .stateTemp = nullptr,
            .sectionIn = c.sectionIn,
            .sectionOut = c.sectionOut,
            .numAccum = c.numAccum,
            .denAccum = c.denAccum,
            .numSections = c.numSections,
            .frameLength = c.frameLength,
            .numChannels = c.numChannels};
}

template <class Cache>
class SosWithIntegerKernel final : public Cache {
public:
    template <class... Args>
    explicit SosWithIntegerKernel(bool integerKernel, Args&&... args) : Cache(std::forward<Args>(args)...) {
        if (integerKernel && this->complete()) kernel_ = SosIntKernel::make(sosIntValues(*this));
    }

    void outputs() override {
        if (kernel_) {
            kernel_->run();
            return;
        }
        Cache::outputs();
    }

    bool usesIntegerKernel() const { return kernel_ != nullptr; }

private:
    std::unique_ptr<SosIntKernel> kernel_;
};

}  // namespace diffeq
