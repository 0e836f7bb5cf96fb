// Parameter registration, popup and check-box validity, dspParam views and
// checker reports.
#include <gtest/gtest.h>

#include <cmath>

#include "callbackbridge/bs.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "messages/velshared_system.h"
#include "test_block.h"
#include "velshared/checkers.h"
#include "velshared/errors.h"
#include "velshared/params.h"

using namespace VELSimCommon;
using velshared_test::TestBlock;
namespace frag = dspshared::systemmessagefragment;

// Checks how a block's parameters are counted, validated, read and reported. Popup and check-box
// tests, dspParam views and checkers all work on the block's parameters by index from 0, and their
// refusals end up in the block's log, where the tests compare id, text, arguments and the shown
// value. A block keeps only one error record until refusalTaken() is called, so tests that provoke
// several refusals on one block call it in between or use a new block. A value of the wrong class
// is special: it is recorded even by a silent check, and a later message of the block can then
// only supply the parameter's name.
TEST(RegisterParams, CountMismatchIsAHostError) {
    TestBlock ok({"1", "2"});
    EXPECT_TRUE(registerSFunctionParams(ok, 2));
    EXPECT_EQ(sysobj::bsGetNumSFcnParams(ok), 2);
    EXPECT_EQ(sysobj::bsGetErrorStatus(ok), nullptr);

    TestBlock bad({"1"});
    EXPECT_FALSE(registerSFunctionParams(bad, 3));
    ASSERT_EQ(bad.log().size(), 1u);
    EXPECT_EQ(bad.log()[0].message.id, "host:system:paramCountMismatch");
    EXPECT_EQ(bad.log()[0].message.args, (std::vector<std::string>{"3", "1"}));
    EXPECT_NE(sysobj::bsGetErrorStatus(bad), nullptr);
}

// A popup value must be a real, finite, integer-valued scalar within its limits, both included; a
// check box takes 0 or 1. The class hardly matters: true and int8(2) count as numbers, but the
// text '1' is refused although it looks like one.
TEST(PopupAndCheckbox, ValidityRules) {
    struct Row {
        const char* value;
        int lo, hi;
        bool popup;
        bool checkbox;
    } rows[] = {
        {"1", 1, 3, true, true},      {"3", 1, 3, true, false},    {"0", 1, 3, false, true},
        {"4", 1, 3, false, false},    {"-2", -2, 5, true, false},  {"2.5", 1, 3, false, false},
        {"NaN", 1, 3, false, false},  {"Inf", 1, 3, false, false}, {"[]", 1, 3, false, false},
        {"[1 2]", 1, 3, false, false}, {"1+1i", 1, 3, false, false}, {"true", 1, 3, true, true},
        {"int8(2)", 1, 3, true, false}, {"'1'", 1, 3, false, false},
    };
    for (const Row& r : rows) {
        // The popup and the check box get separate blocks, because a refusal by the first would
        // keep the second's error out of the log.
        TestBlock b({r.value});
        EXPECT_EQ(dspIsPopupParamValid(b, 0, r.lo, r.hi), r.popup) << r.value;
        // An accepted value must also leave no record, so the id is empty exactly when the popup
        // is valid.
        EXPECT_EQ(b.lastId().empty(), r.popup) << r.value;
        if (!r.popup) {
            EXPECT_EQ(b.lastId(), "velshared:system:popupParamInvalid");
        }
        TestBlock c({r.value});
        EXPECT_EQ(dspIsCheckboxParamValid(c, 0), r.checkbox) << r.value;
        if (!r.checkbox) {
            EXPECT_EQ(c.lastId(), "velshared:system:checkboxParamInvalid");
        }
    }
    TestBlock none;
    EXPECT_FALSE(dspIsPopupParamValid(none, 0, 1, 2));  // missing parameter: refused, no crash
}

// The reports number the parameter as the block pages do, from 0, name it
// when the block gives a name, and show the refused value beside the text.
TEST(PopupAndCheckbox, ReportsNameTheParameterAndItsValue) {
    // Parameter 4 is the value 7, parameter 5 is a vector, and index 9 lies beyond the six given.
    TestBlock b({"1", "1", "1", "1", "7", "[1 2]"});
    EXPECT_FALSE(dspIsPopupParamValid(b, 4, 1, 2, "Operation mode"));
    // Without this call after each refusal the next report would be dropped, and the log would not
    // reach four records.
    b.refusalTaken();
    EXPECT_FALSE(dspIsCheckboxParamValid(b, 4, "Reset input"));
    b.refusalTaken();
    // No name is given, so the report shows the bare number without parentheses.
    EXPECT_FALSE(dspIsPopupParamValid(b, 5, 1, 2));
    b.refusalTaken();
    EXPECT_FALSE(dspIsCheckboxParamValid(b, 9, "Erasure input"));
    const struct {
        const char* text;
        const char* detail;
    } expected[] = {
        {"Parameter 4 (Operation mode) must be one of its choices: an integer from 1 to 2.", "parameter 4 is 7"},
        {"Parameter 4 (Reset input) is a check box: it must be 0 or 1.", "parameter 4 is 7"},
        {"Parameter 5 must be one of its choices: an integer from 1 to 2.", "parameter 5 is [1 2]"},
        {"Parameter 9 (Erasure input) is a check box: it must be 0 or 1.", "parameter 9 is missing"},
    };
    // This has to stop the test on a mismatch, because the loop below indexes the log by the
    // expected count.
    ASSERT_EQ(b.log().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(b.log()[i].message.text, expected[i].text);
        EXPECT_EQ(b.log()[i].message.detail, expected[i].detail);
    }
}

// A checker's report leads with the parameter's number; a fragment that names
// only a position ("The eighth input") would contradict it and is left out.
TEST(CheckerReport, NamesTheParameterByItsNumber) {
    const struct {
        std::string field;
        std::string expected;
    } rows[] = {
        {dspParamField(7, frag::mapBlkPunctureVector()), "Parameter 7 (Puncture vector)"},
        {dspParamField(7, frag::mapBlkTheEighthInput()), "Parameter 7"},
        {dspParamField(8, frag::mapBlkTheEighthInput()), "Parameter 8"},
        {dspParamField(0, frag::mapBlkTheFirstInput()), "Parameter 0"},
        {dspParamField(9, frag::mapBlkDummyParameterName()), "Parameter 9"},  // a placeholder names nothing
        {dspParamField(9, frag::mapBlkDummyParameter()), "Parameter 9"},
        {dspParamField(2, std::string("Taps")), "Parameter 2 (Taps)"},
        {dspParamField(2, std::string()), "Parameter 2"},
    };
    for (const auto& r : rows) EXPECT_EQ(r.field, r.expected);

    // Eight filler values put the vector at index 8, which the fragment's "eighth" would
    // contradict.
    TestBlock b({"0", "0", "0", "0", "0", "0", "0", "0", "[1 2]"});
    dspParamCheckerID k(ProductPrefix::comm);
    k.setDimsRule(1);
    EXPECT_FALSE(k.check(b, 8, frag::mapBlkTheEighthInput(), PARAM_ERROR_REPORT, 0));
    ASSERT_EQ(b.log().size(), 1u);
    EXPECT_EQ(b.log()[0].message.text, "Parameter 8: the value must be a scalar.");
    // An empty name has the same effect as a fragment that is left out: the number alone.
    const dspParam unnamed(b, 8, "");
    EXPECT_EQ(unnamed.fieldName(), "Parameter 8");
}

// A view reads the block's current parameter at each call and keeps no copy of it, so the same
// view must follow the two later changes of parameter 0.
TEST(DspParam, ReadsTheArrayLive) {
    TestBlock b({"[1 2 3; 4 5 6]", "[1+2i -3]"});
    const dspParam m(b, ProductPrefix::comm, 0, frag::mapBlkSosMatrix());
    ASSERT_TRUE(m.isValid());
    EXPECT_EQ(m.getNumberOfElements(), 6);
    EXPECT_EQ(m.getNumberOfRows(), 2);
    EXPECT_EQ(m.getNumberOfColumns(), 3);
    // The elements are stored as 1 4 2 5 3 6, so index 1 is the start of the second row and index
    // 6 is the first one outside.
    EXPECT_EQ(m.getRealValueAsDouble(1), 4.0);  // column-major
    EXPECT_EQ(m.getRealValueAsDouble(6), 0.0);  // outside: 0, no read beyond the array
    EXPECT_EQ(m.getRealValueAsDouble(-1), 0.0);
    EXPECT_FALSE(m.isComplex());
    EXPECT_FALSE(m.isScalar());
    EXPECT_EQ(m.fieldName(), "Parameter 0 (Section matrix)");

    const dspParam c(b, ProductPrefix::dsp, 1, frag::mapBlkNumeratorCoefficients());
    EXPECT_TRUE(c.isComplex());
    EXPECT_EQ(c.getImagValueAsDouble(0), 2.0);
    // The array is complex as a whole, but -3 has no imaginary part and reads as 0.
    EXPECT_EQ(c.getImagValueAsDouble(1), 0.0);
    EXPECT_TRUE(c.isFiniteValued());
    // A magnitude of 3 needs two integer bits, which leaves 16 - 1 - 2 = 13 fraction bits: 3 *
    // 2^13 = 24576 fits a signed 16-bit word, while 3 * 2^14 = 49152 does not.
    EXPECT_EQ(c.getBestPrecisionFracLength(16, true), 15 - 2);  // largest magnitude -3

    b.setParam(0, "[Inf 0]");  // a tuned value is seen without a new view
    EXPECT_EQ(m.getNumberOfElements(), 2);
    EXPECT_FALSE(m.isFiniteValued());
    b.setParam(0, "[]");
    EXPECT_TRUE(m.isEmpty());
    EXPECT_EQ(m.getNumberOfColumns(), 0);
    EXPECT_TRUE(b.log().empty());
}

// The constructor itself makes the report, and the invalid view then counts no elements, although
// the text has three characters.
TEST(DspParam, NonNumericValueIsReportedAtConstruction) {
    TestBlock b({"'abc'"});
    const dspParam p(b, 0, "Channel coefficients");
    EXPECT_FALSE(p.isValid());
    EXPECT_EQ(p.getNumberOfElements(), 0);
    ASSERT_EQ(b.log().size(), 1u);
    EXPECT_EQ(b.log()[0].message.id, "velshared:system:paramCheckFailed");
    EXPECT_EQ(b.log()[0].message.args[0], "Parameter 0 (Channel coefficients)");
}

// A value that holds no numbers, checked silently with a placeholder name,
// is refused once for its class: the block's own message that follows is
// dropped, and the name it gives the parameter replaces the placeholder.
TEST(ClassRefusal, OneRecordNamedAsTheBlockNamesIt) {
    // The character code 40 lies within the range 2 to 128 set below, so a check that treated text
    // as its codes would accept this value. The class must be refused first.
    TestBlock b({"char(40)"});
    dspParamCheckerID k(ProductPrefix::comm);
    k.setDimsRule(1);
    k.setRelation(9);
    k.setBounds(2, 128);
    // The check is silent, yet one record is expected, because a wrong class is recorded even in
    // silent mode.
    EXPECT_FALSE(k.check(b, 0, frag::mapBlkDummyParameterName(), PARAM_ERROR_SILENT, 0));
    ASSERT_EQ(b.log().size(), 1u);
    EXPECT_EQ(b.log()[0].message.text, "Parameter 0: the value must be numeric or logical.");
    EXPECT_EQ(b.log()[0].message.detail, "parameter 0 is not numeric: text '('");
    // The block's own message, which states its rule of the value.
    dspError(b, velshared::system::paramCheckFailed(std::string("Parameter 0 (Accumulator word length)"),
                                                    std::string("an integer from 2 to 128")));
    // Still one record: the second error contributes only the parameter's name, while the rule
    // about the class stays and "an integer from 2 to 128" is dropped.
    ASSERT_EQ(b.log().size(), 1u);
    EXPECT_EQ(b.log()[0].message.text, "Parameter 0 (Accumulator word length): the value must be numeric or logical.");
    EXPECT_EQ(b.log()[0].message.args[0], "Parameter 0 (Accumulator word length)");
    // The block's error status must follow the renaming, or the host would show the old text while
    // the log has the new one.
    EXPECT_STREQ(sysobj::bsGetErrorStatus(b), b.log()[0].message.text.c_str());
    // A named field of a report is the block's own: it stays.
    TestBlock named({"'('"});
    // The name given here is a real one and no placeholder, so the later error changes nothing,
    // not even the name.
    EXPECT_FALSE(dspParamClassFits(named, 0, "Parameter 0 (Tap sum mode)", true));
    dspError(named, velshared::system::paramCheckFailed(std::string("Parameter 0 (Mode)"), std::string("1, 2 or 3")));
    ASSERT_EQ(named.log().size(), 1u);
    EXPECT_EQ(named.log()[0].message.text, "Parameter 0 (Tap sum mode): the value must be numeric or logical.");
}

// Sparse is refused where a full array is asked for, and text everywhere;
// numbers of every class pass (the host hands them over as double). The
// value beside the text says the class.
TEST(ClassRefusal, ClassesAndTheValuesShown) {
    // The detail is compared only for values refused as a full array, so it is left empty for the
    // others. Text is shown as it is, character codes such as [4 0] are listed as numbers, and
    // long text is cut after eight characters with its full length added.
    const struct {
        const char* value;
        bool fits;      // numbers read as they are
        bool fitsFull;  // where a full array is asked for
        const char* detail;
    } rows[] = {
        {"[1 2]", true, true, ""},
        {"int8(3)", true, true, ""},
        {"true", true, true, ""},
        {"sparse([0 1])", true, false, "parameter 0 is sparse [0 1]"},
        {"'ab'", false, false, "parameter 0 is not numeric: text 'ab'"},
        {"char([4 0])", false, false, "parameter 0 is not numeric: text of character codes [4 0]"},
        {"'abcdefghij'", false, false, "parameter 0 is not numeric: text 'abcdefgh...' (10 characters)"},
    };
    for (const auto& r : rows) {
        TestBlock b({r.value});
        EXPECT_EQ(dspParamClassFits(b, 0, "Parameter 0 (Taps)"), r.fits) << r.value;
        // A second block is needed because text is already refused, and recorded, on the first.
        TestBlock full({r.value});
        EXPECT_EQ(dspParamClassFits(full, 0, "Parameter 0 (Taps)", true), r.fitsFull) << r.value;
        // The count is asserted before log()[0] is read, since an accepted value leaves the log
        // empty.
        ASSERT_EQ(full.log().size(), r.fitsFull ? 0u : 1u) << r.value;
        if (!r.fitsFull) {
            EXPECT_EQ(full.log()[0].message.id, "velshared:system:paramCheckFailed");
            EXPECT_EQ(full.log()[0].message.detail, r.detail) << r.value;
        }
    }
}

TEST(CheckerReport, ModeZeroNamesTheFieldAndTheRule) {
    TestBlock b({"[1 2]"});
    dspParamCheckerID k(ProductPrefix::comm);
    k.setDimsRule(1);
    // The vector breaks the scalar rule, and the report joins the number, the fragment's name and
    // the rule's description into one sentence.
    EXPECT_FALSE(k.check(b, 0, frag::mapBlkPunctureVector(), PARAM_ERROR_REPORT, 0));
    ASSERT_EQ(b.log().size(), 1u);
    EXPECT_EQ(b.log()[0].message.id, "velshared:system:paramCheckFailed");
    EXPECT_EQ(b.log()[0].message.text, "Parameter 0 (Puncture vector): the value must be a scalar.");
    EXPECT_FALSE(k.check(b, 0, frag::mapBlkPunctureVector(), 1, 0));  // silent
    EXPECT_EQ(b.log().size(), 1u);
    // Index 5 does not exist in this block: the check must still return false, and the silent mode
    // adds no record.
    EXPECT_FALSE(k.check(b, 5, frag::mapBlkPunctureVector(), 1, 0));  // missing parameter, silent
    EXPECT_EQ(b.log().size(), 1u);
    // A field named by the block, where its fragment names only a position.
    b.refusalTaken();
    // This overload takes the name as plain text and must build the same sentence as the one that
    // takes a fragment. The refusal had to be taken first for a second record to appear.
    EXPECT_FALSE(k.check(b, 0, "r, checksum bits per segment", PARAM_ERROR_REPORT, 0));
    ASSERT_EQ(b.log().size(), 2u);
    EXPECT_EQ(b.log()[1].message.text, "Parameter 0 (r, checksum bits per segment): the value must be a scalar.");
    EXPECT_FALSE(k.check(b, 0, "r, checksum bits per segment", PARAM_ERROR_SILENT, 0));
    EXPECT_EQ(b.log().size(), 2u);
    TestBlock scalar({"3"});
    EXPECT_TRUE(k.check(scalar, 0, "r, checksum bits per segment", PARAM_ERROR_REPORT, 0));
    EXPECT_TRUE(scalar.log().empty());
}

TEST(CheckerPresets, WordFractionAndIntegerCheckers) {
    const dspParamCheckerID wl = dspGetWordLengthChecker(ProductPrefix::dsp, 2, 128);
    EXPECT_EQ(wl.prefix(), ProductPrefix::dsp);
    // Relation 9 is the inclusive range; the bounds are kept both as integers and as doubles, as
    // the two checks that follow show.
    EXPECT_TRUE(wl.relationIsSet && wl.relation == 9 && wl.boundSet && wl.boundKind == 0);
    EXPECT_EQ(wl.lowerBound, 2);
    EXPECT_EQ(wl.upperBoundDouble, 128.0);
    const dspParamCheckerID fl = dspGetFracLengthChecker(ProductPrefix::comm);
    // The preset can be tightened afterwards: adding relation 7 with bound 1 turns the integer
    // scalar checker into one that asks for at least 1.
    dspParamCheckerID fsk = dspGetIntegerValuedScalarChecker(ProductPrefix::comm);
    fsk.setRelation(7);
    fsk.setBound(1);
    // The three checkers differ only over integers: 1 is too short for a word length but passes
    // the other two, and -3 passes only as a fraction length. Values that are not real, finite,
    // integer scalars fail all three.
    struct Row {
        const char* value;
        bool wl, fl, fsk;
    } rows[] = {
        {"2", true, true, true},        {"128", true, true, true},   {"1", false, true, true},
        {"129", false, true, true},     {"-3", false, true, false},  {"0", false, true, false},
        {"2.5", false, false, false},   {"Inf", false, false, false}, {"[2 3]", false, false, false},
        {"2+1i", false, false, false},  {"[]", false, false, false},
    };
    for (const Row& r : rows) {
        // One block serves the three checks because they are silent and the values are all
        // numeric, so no check depends on a record left by another.
        TestBlock b({r.value});
        EXPECT_EQ(wl.check(b, 0, frag::mapBlkWordLength(), PARAM_ERROR_SILENT, 0), r.wl) << r.value;
        EXPECT_EQ(fl.check(b, 0, frag::mapBlkFractionLength(), PARAM_ERROR_SILENT, 0), r.fl) << r.value;
        EXPECT_EQ(fsk.check(b, 0, frag::mapBlkM(), PARAM_ERROR_SILENT, 0), r.fsk) << r.value;
    }
    dspParamCheckerID v(ProductPrefix::comm);
    // The free function must set both the value and its flag, since a rule counts only when its
    // flag is set.
    setValueClassCheck(v, 3);
    EXPECT_TRUE(v.valueClassIsSet);
    EXPECT_EQ(v.valueClass, 3);
    v.setValueRule(1);
    // Clearing has to reset the flag that setValueRule has just set; the stored rule number is not
    // looked at.
    v.clearValueRule();
    EXPECT_FALSE(v.valueRuleIsSet);
}
