// Parameter registration and the popup and check-box validity tests.
#include <cmath>

#include "callbackbridge/bs.h"
#include "internal.h"
#include "libyx/number_text.h"
#include "libyx/shown_text.h"
#include "messages/host_system.h"
#include "messages/velshared_system.h"
#include "velshared/errors.h"
#include "velshared/params.h"

namespace VELSimCommon {
namespace {

// The parameter as a real, finite scalar of a numeric or logical class.
bool realFiniteScalar(SysObjAdaptorSFun* block, int idx, double& value) {
    // An index outside the passed parameters is answered here, before the host is asked for the
    // value.
    if (idx < 0 || idx >= sysobj::bsGetSFcnParamsCount(block)) return false;
    const yxArray_tag* a = sysobj::bsGetSFcnParam(block, idx);
    if (!a || !(yxIsNumeric(a) || yxIsLogical(a)) || yxGetNumberOfElements(a) != 1) return false;
    // A complex value is refused whatever its imaginary part holds.
    if (yxIsComplex(a)) return false;
    // The value is stored before the finite test, so after a false return it may hold NaN or
    // infinity; callers use it on true alone.
    value = yxGetRealElementAsDouble(a, 0);
    return std::isfinite(value);
}

// What a value that holds no numbers is: "text 'ab'" (its first `shown`
// characters, then its length; character codes where one is not printable
// ASCII), "a struct", "a cell array".
std::string nonNumericText(const yxArray_tag* a, std::size_t shown) {
    if (yxIsStruct(a)) return "a struct";
    if (yxIsCell(a)) return "a cell array";
    if (!yxIsChar(a)) return "of another class";
    const std::size_t n = yxGetNumberOfElements(a);
    const auto code = [a](std::size_t i) { return static_cast<unsigned>(yxGetRealElementAsDouble(a, i)); };
    bool printable = true;
    // The whole text is tested, including characters that will not be shown; a single one outside
    // the range switches the output to codes.
    for (std::size_t i = 0; i < n; ++i) printable = printable && code(i) >= ' ' && code(i) <= '~';
    const std::string more = n > shown ? " (" + std::to_string(n) + " characters)" : "";
    if (printable) {
        std::string text;
        for (std::size_t i = 0; i < n && i < shown; ++i) text += static_cast<char>(code(i));
        // With shown 8, the 12 letters a to l give text 'abcdefgh...' (12 characters).
        return "text '" + yx::shownText(text) + (n > shown ? "...'" : "'") + more;
    }
    std::string codes;
    // Codes are separated by blanks, so a tab followed by A reads [9 65].
    for (std::size_t i = 0; i < n && i < shown; ++i) codes += (i ? " " : "") + std::to_string(code(i));
    return "text of character codes [" + codes + (n > shown ? " ..." : "") + "]" + more;
}

// The field, noted as the block's name of the parameter.
const std::string& notedField(SysObjAdaptorSFun* block, int idx, const std::string& field) {
    // The reference handed back is the argument itself. The callers pass a temporary, which lives
    // until the end of their full expression and so outlasts the validity test around this call.
    sysobj::host::noteParamField(block, idx, field);
    return field;
}

bool popupValid(SysObjAdaptorSFun* block, int idx, int lo, int hi, const std::string& field) {
    double v = 0.0;
    // Both ends of the range count: for 1..3, 3 passes while 2.5 and 4 fail. realFiniteScalar must
    // come first, since v means nothing until it returns true.
    if (realFiniteScalar(block, idx, v) && std::trunc(v) == v && v >= lo && v <= hi) return true;
    dspError(block, velshared::system::popupParamInvalid(field, lo, hi), dspParamValueText(block, idx));
    return false;
}

bool checkboxValid(SysObjAdaptorSFun* block, int idx, const std::string& field) {
    double v = 0.0;
    // Logical and numeric values pass alike, and -0.0 compares equal to 0.0.
    if (realFiniteScalar(block, idx, v) && (v == 0.0 || v == 1.0)) return true;
    dspError(block, velshared::system::checkboxParamInvalid(field), dspParamValueText(block, idx));
    return false;
}

}  // namespace

bool registerSFunctionParams(SysObjAdaptorSFun* block, int n) {
    sysobj::bsSetNumSFcnParams(block, n);
    // The count is read after the expected number has been set, and the two must match exactly; a
    // surplus parameter is refused like a missing one.
    const int passed = sysobj::bsGetSFcnParamsCount(block);
    if (passed == n) return true;
    dspError(block, host::system::paramCountMismatch(n, passed));
    return false;
}

bool dspIsPopupParamValid(SysObjAdaptorSFun* block, int idx, int lo, int hi, const char* name) {
    return popupValid(block, idx, lo, hi, notedField(block, idx, dspParamField(idx, name ? name : "")));
}

bool dspIsPopupParamValid(SysObjAdaptorSFun* block, int idx, int lo, int hi,
                          const resource_core::BaseMsgID& fragment) {
    return popupValid(block, idx, lo, hi, notedField(block, idx, dspParamField(idx, fragment)));
}

bool dspIsCheckboxParamValid(SysObjAdaptorSFun* block, int idx, const char* name) {
    return checkboxValid(block, idx, notedField(block, idx, dspParamField(idx, name ? name : "")));
}

bool dspIsCheckboxParamValid(SysObjAdaptorSFun* block, int idx, const resource_core::BaseMsgID& fragment) {
    return checkboxValid(block, idx, notedField(block, idx, dspParamField(idx, fragment)));
}

std::string dspParamValueText(SysObjAdaptorSFun* block, int index) {
    constexpr std::size_t kShown = 8;
    const std::string head = "parameter " + std::to_string(index) + " is ";
    // Texts built for a null block or a bad index stop at "missing" without asking the host, so
    // the validity tests can call this for a parameter that does not exist.
    const bool exists = block && index >= 0 && index < sysobj::bsGetSFcnParamsCount(block);
    const yxArray_tag* a = exists ? sysobj::bsGetSFcnParam(block, index) : nullptr;
    if (a == nullptr) return head + "missing";
    // The class is tested before emptiness, so empty text is reported as not numeric rather than
    // as empty.
    if (!yxIsNumeric(a) && !yxIsLogical(a)) return head + "not numeric: " + nonNumericText(a, kShown);
    const std::size_t n = yxGetNumberOfElements(a);
    if (n == 0) return head + "empty";
    const auto element = [&](std::size_t i) {
        std::string text = yx::numberText(yxGetRealElementAsDouble(a, i));
        if (!yxIsComplex(a)) return text;
        const double im = yxGetImagElementAsDouble(a, i);
        // A plus joins the parts when the sign bit of the imaginary part is clear. signbit sees
        // -0.0 as negative, which im < 0 would not.
        return text + (std::signbit(im) ? "" : "+") + yx::numberText(im) + "i";
    };
    // The sparse mark goes before a single value as well as before a list.
    const std::string shown = yxIsSparse(a) ? head + "sparse " : head;
    if (n == 1) return shown + element(0);
    std::string text = "[";
    // Elements are taken by linear index, so the shape of a matrix does not show. Ten elements
    // give the first eight, then " ... (10 elements)" inside the brackets.
    for (std::size_t i = 0; i < n && i < kShown; ++i) text += (i ? " " : "") + element(i);
    if (n > kShown) text += " ... (" + std::to_string(n) + " elements)";
    return shown + text + "]";
}

}  // namespace VELSimCommon
