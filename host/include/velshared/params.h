// Dialog parameters: registration, popup and check-box validity, and the
// dspParam view of one parameter.
#pragma once

#include <string>

#include "callbackbridge/types.h"
#include "messages/BaseMsgID.h"

namespace VELSimCommon {

// Which message family a checker or parameter view belongs to: the filter
// block uses dsp (0), the communications blocks comm (2).
enum class ProductPrefix : int { dsp = 0, comm = 2 };

// Declares n dialog parameters. False, with the host error
// host::system::paramCountMismatch, when the host passes another count.
// Does not run mdlCheckParameters.
bool registerSFunctionParams(SysObjAdaptorSFun* block, int n);

// True when parameter idx is a real, finite, integer-valued scalar in
// [lo, hi]; otherwise reports velshared::system::popupParamInvalid, naming
// the parameter by its number and `name` ("Parameter 5 (Decision type)",
// see dspParamField) with its value beside the text.
// A fragment names the parameter as dspParamField(idx, fragment) does.
bool dspIsPopupParamValid(SysObjAdaptorSFun* block, int idx, int lo, int hi, const char* name = nullptr);
bool dspIsPopupParamValid(SysObjAdaptorSFun* block, int idx, int lo, int hi,
                          const resource_core::BaseMsgID& fragment);
// True when parameter idx is a real scalar equal to 0 or 1; otherwise
// reports velshared::system::checkboxParamInvalid, named the same way.
bool dspIsCheckboxParamValid(SysObjAdaptorSFun* block, int idx, const char* name = nullptr);
bool dspIsCheckboxParamValid(SysObjAdaptorSFun* block, int idx, const resource_core::BaseMsgID& fragment);

// The value of dialog parameter `index` as a message shows it beside its
// text: "parameter 3 is 6", "parameter 4 is [1 2 3]", "parameter 4 is
// empty", "parameter 4 is sparse [0 1]", "parameter 4 is not numeric: text
// 'ab'" (": a struct", ": a cell array"); a long array or text shows its
// first 8 elements and its element count.
std::string dspParamValueText(SysObjAdaptorSFun* block, int index);

// How messages name dialog parameter `index`: "Parameter 4 (Eb/No)", by the
// number the block's page gives it (counted from 0) and the fragment's text.
// A fragment that names only a position ("The eighth input") is left out, as
// blocks give it to parameters at different positions, and so is a
// placeholder ("Parameter name"): "Parameter 7".
std::string dspParamField(int index, const resource_core::BaseMsgID& fragment);
// The same with a plain name; an empty name gives "Parameter 7".
std::string dspParamField(int index, const std::string& name);

// The class rule of a dialog parameter the block reads as numbers (the
// host hands numbers of every numeric class and logical over as double): a
// value that holds no numbers (text, a struct, a cell array) is refused, and
// with `full` a sparse one too, as velshared::system::paramCheckFailed
// ("the value must be numeric or logical", "... a full (not sparse) array")
// with the value beside it. The field is `field`, or the block's name for
// the parameter when `field` gives its number only. The refusal is the
// block's one error: nothing is recorded over an error already pending, and
// the errors recorded after it are dropped. True when the class fits (and
// for a missing parameter, which the caller reports).
bool dspParamClassFits(SysObjAdaptorSFun* block, int idx, const std::string& field, bool full = false);

// A read-only view of one dialog parameter, read live from the host array.
// Construction records an error (callers test bsGetErrorStatus) when the
// parameter does not exist or is neither numeric nor logical (refused for
// its class, dspParamClassFits); the view then reads as an empty real array.
class dspParam {
public:
    dspParam(SysObjAdaptorSFun* block, ProductPrefix prefix, int index, const resource_core::BaseMsgID& fragment);
    dspParam(SysObjAdaptorSFun* block, int index, const char* name);
    virtual ~dspParam();
    dspParam(const dspParam&) = default;
    dspParam& operator=(const dspParam&) = default;

    int getNumberOfElements() const;   // saturated at INT_MAX
    int getNumberOfRows() const;
    int getNumberOfColumns() const;    // elements / rows (0 when empty)
    int getNumberOfDimensions() const;
    double getRealValueAsDouble(int i) const;  // 0.0 outside the array
    double getImagValueAsDouble(int i) const;  // 0.0 for real arrays
    bool isComplex() const;
    bool isEmpty() const;
    bool isScalar() const;
    bool isFiniteValued() const;       // every element, both parts, finite
    bool isValid() const { return valid_; }  // construction succeeded
    // dspComputeBestPrecFracLength of the element (or component) of largest magnitude.
    int getBestPrecisionFracLength(int wordLength, bool isSigned) const;

    // The field name used in reports: the fragment's text or the plain name.
    const std::string& fieldName() const { return fieldName_; }
    ProductPrefix prefix() const { return prefix_; }
    int index() const { return index_; }
    const yxArray_tag* array() const;  // null when the view is not valid

private:
    void open(SysObjAdaptorSFun* block);

    SysObjAdaptorSFun* block_;
    ProductPrefix prefix_;
    int index_;
    std::string fieldName_;
    bool valid_ = false;
};

}  // namespace VELSimCommon
