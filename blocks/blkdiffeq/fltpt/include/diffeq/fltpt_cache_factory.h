// The factory tables of the template filter objects: for each of the four
// second-order-section structures and for the symmetric FIR, eight entries
// that build the instance of one precision and complexity. Row
// 4·isDouble + 2·inputComplex + coefficientComplex:
//   0 single real/real    1 single real/complex
//   2 single complex/real 3 single complex/complex
//   4..7 the same in double.
// (The precision bit runs the other way from the kernel tables' p.)
#pragma once

#include <complex>
#include <cstdint>
#include <type_traits>

#include "callbackbridge/types.h"
#include "diffeq/fir_fltpt_cache.h"
#include "velnumeric/Fltpt.h"

// What a second-order-section set-up hands to a factory entry. The direct
// forms II and II transposed have no pole states (poleStateData stays null).
struct SosFltptArgs {
    std::int32_t numChannels = 0;
    std::int32_t frameLength = 0;
    std::int32_t numSections = 0;
    SysObjAdaptorSFun* block = nullptr;
    const void* inputData = nullptr;
    void* outputData = nullptr;
    void* stateData = nullptr;
    void* poleStateData = nullptr;
    const void* coeffData = nullptr;
    const void* scaleData = nullptr;
};

template <class Args>
using FltptCacheFactory = void (*)(const Args& args);

template <class Args>
using FltptCacheFactoryTable = FltptCacheFactory<Args>[8];

constexpr int fltptCacheFactoryIndex(bool isDouble, bool inputComplex, bool coefficientComplex) {
    return 4 * (isDouble ? 1 : 0) + 2 * (inputComplex ? 1 : 0) + (coefficientComplex ? 1 : 0);
}

extern const FltptCacheFactoryTable<SosFltptArgs> kSosDF1FltptFactories;
extern const FltptCacheFactoryTable<SosFltptArgs> kSosDF1TFltptFactories;
extern const FltptCacheFactoryTable<SosFltptArgs> kSosDF2FltptFactories;
extern const FltptCacheFactoryTable<SosFltptArgs> kSosDF2TFltptFactories;
extern const FltptCacheFactoryTable<FirFltptArgs> kFirSymFltptFactories;

// The structure set-ups of createSosFltptCache: each checks the scale-value
// count before it fetches any pointer, then calls its table's entry.
void setupSosDF1FltptCache(SysObjAdaptorSFun* block);
void setupSosDF1TFltptCache(SysObjAdaptorSFun* block);
void setupSosDF2FltptCache(SysObjAdaptorSFun* block);
void setupSosDF2TFltptCache(SysObjAdaptorSFun* block);

// The type arguments of factory row r: input, coefficient, output arrays.
namespace diffeq::fltpt {

template <int Row>
struct FactoryRowTypes {
    using Real = std::conditional_t<(Row >= 4), double, float>;
    using In = VELDSPFixpt::Fltpt<std::conditional_t<(Row & 2) != 0, std::complex<Real>, Real>>;
    using Coef = VELDSPFixpt::Fltpt<std::conditional_t<(Row & 1) != 0, std::complex<Real>, Real>>;
    using Out = VELDSPFixpt::Fltpt<std::conditional_t<(Row & 3) != 0, std::complex<Real>, Real>>;
};

}  // namespace diffeq::fltpt
