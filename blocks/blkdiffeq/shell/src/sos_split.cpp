// The section matrix split into numerator and denominator arrays.
#include <cstddef>
#include <cstdint>

#include "callbackbridge/bs.h"
#include "diffeq/filter_params.h"
#include "messages/messages.h"
#include "velshared/errors.h"
#include "velshared/params.h"

using namespace diffeq;

namespace {

// Each matrix column is one section: three numerator rows, then two denominator rows. The two
// counts below must add up to this one (3 + 2 = 5), since the denominator copy starts at the row
// where the numerator copy ends.
constexpr int kSectionRows = 5;
constexpr int kNumeratorsPerSection = 3;
constexpr int kDenominatorsPerSection = 2;

// Copies rows [firstRow, firstRow + rows) of every section column.
void copyRows(const VELSimCommon::dspParam& sos, std::int64_t sections, int firstRow, int rows, double* out) {
    const bool complex = sos.isComplex();
    std::size_t k = 0;
    for (std::int64_t s = 0; s < sections; ++s) {
        for (int r = 0; r < rows; ++r) {
            // Values are indexed column by column: section 2, firstRow 3, r 1 gives 2 * 5 + 3 + 1
            // = 14.
            const int i = static_cast<int>(s * kSectionRows + firstRow + r);
            out[k++] = sos.getRealValueAsDouble(i);
            // Complex values go out interleaved, real then imaginary, so k moves by two per value
            // instead of one.
            if (complex) {
                out[k++] = sos.getImagValueAsDouble(i);
            }
        }
    }
}

}  // namespace

// Both outputs stay null unless the parameter is read and both arrays are obtained. On success the
// caller owns the two arrays and releases them with bnFree.
void splitSosCoefficients(SysObjAdaptorSFun* block, double** numerator, double** denominator) {
    *numerator = nullptr;
    *denominator = nullptr;
    const VELSimCommon::dspParam sos(block, VELSimCommon::ProductPrefix::dsp, kParamSosMatrix,
                                     dspshared::systemmessagefragment::mapBlkSosMatrix());
    if (sysobj::bsGetErrorStatus(block) != nullptr) {
        return;
    }
    const std::int64_t sections = sos.getNumberOfColumns();
    const std::int64_t valueSize = static_cast<std::int64_t>(sysobj::bsGetDataTypeSize(block, 0)) *
                                   (sos.isComplex() ? 2 : 1);
    auto* num = static_cast<double*>(
        VELSimCommon::bnMalloc(block, static_cast<std::size_t>(kNumeratorsPerSection * sections * valueSize)));
    auto* den = num == nullptr ? nullptr
                               : static_cast<double*>(VELSimCommon::bnMalloc(
                                     block, static_cast<std::size_t>(kDenominatorsPerSection * sections * valueSize)));
    // One array without the other is no use to the caller, so any failure gives back both and
    // leaves the outputs null.
    if (num == nullptr || den == nullptr || sysobj::bsGetErrorStatus(block) != nullptr) {
        VELSimCommon::bnFree(num);
        VELSimCommon::bnFree(den);
        return;
    }
    copyRows(sos, sections, 0, kNumeratorsPerSection, num);
    copyRows(sos, sections, kNumeratorsPerSection, kDenominatorsPerSection, den);
    *numerator = num;
    *denominator = den;
}
