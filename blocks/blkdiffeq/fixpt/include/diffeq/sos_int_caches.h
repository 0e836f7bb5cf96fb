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

// The members every section object has.
template <class Cache>
SosIntValues sharedSosIntValues(int structure, const Cache& c) {
    SosIntValues v;
    v.structure = structure;
    v.input = c.input;
    v.output = c.output;
    v.numCoeffs = c.numCoeffs;
    v.denCoeffs = c.denCoeffs;
    v.scaleValues = c.scaleValues;
    v.sectionIn = c.sectionIn;
    v.sectionOut = c.sectionOut;
    v.numAccum = c.numAccum;
    v.denAccum = c.denAccum;
    v.numSections = c.numSections;
    v.frameLength = c.frameLength;
    v.numChannels = c.numChannels;
    return v;
}

inline SosIntValues sosIntValues(const FilterFixptSOSDF1SFcnCache<SosFixpt>& c) {
    SosIntValues v = sharedSosIntValues(kDF1, c);
    v.states0 = c.zeroStates;
    v.states1 = c.poleStates;
    return v;
}
inline SosIntValues sosIntValues(const FilterFixptSOSDF1TSFcnCache<SosFixpt>& c) {
    SosIntValues v = sharedSosIntValues(kDF1T, c);
    v.states0 = c.zeroStates;
    v.states1 = c.poleStates;
    v.multiplicand = c.multiplicand;
    return v;
}
inline SosIntValues sosIntValues(const FilterFixptSOSDF2SFcnCache<SosFixpt>& c) {
    SosIntValues v = sharedSosIntValues(kDF2, c);
    v.states0 = c.states;
    v.stateTemp = c.stateTemp;
    return v;
}
inline SosIntValues sosIntValues(const FilterFixptSOSDF2TSFcnCache<SosFixpt>& c) {
    SosIntValues v = sharedSosIntValues(kDF2T, c);
    v.states0 = c.states;
    return v;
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
