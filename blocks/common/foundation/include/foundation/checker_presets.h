// Presets of the host's dialog-parameter checker. Each returns a checker for
// the given product prefix with a fixed set of rules; the caller may add or
// overwrite rules before running check.
#pragma once

#include "velshared/checkers.h"

// Real (complexity 1), numeric of class 6, finite (value rule 2). The
// presets below start from it: the integer ones replace the value rule by
// rule 1, which requires finite values too.
VELSimCommon::dspParamCheckerID initRealParamChecker(VELSimCommon::ProductPrefix prefix);
// ... and a scalar (dims 1).
VELSimCommon::dspParamCheckerID initRealScalarChecker(VELSimCommon::ProductPrefix prefix);
// ... and greater than 0 (relation 5, bound 0).
VELSimCommon::dspParamCheckerID initPositiveRealScalarChecker(VELSimCommon::ProductPrefix prefix);
// Real scalar, greater than or equal to 0 (relation 7, bound 0).
VELSimCommon::dspParamCheckerID initNonNegativeRealScalarChecker(VELSimCommon::ProductPrefix prefix);
// Positive real scalar, finite (value rule 2, set again).
VELSimCommon::dspParamCheckerID initPositiveRule2ScalarChecker(VELSimCommon::ProductPrefix prefix);
// Real scalar, integer-valued (value rule 1).
VELSimCommon::dspParamCheckerID initIntegerScalarChecker(VELSimCommon::ProductPrefix prefix);
// Positive real scalar, integer-valued.
VELSimCommon::dspParamCheckerID initPositiveIntegerScalarChecker(VELSimCommon::ProductPrefix prefix);
// Real vector (dims 2).
VELSimCommon::dspParamCheckerID initRealVectorChecker(VELSimCommon::ProductPrefix prefix);
// ... and greater than 0 (relation 5, bound 0).
VELSimCommon::dspParamCheckerID initPositiveRealVectorChecker(VELSimCommon::ProductPrefix prefix);
// Real vector, greater than or equal to 0 (relation 7, bound 0).
VELSimCommon::dspParamCheckerID initNonNegativeRealVectorChecker(VELSimCommon::ProductPrefix prefix);
// ... and integer-valued.
VELSimCommon::dspParamCheckerID initNonNegativeIntegerVectorChecker(VELSimCommon::ProductPrefix prefix);
// Real vector, integer-valued.
VELSimCommon::dspParamCheckerID initIntegerVectorChecker(VELSimCommon::ProductPrefix prefix);
// Real vector of at least two elements (dims 4).
VELSimCommon::dspParamCheckerID initRealDims4Checker(VELSimCommon::ProductPrefix prefix);
// ... and greater than or equal to 0 (relation 7, bound 0).
VELSimCommon::dspParamCheckerID initNonNegativeRealDims4Checker(VELSimCommon::ProductPrefix prefix);
// Real table of trellis shape (dims 5).
VELSimCommon::dspParamCheckerID initRealDims5Checker(VELSimCommon::ProductPrefix prefix);
// ... and greater than or equal to 0 (relation 7, bound 0).
VELSimCommon::dspParamCheckerID initNonNegativeRealDims5Checker(VELSimCommon::ProductPrefix prefix);
// ... and integer-valued.
VELSimCommon::dspParamCheckerID initNonNegativeIntegerDims5Checker(VELSimCommon::ProductPrefix prefix);
