// The parameter checkers: one meaning for every rule code.
#include <cassert>
#include <cstdio>

#include "callbackbridge/bs.h"
#include "internal.h"
#include "messages/velshared_system.h"
#include "velshared/checkers.h"
#include "velshared/errors.h"
#include "velshared/params.h"

namespace VELSimCommon {
namespace {

// Seventeen significant digits identify a double exactly, so 8 prints as "8" but 0.1 as
// "0.10000000000000001". The longest result, such as -1.7976931348623157e+308, has 24 characters
// and fits the buffer.
std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

const char* kNoNaN = "free of NaN values";

// Shape tests on a numeric array.
bool shapePasses(int code, const yxArray_tag* a) {
    // An unknown code stops at the assert in debug builds and counts as a failure where asserts
    // are disabled.
    const std::size_t n = yxGetNumberOfElements(a);
    const bool twoD = detail::effectiveDims(a) == 2;
    const std::size_t rows = yxGetM(a), cols = yxGetN(a);
    switch (code) {
        case 1: return n == 1;
        // A 1x1 array passes as a vector here and under rule 3; rule 4 asks for two elements and
        // so refuses it.
        case 2: return n >= 1 && twoD && (rows == 1 || cols == 1);
        case 3: return n >= 1 && twoD && rows == 1;
        case 4: return n >= 2 && twoD && (rows == 1 || cols == 1);
        case 5: return n >= 1 && twoD;
        default: assert(!"unknown dimensions rule"); return false;
    }
}

// The codes must stay in step with shapePasses, since firstFailingRule returns this text when that
// test fails.
const char* shapeText(int code) {
    switch (code) {
        case 1: return "a scalar";
        case 2: return "a non-empty vector";
        case 3: return "a non-empty row vector";
        case 4: return "a vector of at least two elements";
        case 5: return "a non-empty two-dimensional array";
        default: return "of a known shape";
    }
}

}  // namespace

dspParamCheckerBase::~dspParamCheckerBase() = default;

// Like the other setters, this stores the code together with a flag. firstFailingRule looks at the
// flag first, so a rule that was not set is skipped whatever its code holds.
void dspParamCheckerBase::setDimsRule(int code) {
    dimsRule = code;
    dimsRuleIsSet = true;
}
void dspParamCheckerBase::setSizeRule(int kind, int mode, int value) {
    sizeRuleKind = kind;
    sizeRuleMode = mode;
    sizeRuleValue = value;
    sizeRuleIsSet = true;
}
void dspParamCheckerBase::setComplexityRule(int code) {
    complexityRule = code;
    complexityRuleIsSet = true;
}
void dspParamCheckerBase::setValueClass(int code) {
    valueClass = code;
    valueClassIsSet = true;
}
void dspParamCheckerBase::setValueRule(int code) {
    valueRule = code;
    valueRuleIsSet = true;
}
// Dropping the flag is what turns the rule off; the other rules stay in force.
void dspParamCheckerBase::clearValueRule() {
    valueRule = 0;
    valueRuleIsSet = false;
}
// The limits come from setBound or setBounds, which may be called before or after this.
void dspParamCheckerBase::setRelation(int code) {
    relation = code;
    relationIsSet = true;
    boundKind = 0;
    boundSet = true;
}
// The double copy is needed because firstFailingRule prefers boundDouble once it is set. Without
// it, an earlier setBoundDouble would override this value.
void dspParamCheckerBase::setBound(int value) {
    bound = value;
    boundIsSet = true;
    setBoundDouble(value);
}
void dspParamCheckerBase::setBoundDouble(double value) {
    boundDouble = value;
    boundDoubleIsSet = true;
}
// Both forms are stored for the same reason as in setBound: the relation test reads the double
// limits first.
void dspParamCheckerBase::setBounds(int lower, int upper) {
    lowerBound = lower;
    lowerBoundIsSet = true;
    upperBound = upper;
    upperBoundIsSet = true;
    setBoundsDouble(lower, upper);
}
void dspParamCheckerBase::setBoundsDouble(double lower, double upper) {
    lowerBoundDouble = lower;
    lowerBoundDoubleIsSet = true;
    upperBoundDouble = upper;
    upperBoundDoubleIsSet = true;
}

std::string dspParamCheckerBase::firstFailingRule(const dspParam& param) const {
    return firstFailingRule(param.array());
}

// Tests the rules in a fixed order (class, complexity, shape, size, value, relation) and returns
// the text of the first that fails, or "" when all pass. The array is scanned once and the later
// tests reuse that result, so the order decides which message a value with several faults gets.
std::string dspParamCheckerBase::firstFailingRule(const yxArray_tag* a) const {
    const detail::ValueScan s = detail::scanValues(a);
    if (!s.numeric) {
        // A value that is not numeric passes only if no rule at all is set.
        if (valueClassIsSet || complexityRuleIsSet || dimsRuleIsSet || sizeRuleIsSet || valueRuleIsSet ||
            relationIsSet)
            return "numeric or logical";
        return "";
    }
    if (valueClassIsSet) {
        switch (valueClass) {
            case 6:
                if (!yxIsDouble(a)) return "numeric of class double";
                break;
            case 1:
            case 3: break;  // any numeric class or logical
            default: assert(!"unknown value class"); return "of a known value class";
        }
        // The NaN test follows the rule's own test here and in the next three blocks. Under the
        // scalar rule alone, a 1x3 array holding a NaN is therefore refused as not "a scalar",
        // while a lone NaN gets the NaN text.
        if (s.hasNaN) return kNoNaN;
    }
    if (complexityRuleIsSet) {
        if (complexityRule != 1) {
            assert(!"unknown complexity rule");
            return "of a known complexity";
        }
        if (yxIsComplex(a)) return "real";
        if (s.hasNaN) return kNoNaN;
    }
    if (dimsRuleIsSet) {
        if (!shapePasses(dimsRule, a)) return shapeText(dimsRule);
        if (s.hasNaN) return kNoNaN;
    }
    if (sizeRuleIsSet) {
        const std::size_t n = yxGetNumberOfElements(a);
        // Signed and wider than the stored int, so a negative limit compares correctly with the
        // element count.
        const long long want = sizeRuleValue;
        if (sizeRuleKind != 1 || (sizeRuleMode != 1 && sizeRuleMode != 3)) {
            assert(!"unknown size rule");
            return "of a known size";
        }
        // Mode 1 wants the exact count and mode 3 strictly more: with a limit of 4, five elements
        // pass mode 3 and four do not.
        if (sizeRuleMode == 1 && static_cast<long long>(n) != want)
            return "made of exactly " + std::to_string(want) + " elements";
        if (sizeRuleMode == 3 && static_cast<long long>(n) <= want)
            return "made of more than " + std::to_string(want) + " elements";
        if (s.hasNaN) return kNoNaN;
    }
    if (valueRuleIsSet) {
        // Here NaN comes first, so it gets its own text and not "finite" or "finite and
        // integer-valued".
        if (s.hasNaN) return kNoNaN;
        switch (valueRule) {
            case 1:
            case 5:
                if (!s.allInteger) return "finite and integer-valued";
                break;
            case 2:
                if (!s.allFinite) return "finite";
                break;
            case 3:
                if (!s.allBinary) return "made of 0s and 1s";
                break;
            case 4:
                if (!s.allPowerOfTwo) return "an integer power of two";
                break;
            default: assert(!"unknown value rule"); return "of a known value rule";
        }
    }
    if (relationIsSet) {
        if (s.hasNaN) return kNoNaN;
        // Infinities are refused before any limit is looked at, so even "greater than" accepts
        // finite values only.
        if (!s.allFinite) return "finite";
        if (s.anyImaginary) return "real";
        // The integer limits serve only when no double was stored.
        const double b = boundDoubleIsSet ? boundDouble : bound;
        const double lo = lowerBoundDoubleIsSet ? lowerBoundDouble : lowerBound;
        const double hi = upperBoundDoubleIsSet ? upperBoundDouble : upperBound;
        switch (relation) {
            case 2:
                if (!s.allEven) return "made of even integers";
                break;
            case 5:
                // The smallest element stands for the whole array: [3 5 9] passes a limit of 2
                // because 3 does, and fails a limit of 3.
                if (!(s.minReal > b)) return "greater than " + number(b);
                break;
            case 7:
                if (!(s.minReal >= b)) return "greater than or equal to " + number(b);
                break;
            case 9:
                // Both ends are included, so with limits 2 and 128 the values 2 and 128 pass.
                if (!(s.minReal >= lo && s.maxReal <= hi)) return "between " + number(lo) + " and " + number(hi);
                break;
            default: assert(!"unknown relation"); return "in a known relation";
        }
    }
    return "";
}

bool dspParamCheckerBase::check(const dspParam& param) const {
    // Validity is tested first, so an invalid parameter is refused without its array being read.
    return param.isValid() && firstFailingRule(param).empty();
}

void setValueClassCheck(dspParamCheckerBase& checker, int cls) { checker.setValueClass(cls); }

dspParamCheckerID::dspParamCheckerID(ProductPrefix prefix) : prefix_(prefix) {}

dspParamCheckerID::~dspParamCheckerID() = default;

namespace {

// The failing rule of dialog parameter idx, "" when every rule passes. The
// array is read directly: in silent mode nothing may be reported.
std::string failingRule(const dspParamCheckerBase& checker, SysObjAdaptorSFun* block, int idx) {
    // A null block, an index out of range and a null array all end as the failing rule "present",
    // so the getter is not called with a bad index.
    const bool present = block && idx >= 0 && idx < sysobj::bsGetSFcnParamsCount(block);
    const yxArray_tag* a = present ? sysobj::bsGetSFcnParam(block, idx) : nullptr;
    return a ? checker.firstFailingRule(a) : std::string("present");
}

// A numeric value of another class than double where the checker asks for
// double (int8(40), single(2)). The host hands a block numbers of every
// numeric class as double, so only a block called outside the host meets one.
bool classRuleFails(const dspParamCheckerBase& checker, const yxArray_tag* a) {
    return a && (yxIsNumeric(a) || yxIsLogical(a)) && checker.valueClassIsSet && checker.valueClass == 6 &&
           !yxIsDouble(a);
}

// A failure is reported in mode 0. A failure of the class (a value that
// holds no numbers, or one of another class where the checker asks for
// double) is reported in either mode, as the block's one error: no block's
// own message speaks of the class, and the message a block raises after a
// silent check would state a rule the value was never read against.
bool reportFailure(const dspParamCheckerBase& checker, SysObjAdaptorSFun* block, int idx, const std::string& field,
                   const std::string& failing, paramErrorMode mode) {
    // The order matters: the two class failures are handled before the mode is considered, because
    // they are reported even in silent mode. Whatever remains follows the mode.
    if (failing.empty()) return true;
    const bool present = block && idx >= 0 && idx < sysobj::bsGetSFcnParamsCount(block);
    const yxArray_tag* a = present ? sysobj::bsGetSFcnParam(block, idx) : nullptr;
    const bool silent = mode != PARAM_ERROR_REPORT;
    // Here the answer of classFits becomes the result of the check.
    if (a && !yxIsNumeric(a) && !yxIsLogical(a)) return detail::classFits(block, idx, field, false, silent);
    // The class rule is the first one tested on a numeric array, so failing already holds the
    // class text when this branch is taken.
    if (classRuleFails(checker, a)) {
        detail::refuseForClass(block, idx, field, failing, silent);
        return false;
    }
    // In silent mode the caller learns of the failure only from the false result and has to raise
    // its own error.
    if (mode == PARAM_ERROR_REPORT) {
        dspError(block, velshared::system::paramCheckFailed(field, failing), dspParamValueText(block, idx));
    }
    return false;
}

}  // namespace

// The field name is noted on the block before the rules run, in both modes and whether or not the
// value passes. condition has no effect on the result.
bool dspParamCheckerID::check(SysObjAdaptorSFun* block, int idx, const resource_core::BaseMsgID& fragment,
                              paramErrorMode mode, int condition) const {
    const std::string field = dspParamField(idx, fragment);
    sysobj::host::noteParamField(block, idx, field);
    return reportFailure(*this, block, idx, field, failingRule(*this, block, idx), mode);
}

// Same steps as the overload above, with the field built from a plain name and not from a message
// fragment.
bool dspParamCheckerID::check(SysObjAdaptorSFun* block, int idx, const std::string& name, paramErrorMode mode,
                              int /*condition*/) const {
    const std::string field = dspParamField(idx, name);
    sysobj::host::noteParamField(block, idx, field);
    return reportFailure(*this, block, idx, field, failingRule(*this, block, idx), mode);
}

bool dspParamCheckerID::check(SysObjAdaptorSFun* block, int idx, const resource_core::BaseMsgID& fragment, int mode,
                              int condition) const {
    // Only 0 reports; any other integer, negative ones included, means silent.
    return check(block, idx, fragment, mode == 0 ? PARAM_ERROR_REPORT : PARAM_ERROR_SILENT, condition);
}

// Adds an inclusive range to the integer scalar rules. With limits 2 and 128, 16 passes and 1
// fails with "between 2 and 128", while 16.5 already stops at the integer rule, which is tested
// before the relation.
dspParamCheckerID dspGetWordLengthChecker(ProductPrefix prefix, int lo, int hi) {
    dspParamCheckerID c = dspGetIntegerValuedScalarChecker(prefix);
    c.setRelation(9);
    c.setBounds(lo, hi);
    // Relation 9 reads only the lower and upper limits, so this bound does not influence the
    // check.
    c.bound = 0;
    c.boundIsSet = true;
    return c;
}

// No range is set, so negative fraction lengths and ones larger than the word length pass.
dspParamCheckerID dspGetFracLengthChecker(ProductPrefix prefix) { return dspGetIntegerValuedScalarChecker(prefix); }

// Complexity is tested before shape, so a complex vector is refused as not "real" and not for its
// size. No value class is set, so an int8 or single scalar is accepted as well as a double.
dspParamCheckerID dspGetIntegerValuedScalarChecker(ProductPrefix prefix) {
    dspParamCheckerID c(prefix);
    c.setComplexityRule(1);
    c.setDimsRule(1);
    c.setValueRule(1);
    return c;
}

}  // namespace VELSimCommon
