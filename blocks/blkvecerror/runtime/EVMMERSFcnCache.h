// The block's run-time caches: the eighteen measurement steps over complex
// double or single inputs, or over fixed-point read views of the inputs
// converted to their real-world values. The constructor picks the step of
// modeIndex once; outputs() only runs it.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "callbackbridge/types.h"
#include "evmmer/measurement_fields.h"
#include "evmmer/measurement_modes.h"
#include "evmmer/measurement_steps.h"
#include "foundation/sfcn_cache.h"
#include "numformat/DataTypeProp.h"
#include "velnumeric/Fixpt.h"

namespace evmmer {

// The steps of all modes as members of Cache, in modeIndex order; an index
// outside 0 .. 17 gives a step that does nothing.
template <class Cache>
auto measurementStep(std::int32_t modeIndex) {
    using Step = void (Cache::*)();
    constexpr auto table = []<int... M>(std::integer_sequence<int, M...>) {
        return std::array<Step, sizeof...(M)>{&Cache::template step<M>...};
    }(std::make_integer_sequence<int, kNumMeasurementModes>{});
    if (modeIndex < 0 || modeIndex >= kNumMeasurementModes) return static_cast<Step>(&Cache::idle);
    return table[static_cast<std::size_t>(modeIndex)];
}

}  // namespace evmmer

// Complex double (creal_T) or single (creal32_T) inputs; singles are
// widened before any arithmetic.
template <class T>
class EVMMERFltPtSFcnCache final : public DSPSFcnCache {
public:
    EVMMERFltPtSFcnCache(const T* rx, const T* ref, const evmmer::MeasurementFields& f, std::int32_t mode)
        : stepFcn(evmmer::measurementStep<EVMMERFltPtSFcnCache>(mode)),
          received(rx),
          reference(ref),
          fields(f),
          modeIndex(mode) {}

    void outputs() override { (this->*stepFcn)(); }

    template <int Mode>
    void step() {
        const auto load = [this](std::int32_t i) {
            return evmmer::SymbolPair{static_cast<double>(received[i].re), static_cast<double>(received[i].im),
                                      static_cast<double>(reference[i].re), static_cast<double>(reference[i].im)};
        };
        evmmer::runMeasurementStep<Mode / 6, Mode % 6>(fields, load);
    }
    void idle() {}

private:
    void (EVMMERFltPtSFcnCache::*stepFcn)();
    const T* received;
    const T* reference;
    evmmer::MeasurementFields fields;
    std::int32_t modeIndex;
};

// Fixed-point inputs (int8, int16, int32 or a scaled type): two read views
// the cache owns. Each stored integer of either view is converted with the
// received view's type.
template <class V>
class EVMMERFixPtSFcnCache final : public DSPSFcnCache {
public:
    EVMMERFixPtSFcnCache(V* rx, V* ref, const evmmer::MeasurementFields& f, std::int32_t mode)
        : stepFcn(evmmer::measurementStep<EVMMERFixPtSFcnCache>(mode)),
          received(rx),
          reference(ref),
          fields(f),
          modeIndex(mode) {
        (*received)[0];  // the received view starts at element 0
        const auto& format = received->format();
        conversionType.isSigned = format.isSigned;
        conversionType.wordLength = format.wordLength;
        conversionType.fixedExponent = -format.fracLength;
        conversionType.slopeAdjust = 1.0;
        conversionType.bias = 0.0;
    }
    ~EVMMERFixPtSFcnCache() override {
        delete received;
        delete reference;
    }

    void outputs() override { (this->*stepFcn)(); }

    template <int Mode>
    void step() {
        const auto load = [this](std::int32_t i) {
            const V& rx = (*received)[i];
            const V& ref = (*reference)[i];
            return evmmer::SymbolPair{fhpConvertFat2RwvDbl(rx.getUpdatedIntArray(), conversionType),
                                      fhpConvertFat2RwvDbl(rx.getUpdatedImagIntArray(), conversionType),
                                      fhpConvertFat2RwvDbl(ref.getUpdatedIntArray(), conversionType),
                                      fhpConvertFat2RwvDbl(ref.getUpdatedImagIntArray(), conversionType)};
        };
        evmmer::runMeasurementStep<Mode / 6, Mode % 6>(fields, load);
    }
    void idle() {}

private:
    void (EVMMERFixPtSFcnCache::*stepFcn)();
    V* received;
    V* reference;
    evmmer::MeasurementFields fields;
    std::int32_t modeIndex;
    fxpDataTypeProp conversionType;
};
