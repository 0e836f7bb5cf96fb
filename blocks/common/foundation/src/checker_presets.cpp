/*
 * Builds parameter checkers in layers: a preset takes a more general one, adds or replaces a
 * setting, and returns the result by value. initRealParamChecker is the root; on it come a
 * dimension rule, a bound against 0 and, last, the integer rule. A change to one preset therefore
 * reaches the presets built on it. No check runs here: the caller runs the returned checker and
 * may adjust it first.
 */
#include "foundation/checker_presets.h"

using VELSimCommon::dspParamCheckerID;
using VELSimCommon::ProductPrefix;

namespace {

// Sets relation and bound together, so that a preset cannot have one without the other. The
// positive presets pass relation 5 and the non-negative ones 7; the bound is 0 for both.
void setZeroBound(dspParamCheckerID& checker, int relation) {
    checker.setRelation(relation);  // bound kind 0, bound set
    checker.setBound(0);            // int 0 and double 0.0
}

}  // namespace

// Leaves the dimension rule and the bound unset, so a derived preset has to add those it needs.
dspParamCheckerID initRealParamChecker(ProductPrefix prefix) {
    dspParamCheckerID checker(prefix);
    checker.setComplexityRule(1);
    checker.setValueClass(6);
    checker.setValueRule(2);  // finite: Inf fails as NaN does
    return checker;
}

dspParamCheckerID initRealScalarChecker(ProductPrefix prefix) {
    dspParamCheckerID checker = initRealParamChecker(prefix);
    checker.setDimsRule(1);
    return checker;
}

dspParamCheckerID initPositiveRealScalarChecker(ProductPrefix prefix) {
    dspParamCheckerID checker = initRealScalarChecker(prefix);
    setZeroBound(checker, 5);
    return checker;
}

dspParamCheckerID initNonNegativeRealScalarChecker(ProductPrefix prefix) {
    dspParamCheckerID checker = initRealScalarChecker(prefix);
    setZeroBound(checker, 7);
    return checker;
}

// Sets value rule 2 itself, so this preset keeps it even if a preset it builds on changes its
// rule.
dspParamCheckerID initPositiveRule2ScalarChecker(ProductPrefix prefix) {
    dspParamCheckerID checker = initPositiveRealScalarChecker(prefix);
    checker.setValueRule(2);
    return checker;
}

// Value rule 1 has to be set after the base preset is built, because initRealParamChecker has
// already set rule 2.
dspParamCheckerID initIntegerScalarChecker(ProductPrefix prefix) {
    dspParamCheckerID checker = initRealScalarChecker(prefix);
    checker.setValueRule(1);
    return checker;
}

dspParamCheckerID initPositiveIntegerScalarChecker(ProductPrefix prefix) {
    dspParamCheckerID checker = initPositiveRealScalarChecker(prefix);
    checker.setValueRule(1);
    return checker;
}

dspParamCheckerID initRealVectorChecker(ProductPrefix prefix) {
    dspParamCheckerID checker = initRealParamChecker(prefix);
    checker.setDimsRule(2);
    return checker;
}

dspParamCheckerID initPositiveRealVectorChecker(ProductPrefix prefix) {
    dspParamCheckerID checker = initRealVectorChecker(prefix);
    setZeroBound(checker, 5);
    return checker;
}

dspParamCheckerID initNonNegativeRealVectorChecker(ProductPrefix prefix) {
    dspParamCheckerID checker = initRealVectorChecker(prefix);
    setZeroBound(checker, 7);
    return checker;
}

dspParamCheckerID initNonNegativeIntegerVectorChecker(ProductPrefix prefix) {
    dspParamCheckerID checker = initNonNegativeRealVectorChecker(prefix);
    checker.setValueRule(1);
    return checker;
}

dspParamCheckerID initIntegerVectorChecker(ProductPrefix prefix) {
    dspParamCheckerID checker = initRealVectorChecker(prefix);
    checker.setValueRule(1);
    return checker;
}

dspParamCheckerID initRealDims4Checker(ProductPrefix prefix) {
    dspParamCheckerID checker = initRealParamChecker(prefix);
    checker.setDimsRule(4);
    return checker;
}

dspParamCheckerID initNonNegativeRealDims4Checker(ProductPrefix prefix) {
    dspParamCheckerID checker = initRealDims4Checker(prefix);
    setZeroBound(checker, 7);
    return checker;
}

dspParamCheckerID initRealDims5Checker(ProductPrefix prefix) {
    dspParamCheckerID checker = initRealParamChecker(prefix);
    checker.setDimsRule(5);
    return checker;
}

dspParamCheckerID initNonNegativeRealDims5Checker(ProductPrefix prefix) {
    dspParamCheckerID checker = initRealDims5Checker(prefix);
    setZeroBound(checker, 7);
    return checker;
}

// Layers in order: real parameter, dimension rule 5, relation 7 against 0, then value rule 1 in
// place of 2.
dspParamCheckerID initNonNegativeIntegerDims5Checker(ProductPrefix prefix) {
    dspParamCheckerID checker = initNonNegativeRealDims5Checker(prefix);
    checker.setValueRule(1);
    return checker;
}
