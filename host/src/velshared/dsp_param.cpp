// dspParam: a live view of one dialog parameter.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "callbackbridge/bs.h"
#include "internal.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "messages/velshared_system.h"
#include "velshared/errors.h"
#include "velshared/params.h"
#include "velshared/wordlength.h"

namespace VELSimCommon {
namespace {
// Gives access to one dialog parameter by its index and composes the field name that messages show
// for it. The constructors build that name and call open, which notes it with the host and sets
// valid_ from the class check. The accessors reach the value through array(), which fetches it
// from the host again on each call, so no array pointer is kept in between. While valid_ is false
// array() gives null, and the size, element and flag accessors fall back to neutral answers. Sizes
// beyond the range of int are capped at INT_MAX.
int saturate(std::size_t n) { return n > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n); }

// "The first input" ... "The ninth input": fragments that name a position
// only, which means a different parameter in each block that uses it; and
// the placeholders "Parameter", "Parameter name", which name none.
bool namesNoParameter(const resource_core::BaseMsgID& fragment) {
    namespace f = dspshared::systemmessagefragment;
    // Built once, on first use. Identifiers are compared rather than texts, so the wording of a
    // fragment does not matter.
    static const std::array<std::string, 11> nameless = {
        f::mapBlkTheFirstInput().identifier(),   f::mapBlkTheSecondInput().identifier(),
        f::mapBlkTheThirdInput().identifier(),   f::mapBlkTheFourthInput().identifier(),
        f::mapBlkTheFifthInput().identifier(),   f::mapBlkTheSixthInput().identifier(),
        f::mapBlkTheSeventhInput().identifier(), f::mapBlkTheEighthInput().identifier(),
        f::mapBlkTheNinthInput().identifier(),   f::mapBlkDummyParameter().identifier(),
        f::mapBlkDummyParameterName().identifier()};
    return std::find(nameless.begin(), nameless.end(), fragment.identifier()) != nameless.end();
}
}  // namespace

std::string dspParamField(int index, const std::string& name) {
    // Index 3 with the name "Gain" gives "Parameter 3 (Gain)"; an empty name leaves "Parameter 3".
    const std::string number = "Parameter " + std::to_string(index);
    return name.empty() ? number : number + " (" + name + ")";
}

std::string dspParamField(int index, const resource_core::BaseMsgID& fragment) {
    return dspParamField(index, namesNoParameter(fragment) ? std::string() : fragment.text());
}

dspParam::dspParam(SysObjAdaptorSFun* block, ProductPrefix prefix, int index, const resource_core::BaseMsgID& fragment)
    : block_(block), prefix_(prefix), index_(index), fieldName_(dspParamField(index, fragment)) {
    open(block);
}

// Takes no product prefix and stores ProductPrefix::comm; a null name is read as an empty one.
dspParam::dspParam(SysObjAdaptorSFun* block, int index, const char* name)
    : block_(block), prefix_(ProductPrefix::comm), index_(index), fieldName_(dspParamField(index, name ? name : "")) {
    open(block);
}

dspParam::~dspParam() = default;

void dspParam::open(SysObjAdaptorSFun* block) {
    if (!block) return;
    // The name goes to the host first, because the fetch and the class check that follow can
    // already report an error.
    sysobj::host::noteParamField(block, index_, fieldName_);
    const yxArray_tag* a = sysobj::bsGetSFcnParam(block, index_);  // the host reports a bad index
    if (!a) return;
    valid_ = dspParamClassFits(block, index_, fieldName_);
}

const yxArray_tag* dspParam::array() const { return valid_ ? sysobj::bsGetSFcnParam(block_, index_) : nullptr; }

int dspParam::getNumberOfElements() const {
    const yxArray_tag* a = array();
    return a ? saturate(yxGetNumberOfElements(a)) : 0;
}

int dspParam::getNumberOfRows() const {
    const yxArray_tag* a = array();
    return a ? saturate(yxGetM(a)) : 0;
}

int dspParam::getNumberOfColumns() const {
    const yxArray_tag* a = array();
    // The zero-row test also guards the division below. Columns are elements over rows, so a
    // 2-by-3-by-4 array counts 24 / 2 = 12 columns, with the later dimensions folded in.
    if (!a || yxGetM(a) == 0) return 0;
    return saturate(yxGetNumberOfElements(a) / yxGetM(a));
}

int dspParam::getNumberOfDimensions() const {
    const yxArray_tag* a = array();
    // The fallback of 2 matches the smallest count effectiveDims gives.
    return a ? saturate(detail::effectiveDims(a)) : 2;
}

double dspParam::getRealValueAsDouble(int i) const {
    const yxArray_tag* a = array();
    // A negative index has to be stopped before the cast, which would turn it into a huge one.
    return a && i >= 0 ? yxGetRealElementAsDouble(a, static_cast<std::size_t>(i)) : 0.0;
}

double dspParam::getImagValueAsDouble(int i) const {
    const yxArray_tag* a = array();
    return a && i >= 0 ? yxGetImagElementAsDouble(a, static_cast<std::size_t>(i)) : 0.0;
}

bool dspParam::isComplex() const {
    const yxArray_tag* a = array();
    return a && yxIsComplex(a);
}

bool dspParam::isEmpty() const {
    const yxArray_tag* a = array();
    return !a || yxIsEmpty(a);
}

// An unusable parameter counts 0 elements and is therefore not scalar.
bool dspParam::isScalar() const { return getNumberOfElements() == 1; }

bool dspParam::isFiniteValued() const { return detail::scanValues(array()).allFinite; }

int dspParam::getBestPrecisionFracLength(int wordLength, bool isSigned) const {
    // The component of largest magnitude goes in with its sign: for the values -4 and 3 the length
    // is computed from -4.
    return dspComputeBestPrecFracLength(detail::scanValues(array()).largest, wordLength, isSigned ? 1 : 0);
}

}  // namespace VELSimCommon
