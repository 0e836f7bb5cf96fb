// The seventeen checker presets: the rules each sets, and what they then accept.
// Every preset takes finite values only (value rule 2, or rule 1 for the
// integer ones).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/checker_presets.h"
#include "libyx/literal.h"
#include "libyx/yx.h"

namespace {

using VELSimCommon::dspParamCheckerID;
using VELSimCommon::ProductPrefix;
using Preset = std::function<dspParamCheckerID(ProductPrefix)>;

// The three numbers serve twice: as the rule value expected and, by being zero or not, as the
// state expected of its flag.
struct PresetCase {
    const char* name;
    Preset preset;
    int dimsRule;      // 0: not set
    int valueRule;     // 0: not set
    int relation;      // 0: not set
};

// The acceptance cases further down show what the numbers mean in practice. Relation 5 refuses 0
// and relation 7 lets it through. Value rule 1 refuses fractions, rule 2 only non-finite values.
// Dimension rule 1 wants a scalar, 2 a vector, 4 takes a two-element row but no scalar, and 5
// takes a matrix; the empty array fails rules 2, 4 and 5.
const PresetCase kPresets[] = {
    {"initRealParamChecker", initRealParamChecker, 0, 2, 0},
    {"initRealScalarChecker", initRealScalarChecker, 1, 2, 0},
    {"initPositiveRealScalarChecker", initPositiveRealScalarChecker, 1, 2, 5},
    {"initNonNegativeRealScalarChecker", initNonNegativeRealScalarChecker, 1, 2, 7},
    {"initPositiveRule2ScalarChecker", initPositiveRule2ScalarChecker, 1, 2, 5},
    {"initIntegerScalarChecker", initIntegerScalarChecker, 1, 1, 0},
    {"initPositiveIntegerScalarChecker", initPositiveIntegerScalarChecker, 1, 1, 5},
    {"initRealVectorChecker", initRealVectorChecker, 2, 2, 0},
    {"initPositiveRealVectorChecker", initPositiveRealVectorChecker, 2, 2, 5},
    {"initNonNegativeRealVectorChecker", initNonNegativeRealVectorChecker, 2, 2, 7},
    {"initNonNegativeIntegerVectorChecker", initNonNegativeIntegerVectorChecker, 2, 1, 7},
    {"initIntegerVectorChecker", initIntegerVectorChecker, 2, 1, 0},
    {"initRealDims4Checker", initRealDims4Checker, 4, 2, 0},
    {"initNonNegativeRealDims4Checker", initNonNegativeRealDims4Checker, 4, 2, 7},
    {"initRealDims5Checker", initRealDims5Checker, 5, 2, 0},
    {"initNonNegativeRealDims5Checker", initNonNegativeRealDims5Checker, 5, 2, 7},
    {"initNonNegativeIntegerDims5Checker", initNonNegativeIntegerDims5Checker, 5, 1, 7},
};

TEST(CheckerPresets, EachSetsItsRulesWithTheirFlags) {
    for (const PresetCase& c : kPresets) {
        SCOPED_TRACE(c.name);
        // The prefix is handed in by the caller and must come back unchanged in the checker.
        const dspParamCheckerID k = c.preset(ProductPrefix::comm);
        EXPECT_EQ(k.prefix(), ProductPrefix::comm);
        // The complexity rule and the value class are the same for every row, so they are checked
        // here as constants and have no column in the table.
        EXPECT_TRUE(k.complexityRuleIsSet);
        EXPECT_EQ(k.complexityRule, 1);
        EXPECT_TRUE(k.valueClassIsSet);
        EXPECT_EQ(k.valueClass, 6);
        EXPECT_EQ(k.dimsRuleIsSet, c.dimsRule != 0);
        // An unset rule must also read 0, so a preset cannot leave a stray number behind a false
        // flag.
        EXPECT_EQ(k.dimsRule, c.dimsRule);
        EXPECT_EQ(k.valueRuleIsSet, c.valueRule != 0);
        EXPECT_EQ(k.valueRule, c.valueRule);
        EXPECT_EQ(k.relationIsSet, c.relation != 0);
        EXPECT_EQ(k.relation, c.relation);
        // No preset limits size or range. A sign requirement is expressed by the relation to a
        // bound alone, so the separate lower and upper bounds stay unset.
        EXPECT_FALSE(k.sizeRuleIsSet);
        EXPECT_FALSE(k.lowerBoundIsSet || k.upperBoundIsSet || k.lowerBoundDoubleIsSet || k.upperBoundDoubleIsSet);
        // A relation needs something to compare with: the bound is 0 and must be set both as an
        // integer and as a double. Positive thus means relation 5 to 0, and non-negative relation
        // 7 to 0.
        if (c.relation != 0) {
            EXPECT_EQ(k.boundKind, 0);
            EXPECT_TRUE(k.boundSet);
            EXPECT_TRUE(k.boundIsSet && k.boundDoubleIsSet);
            EXPECT_EQ(k.bound, 0);
            EXPECT_EQ(k.boundDouble, 0.0);
        } else {
            // Without a relation, a bound left set would have no rule to go with it, so all three
            // flags must be false.
            EXPECT_FALSE(k.boundSet || k.boundIsSet || k.boundDoubleIsSet);
        }
    }
}

// Each preset builds its checker from nothing, so a second run must match the first in rules,
// relation, bound and prefix. Values left over from an earlier call would show up here.
TEST(CheckerPresets, FreshRunsAreIdentical) {
    for (const PresetCase& c : kPresets) {
        SCOPED_TRACE(c.name);
        const dspParamCheckerID a = c.preset(ProductPrefix::comm);
        const dspParamCheckerID b = c.preset(ProductPrefix::comm);
        EXPECT_EQ(a.dimsRule, b.dimsRule);
        EXPECT_EQ(a.valueRule, b.valueRule);
        EXPECT_EQ(a.relation, b.relation);
        EXPECT_EQ(a.boundDouble, b.boundDouble);
        EXPECT_EQ(a.prefix(), b.prefix());
    }
}

// What the presets accept, through the host's checker.
struct AcceptCase {
    // The preset is stored as a callable and run afresh for each literal, so no case sees a
    // checker another case has used.
    Preset preset;
    const char* literal;
    bool accepted;
};

TEST(CheckerPresets, AcceptAndRejectThroughTheChecker) {
    // The first rows vary one thing at a time from an accepted 3: 0 breaks the relation, 2.5 the
    // integer rule, [1 2] the scalar rule, 3+1i the complexity rule and NaN the finite rule. Near
    // the end, initRealParamChecker takes [] because it sets no dimension rule, yet still refuses
    // -Inf.
    const AcceptCase cases[] = {
        {initPositiveIntegerScalarChecker, "3", true},
        {initPositiveIntegerScalarChecker, "0", false},
        {initPositiveIntegerScalarChecker, "2.5", false},
        {initPositiveIntegerScalarChecker, "[1 2]", false},
        {initPositiveIntegerScalarChecker, "3+1i", false},
        {initPositiveIntegerScalarChecker, "NaN", false},
        {initPositiveRealScalarChecker, "0.25", true},
        {initPositiveRealScalarChecker, "-0.25", false},
        {initIntegerScalarChecker, "-4", true},
        {initNonNegativeRealScalarChecker, "0", true},
        {initNonNegativeRealScalarChecker, "0.5", true},
        {initNonNegativeRealScalarChecker, "-0.5", false},
        {initNonNegativeRealScalarChecker, "[0 1]", false},
        {initNonNegativeRealScalarChecker, "1i", false},
        {initIntegerVectorChecker, "[1 0 1 1]", true},
        {initIntegerVectorChecker, "[1 0; 1 1]", false},
        {initIntegerVectorChecker, "[]", false},
        {initPositiveRule2ScalarChecker, "0.5", true},
        {initPositiveRule2ScalarChecker, "Inf", false},
        {initPositiveRule2ScalarChecker, "0", false},
        {initPositiveRealVectorChecker, "[0.5 3]", true},
        {initPositiveRealVectorChecker, "[0 3]", false},
        {initNonNegativeRealVectorChecker, "[0 0.5 3]", true},
        {initNonNegativeRealVectorChecker, "[0 -0.5 3]", false},
        {initNonNegativeRealVectorChecker, "[0 1; 2 3]", false},
        {initNonNegativeIntegerVectorChecker, "[0 2 3]", true},
        {initNonNegativeIntegerVectorChecker, "[0 -1 3]", false},
        {initNonNegativeIntegerVectorChecker, "[0 1.5]", false},
        {initRealDims4Checker, "[0.5 -2]", true},
        {initRealDims4Checker, "0.5", false},
        {initNonNegativeRealDims4Checker, "[0.5 0.75]", true},
        {initNonNegativeRealDims4Checker, "[0.5 -0.75]", false},
        {initNonNegativeRealDims4Checker, "[0.5 Inf]", false},
        {initNonNegativeRealDims4Checker, "[]", false},
        {initNonNegativeIntegerDims5Checker, "[0 1; 2 3]", true},
        {initNonNegativeIntegerDims5Checker, "[0 -1; 2 3]", false},
        {initNonNegativeIntegerDims5Checker, "[0 0.5]", false},
        {initNonNegativeRealDims5Checker, "[0 0.5]", true},
        {initNonNegativeIntegerDims5Checker, "[]", false},
        {initRealParamChecker, "[]", true},
        {initRealParamChecker, "[1 -Inf]", false},
        {initRealVectorChecker, "[0.5 Inf]", false},
        {initRealScalarChecker, "Inf", false},
    };
    for (const AcceptCase& c : cases) {
        SCOPED_TRACE(c.literal);
        // The parsed array belongs to this loop and is destroyed at its end. The check in between
        // is an EXPECT, so a failure does not skip the release.
        yxArray_tag* value = yx::parseLiteral(c.literal);
        const dspParamCheckerID k = c.preset(ProductPrefix::comm);
        // An empty result means that no rule failed. Only emptiness is compared, so the cases do
        // not fix which rule refuses a value, and reordering the rules would go unnoticed here.
        EXPECT_EQ(k.firstFailingRule(value).empty(), c.accepted);
        yxDestroyArray(value);
    }
}

}  // namespace
