// The modulator object of one input type and output precision: the input
// stage maps bits (binary or Gray) or bipolar integers to symbols scaled by
// the modulation index in force, and filters them; the output stage emits
// the phase samples into the output port.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/raise_error.h"
#include "messages/messages.h"
#include "runtime/Cpm.h"
#include "velnumeric/Fltpt.h"
#include "velshared/rtp.h"
#include "velshared/velshared.h"
#include "workvectors/work_vector_layout.h"

template <typename In, typename OutView, typename Out>
class CpmModSFcnCache : public Cpm<In, OutView, Out> {
    using Base = Cpm<In, OutView, Out>;

public:
    // Takes over the output view (allocated with new).
    CpmModSFcnCache(const CpmStartParams& start, const typename Base::Storage& storage, const In* input,
                    Out* symbols, OutView* outputView)
        : Base(start, storage), input(input), symbols(symbols), outputView(outputView) {}

    ~CpmModSFcnCache() override { VELDSPFixpt::deleteOwnedArray(outputView, 1u); }

    void outputs(SysObjAdaptorSFun* block, bool inputHit, bool outputHit) override {
        if (inputHit && !inputStage(block)) {
            return;
        }
        if (outputHit) {
            this->emitPhaseSamples(symbols, *outputView);
        }
    }

    const In* input;
    Out* symbols;
    OutView* outputView;

private:
    // Checks the whole input step before anything changes; false (with the
    // error raised) on a bad value.
    bool inputValid(SysObjAdaptorSFun* block) const {
        const std::int32_t n = this->symbolsPerFrame;
        if (this->inputType == kBitInputType) {
            const std::int64_t count = static_cast<std::int64_t>(n) * this->bitsPerSymbol;
            for (std::int64_t i = 0; i < count; ++i) {
                if (!(input[i] == In(0) || input[i] == In(1))) {
                    raiseErrorWithValues<comm::system::inputNotBinaryWhenBit>(
                        block, "the " + ordinalText(i + 1) + " element of input 0 is " +
                                   valueText(static_cast<double>(input[i])) + " (bit input: 0 or 1)");
                    return false;
                }
            }
            return true;
        }
        // Finite and within +-(M - 1) in double before the conversion to an
        // integer, then of the parity of M - 1.
        const double largest = static_cast<double>(this->maxSymbolValue);
        for (std::int32_t j = 0; j < n; ++j) {
            const double e = static_cast<double>(input[j]);
            if (!(std::fabs(e) <= largest) || (this->maxSymbolValue - static_cast<std::int32_t>(e)) % 2 != 0) {
                const std::string range = std::to_string(-this->maxSymbolValue) + " to " +
                                          std::to_string(this->maxSymbolValue);
                raiseErrorWithValues<comm::system::inputRangeErrWhenInt>(
                    block, "the " + ordinalText(j + 1) + " element of input 0 is " + valueText(e) +
                               " (integer input: odd integers from " + range + ")");
                return false;
            }
        }
        return true;
    }

    bool inputStage(SysObjAdaptorSFun* block) {
        if (!inputValid(block)) {
            return false;
        }
        std::int32_t* idxPtr = static_cast<std::int32_t*>(sysobj::bsGetDWork(block, kHCurrentIndex));
        const std::int32_t nh = VELSimCommon::GetRTPNumElements(block, kRtpModIdx);
        const Out* modIdx = static_cast<const Out*>(VELSimCommon::GetRTPDataPtr(block, kRtpModIdx));
        std::int32_t i = *idxPtr;
        Out h = modIdx[i];
        const std::int32_t k = this->bitsPerSymbol;
        const bool gray = this->mappingType == kGrayMappingType;
        for (std::int32_t j = 0; j < this->symbolsPerFrame; ++j) {
            if (this->inputType == kBitInputType) {
                std::int32_t v = 0;
                for (std::int32_t b = 0; b < k; ++b) {
                    v = 2 * v + (input[static_cast<std::int64_t>(j) * k + b] == In(1) ? 1 : 0);
                }
                if (gray) {
                    for (std::int32_t s = 1; s < k; s += s) v ^= v >> s;
                }
                symbols[j] = static_cast<Out>(2 * v - this->maxSymbolValue) * h;
            } else {
                symbols[j] = static_cast<Out>(input[j]) * h;
            }
            i = i + 1 == nh ? 0 : i + 1;
            h = modIdx[i];
        }
        this->filterSymbols(symbols);
        *idxPtr = i;
        return true;
    }

    static constexpr std::int32_t kBitInputType = 1;
    static constexpr std::int32_t kGrayMappingType = 2;
};
