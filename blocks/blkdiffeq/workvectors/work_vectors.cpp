// The work vectors: one list of rows per filter type, structure
// and path, registered by one routine. Widths are computed in 64 bits and
// checked before they are narrowed.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "callbackbridge/bs.h"
#include "diffeq/filter_params.h"
#include "foundation/message_values.h"
#include "messages/messages.h"
#include "velshared/datatypes.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"
#include "workvectors/registration.h"

using namespace diffeq;
using namespace sysobj;

namespace {

// Type id given to the circular index row whatever type the signals have.
constexpr int kInt32TypeId = 6;

// A single coefficient where the structure needs two or more: the numerator
// (parameter 5) or the denominator (6) named with its value, or the
// coefficient input that carries it.
template <class Message>
void refuseScalarCoefficients(SysObjAdaptorSFun* block, bool numerator) {
    // Coefficients that arrive through a port have no dialog value to quote, so the message names
    // the input instead of a parameter.
    if (!coeffsFromDialog(block)) {
        VELSimCommon::dspError(block, Message(std::string(numerator ? "The numerator coefficient input"
                                                                    : "The denominator coefficient input")));
        return;
    }
    const int index = numerator ? kParamNumerator : kParamDenominator;
    const char* name = numerator ? "Numerator coefficients" : "Denominator coefficients";
    VELSimCommon::dspError(block, Message(VELSimCommon::dspParamField(index, name)), paramValueText(block, index));
}

// One work vector before it is registered. Its place in the list becomes its work vector index, so
// the order in which the builders add rows matters. The width stays in 64 bits until registerRows
// has checked its range.
struct WorkVectorRow {
    const char* name;
    std::int64_t width;
    int dataType;
    int complexity;
    bool isState;
};

WorkVectorRow state(const char* name, std::int64_t width, int dataType, bool complex) {
    return {name, width, dataType, complex ? 1 : 0, true};
}

// The width is the number of indices kept, not a buffer length. isState is false, so registerRows
// leaves the discrete-state flag of this vector alone.
WorkVectorRow circularIndex(std::int64_t width) {
    return {"CIRCBUFFIDX", width, kInt32TypeId, 0, false};
}

int signedFixptType(SysObjAdaptorSFun* block, int wordLength, int fracLength) {
    return VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, 1, wordLength, fracLength, 2);
}

// IIR: false with a message when the structure cannot take these lengths.
bool iirRows(SysObjAdaptorSFun* block, std::int64_t c, std::vector<WorkVectorRow>* rows) {
    const FilterCoefficientLengths n = getFilterCoefficientLengths(block);
    const std::int64_t lb = n.numerator;
    const std::int64_t la = n.denominator;
    const int t = getStateDataTypeId(block);
    const bool cplx = isFilterStateComplex(block);
    const bool floating = canUseFloatFastPath(block, 0);
    switch (readFilterMode(block, kParamStructure)) {
        case kDF1:
            // The floating path keeps input and output history in one vector. With lb = 3, la = 2
            // and two channels its width is 2 * (3 + 2) = 10, with one circular index for each
            // history.
            if (floating) {
                *rows = {state("FILT_STATES", c * (lb + la), t, cplx), circularIndex(2)};
                return true;
            }
            // The fixed-point path stores lb - 1 and la - 1 values per channel in separate
            // vectors, so a length of one would ask for a vector of width zero. When both lengths
            // are one, the numerator is the one reported.
            if (lb == 1 || la == 1) {
                refuseScalarCoefficients<dsp::system::scalarCoeffNotAllowFixptIIRDirI>(block, lb == 1);
                return false;
            }
            *rows = {state("DF1_ZERO_STATES", c * (lb - 1), bsGetInputPortDataType(block, 0),
                           VELSimCommon::isInputComplex(block, 0)),
                     state("DF1_POLE_STATES", c * (la - 1), bsGetOutputPortDataType(block, 0),
                           VELSimCommon::isOutputComplex(block, 0)),
                     circularIndex(2)};
            return true;
        case kDF1T:
            if (floating) {
                *rows = {state("FILT_STATES", c * (lb + la), t, cplx)};
                return true;
            } else {
                int numType = t;
                int denType = t;
                getNumDenStateDataTypeIds(block, &numType, &denType);
                *rows = {state("DF1_ZERO_STATES", c * lb, numType, cplx),
                         state("DF1_POLE_STATES", c * la, denType, cplx)};
            }
            return true;
        // Numerator and denominator share one delay line, so the longer set decides its length: lb
        // = 3, la = 5 and two channels give 2 * 5 = 10. The transposed form below has the same
        // width but needs no circular index.
        case kDF2:
            *rows = {state("FILT_STATES", c * std::max(lb, la), t, cplx), circularIndex(1)};
            return true;
        case kDF2T:
            *rows = {state("FILT_STATES", c * std::max(lb, la), t, cplx)};
            return true;
        // The list stays empty and the result is still true, so if no error is pending
        // registerRows goes on to set a work vector count of zero.
        default:
            return true;  // no work vector: the construction reports the structure
    }
}

// Rows for the filter types with only a numerator. False means that a message has been raised and
// nothing may be registered.
bool singleSetRows(SysObjAdaptorSFun* block, std::int64_t c, std::vector<WorkVectorRow>* rows) {
    const std::int64_t n = getFilterCoefficientLengths(block).numerator;
    const int structure = readFilterMode(block, kParamStructure);
    const bool symmetric = structure == kSymmetric || structure == kAntisymmetric;
    // A symmetric structure keeps n - 1 states, so a single coefficient would leave none. An empty
    // set does not match here and gets its own message below.
    if (symmetric && n == 1) {
        refuseScalarCoefficients<dsp::system::scalarNumeratorsNotAllowed>(block, true);
        return false;
    }
    if (n < 1) {
        VELSimCommon::dspError(block, dsp::system::emptyFilterCoeffs());
        return false;
    }
    // With n = 5 and two channels a symmetric structure gets 2 * 4 = 8 states and the others get 2
    // * 5 = 10.
    const std::int64_t perChannel = symmetric ? n - 1 : n;
    rows->push_back(state("FILT_STATES", c * perChannel, getStateDataTypeId(block), isFilterStateComplex(block)));
    if (structure == kDirectForm || symmetric) {
        rows->push_back(circularIndex(1));
    }
    return true;
}

bool sectionRows(SysObjAdaptorSFun* block, std::int64_t c, std::vector<WorkVectorRow>* rows) {
    // Two states per section and channel: three sections and two channels give 2 * 3 * 2 = 12. The
    // error status is tested before the width is put into a row.
    const std::int64_t width = 2 * getFilterCoefficientLengths(block).sections * c;
    if (bsGetErrorStatus(block) != nullptr) {
        return false;
    }
    const int t = getStateDataTypeId(block);
    const bool cplx = isFilterStateComplex(block);
    switch (readFilterMode(block, kParamStructure)) {
        case kDF1: {
            // On a floating input both vectors take the input type. On a fixed-point input the
            // types are built from the section input and output formats, and the status is checked
            // afterwards because a type id from a failed call must not reach a row.
            int inType = bsGetInputPortDataType(block, 0);
            int outType = inType;
            if (VELSimCommon::isInputPortFixpt(block, 0)) {
                int inWord = 0, inFrac = 0, outWord = 0, outFrac = 0;
                getSectionIOWordFracLengths(block, &inWord, &inFrac, &outWord, &outFrac);
                inType = signedFixptType(block, inWord, inFrac);
                outType = signedFixptType(block, outWord, outFrac);
                if (bsGetErrorStatus(block) != nullptr) {
                    return false;
                }
            }
            // Both vectors follow the output's complexity here, while iirRows lets the zero states
            // of its fixed-point path follow the input.
            const bool outputComplex = VELSimCommon::isOutputComplex(block, 0);
            *rows = {state("DF1_ZERO_STATES", width, inType, outputComplex),
                     state("DF1_POLE_STATES", width, outType, outputComplex)};
            return true;
        }
        case kDF1T: {
            int numType = t;
            int denType = t;
            getNumDenStateDataTypeIds(block, &numType, &denType);
            *rows = {state("DF1_ZERO_STATES", width, numType, cplx), state("DF1_POLE_STATES", width, denType, cplx)};
            return true;
        }
        case kDF2:
        case kDF2T:
            *rows = {state("FILT_STATES", width, t, cplx)};
            return true;
        default:
            return true;
    }
}

// Checks every row before the first registration call, so a refused row never leaves a partly
// registered set. For example, 65536 channels of 40000 states need 2621440000 elements, more than
// the 2147483647 an int holds, and are refused instead of wrapping.
void registerRows(SysObjAdaptorSFun* block, const std::vector<WorkVectorRow>& rows) {
    for (const WorkVectorRow& r : rows) {
        if (r.width < 0 || r.width > std::numeric_limits<int>::max() || r.dataType < 0) {
            VELSimCommon::dspError(block, dsp::system::filterStatesTooLarge());
            return;
        }
    }
    // The count has to be set before any vector can be described by index. If that fails, none is
    // described.
    if (!bsSetNumDWork(block, static_cast<int>(rows.size()))) {
        return;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const WorkVectorRow& r = rows[i];
        const int index = static_cast<int>(i);
        bsSetDWorkName(block, index, r.name);
        bsSetDWorkWidth(block, index, static_cast<int>(r.width));
        bsSetDWorkDataType(block, index, r.dataType);
        bsSetDWorkComplexSignal(block, index, r.complexity);
        if (r.isState) {
            // State rows with a type id above 8 are registered with the flag at 0.
            bsSetDWorkUsedAsDState(block, index, r.dataType <= 8 ? 1 : 0);
        }
    }
}

}  // namespace

void registerFilterWorkVectors(SysObjAdaptorSFun* block) {
    const std::int64_t channels = getNumChannels(block);
    std::vector<WorkVectorRow> rows;
    bool ok = false;
    switch (readFilterMode(block, kParamFilterType)) {
        case kIir:
            ok = iirRows(block, channels, &rows);
            break;
        case kSos:
            ok = sectionRows(block, channels, &rows);
            break;
        default:
            ok = singleSetRows(block, channels, &rows);
    }
    // A builder can return true while an error is pending, since iirRows and singleSetRows do not
    // read the status after their queries. This test keeps such rows from being registered.
    if (ok && bsGetErrorStatus(block) == nullptr) {
        registerRows(block, rows);
    }
}
