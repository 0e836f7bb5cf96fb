// The integer section kernel: the plan of the object's form and overflow
// mode, chosen when the kernel is made, and the sample loop the section
// objects share (see diffeq::runSections) over integer arrays.
#include "diffeq/sos_int_kernel.h"

#include <new>

#include "diffeq/param_indices.h"
#include "sos_int_frame.h"
#include "sos_int_plans.h"

namespace diffeq {

namespace {

using sosint::SosFormats;
using sosint::SosFrame;

// Filters one loaded frame, channel by channel and sample by sample. S fixes the overflow mode at
// compile time, so the loop does not test it for each sample.
template <class Plan, bool S>
void filterFrame(const Plan& plan, SosFrame& f) {
    const int numSections = f.numSections;
    const int frameLength = f.frameLength;
    const std::int64_t* x = f.x.data();
    std::int64_t* y = f.y.data();
    const std::int64_t* b = f.b.data();
    const std::int64_t* a = f.a.data();
    const std::int64_t* g = f.g.data();
    const int samples = frameLength * f.numChannels;
    // With no sections the filter is the single gain g[0], quantized straight to the output
    // format, and no state is touched.
    if (numSections == 0) {
        for (int el = 0; el < samples; ++el) {
            y[el] = intq::quantize<S>(intq::multiply<S>(g[0], x[el], plan.gx), plan.outFromProdG);
        }
        return;
    }
    std::int64_t* s1 = f.s1.empty() ? nullptr : f.s1.data();
    for (int ch = 0; ch < f.numChannels; ++ch) {
        // States lie together per channel, two per section: with 3 sections, channel 1 starts at
        // 6.
        const int base = ch * 2 * numSections;
        std::int64_t* states0 = f.s0.data() + base;
        std::int64_t* states1 = s1 != nullptr ? s1 + base : nullptr;
        for (int j = 0; j < frameLength; ++j) {
            // Samples are also stored channel after channel: with frames of 4, sample 2 of channel
            // 1 is element 6.
            const int el = ch * frameLength + j;
            std::int64_t in = intq::quantize<S>(intq::multiply<S>(g[0], x[el], plan.gx), plan.inFromProdG);
            std::int64_t out = 0;
            for (int i = 0; i < numSections; ++i) {
                // Section i gets three numerator and two denominator coefficients, two states per
                // array and gain i + 1. Sections must run in order, as they share in and out.
                plan.template section<S>(b + 3 * i, a + 2 * i, g[i + 1], states0 + 2 * i,
                                         states1 != nullptr ? states1 + 2 * i : nullptr, in, out);
            }
            // The last gain goes directly to the output format, not to the section input format
            // used for g[0].
            y[el] = intq::quantize<S>(intq::multiply<S>(g[numSections], out, plan.gOut), plan.outFromProdG);
        }
    }
}

template <class Plan, bool S>
class SosIntKernelOf final : public SosIntKernel {
public:
    // The copied values hold pointers, so the objects they point to must outlive the kernel.
    SosIntKernelOf(const SosIntValues& values, const Plan& plan) : values_(values), plan_(plan), frame_(values) {}
    void run() override {
        // States persist in the block's values, not in the frame: each run reloads them and stores
        // them back, so the order of these three steps matters.
        frame_.load(values_);
        filterFrame<Plan, S>(plan_, frame_);
        frame_.store(values_);
    }

private:
    SosIntValues values_;
    Plan plan_;
    SosFrame frame_;
};

template <class Plan>
std::unique_ptr<SosIntKernel> makeOf(const SosIntValues& values, const SosFormats& formats, bool saturate) {
    intq::Planner planner;
    Plan plan;
    plan.make(formats, planner);
    // Meaningful only after plan.make has put its steps through the planner. A null result means
    // this kernel cannot compute the filter exactly.
    if (!planner.exact()) return nullptr;
    if (saturate) return std::make_unique<SosIntKernelOf<Plan, true>>(values, plan);
    return std::make_unique<SosIntKernelOf<Plan, false>>(values, plan);
}

}  // namespace

// Returns null for unsuitable formats, an inexact plan, an unknown structure or failed allocation,
// so callers must be ready to go on without this kernel.
std::unique_ptr<SosIntKernel> SosIntKernel::make(const SosIntValues& values) {
    SosFormats formats;
    bool saturate = false;
    if (!sosint::readSosFormats(values, &formats, &saturate)) return nullptr;
    try {
        switch (values.structure) {
            case kDF1: return makeOf<sosint::Df1Plan>(values, formats, saturate);
            case kDF1T: return makeOf<sosint::Df1tPlan>(values, formats, saturate);
            case kDF2: return makeOf<sosint::Df2Plan>(values, formats, saturate);
            case kDF2T: return makeOf<sosint::Df2tPlan>(values, formats, saturate);
            default: return nullptr;
        }
    } catch (const std::bad_alloc&) {
        return nullptr;  // the general kernels need no more memory
    }
}

}  // namespace diffeq
