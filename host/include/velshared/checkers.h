// Parameter checkers: rules on a dialog parameter, each rule with its own
// "set" flag; only set rules are checked. Evaluation order (first failure
// decides): value class, complexity, dimensions, size, value rule, relation.
//
// Codes (all constraints apply element-wise; NaN fails every set rule):
//   valueClass     6 numeric of class double; 1 and 3 any numeric class or logical
//   complexityRule 1 real (not complex)
//   dimsRule       1 scalar; 2 non-empty vector (a scalar passes); 3 non-empty row
//                  vector; 4 vector of at least two elements; 5 non-empty 2-D table
//   sizeRule       kind 1 element count; mode 1 equal to, 3 greater than the value
//   valueRule      1 and 5 integer-valued; 2 finite; 3 each 0 or 1;
//                  4 integer power of two (2^j, j >= 0); all require finite values
//   relation       2 even integer; 5 > bound; 7 >= bound; 9 within
//                  [lowerBound, upperBound]; every relation requires finite values
// A bound is read from its double form when that form is set, else from its
// int form. Without a dimensions rule an empty array passes.
#pragma once

#include <string>

#include "velshared/params.h"

namespace VELSimCommon {

// 0: a failing check reports velshared::system::paramCheckFailed; 1: silent,
// except a failure of the class, reported in both modes as the block's one
// error (dspParamClassFits): a value that holds no numbers (text, a struct, a
// cell array) where any rule is set, and a numeric value of another class
// where the checker asks for double (valueClass 6; the host hands blocks
// numbers as double, so only a block called outside it meets one). The
// caller's own message would state a rule the value was never read against.
enum paramErrorMode : int { PARAM_ERROR_REPORT = 0, PARAM_ERROR_SILENT = 1 };

class dspParamCheckerBase {
public:
    dspParamCheckerBase() = default;
    virtual ~dspParamCheckerBase();
    dspParamCheckerBase(const dspParamCheckerBase&) = default;
    dspParamCheckerBase& operator=(const dspParamCheckerBase&) = default;

    // Rules, in declared order, each followed by its set flag.
    int dimsRule = 0;
    bool dimsRuleIsSet = false;
    int sizeRuleKind = 0;
    int sizeRuleMode = 0;
    int sizeRuleValue = 0;
    bool sizeRuleIsSet = false;
    int complexityRule = 0;
    bool complexityRuleIsSet = false;
    int valueClass = 0;
    bool valueClassIsSet = false;
    int valueRule = 0;
    bool valueRuleIsSet = false;
    int relation = 0;
    bool relationIsSet = false;
    int boundKind = 0;  // 0: the bounds are absolute values (the only kind)
    bool boundSet = false;
    int bound = 0;
    bool boundIsSet = false;
    int lowerBound = 0;
    bool lowerBoundIsSet = false;
    int upperBound = 0;
    bool upperBoundIsSet = false;
    double boundDouble = 0.0;
    bool boundDoubleIsSet = false;
    double lowerBoundDouble = 0.0;
    bool lowerBoundDoubleIsSet = false;
    double upperBoundDouble = 0.0;
    bool upperBoundDoubleIsSet = false;

    // Setters that raise the flag with the value.
    void setDimsRule(int code);
    void setSizeRule(int kind, int mode, int value);
    void setComplexityRule(int code);
    void setValueClass(int code);
    void setValueRule(int code);
    void clearValueRule();
    void setRelation(int code);             // also boundKind 0 and boundSet true
    void setBound(int value);               // int and double forms
    void setBoundDouble(double value);      // double form only
    void setBounds(int lower, int upper);   // int and double forms of both ends
    void setBoundsDouble(double lower, double upper);

    // Evaluates every set rule on the view; always silent.
    bool check(const dspParam& param) const;
    // What the first failing rule requires ("a scalar", "greater than 0" ...),
    // or "" when every set rule passes.
    std::string firstFailingRule(const dspParam& param) const;
    std::string firstFailingRule(const yxArray_tag* array) const;
};

// Sets valueClass to cls and raises its flag.
void setValueClassCheck(dspParamCheckerBase& checker, int cls);

class dspParamCheckerID : public dspParamCheckerBase {
public:
    explicit dspParamCheckerID(ProductPrefix prefix);
    ~dspParamCheckerID() override;

    ProductPrefix prefix() const { return prefix_; }

    // Evaluates every set rule on dialog parameter idx. With mode 0 a failure
    // is reported as velshared::system::paramCheckFailed naming the field by
    // the fragment's text. condition is ignored.
    bool check(SysObjAdaptorSFun* block, int idx, const resource_core::BaseMsgID& fragment, paramErrorMode mode,
               int condition) const;
    bool check(SysObjAdaptorSFun* block, int idx, const resource_core::BaseMsgID& fragment, int mode,
               int condition) const;
    // The same naming the field by the block's own name for it, for a field
    // whose fragment names only a position ("The second input") or another
    // block's name for it.
    bool check(SysObjAdaptorSFun* block, int idx, const std::string& name, paramErrorMode mode, int condition) const;
    using dspParamCheckerBase::check;

private:
    ProductPrefix prefix_;
};

// Real integer-valued scalar in [lo, hi].
dspParamCheckerID dspGetWordLengthChecker(ProductPrefix prefix, int lo, int hi);
// Real integer-valued scalar of any sign.
dspParamCheckerID dspGetFracLengthChecker(ProductPrefix prefix);
// Real integer-valued scalar.
dspParamCheckerID dspGetIntegerValuedScalarChecker(ProductPrefix prefix);

}  // namespace VELSimCommon
