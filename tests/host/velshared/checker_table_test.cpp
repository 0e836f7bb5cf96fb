// Every checker rule code over one table of values, NaN, infinities and
// empty arrays included.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "messages/dspshared_systemmessagefragment.h"
#include "test_block.h"
#include "velshared/checkers.h"

using namespace VELSimCommon;
using velshared_test::TestBlock;

namespace {

using Setup = std::function<void(dspParamCheckerBase&)>;

// Runs parameter checkers over a table of rule settings and host-array literals, each row giving
// the expected verdict and, for some, the words of the first failing rule. The small builder
// functions return closures that set rules on a checker, so a row stays plain data until the test
// applies its closure to a fresh checker. The test reaches the verdict through a silent check on a
// block and, where the value allows it, a check on a dspParam view, then asks for the failing
// rule's description. Rows that break several rules at once pin down the order in which the
// checker tries them.
struct Case {
    const char* rules;
    Setup setup;
    const char* value;  // host-array literal
    bool passes;
    const char* failing = nullptr;  // expected description of the first failing rule
};

// The builders capture their arguments by value, because the closure runs long after the builder
// has returned.
Setup cls(int c) { return [c](dspParamCheckerBase& k) { k.setValueClass(c); }; }
Setup cplx() { return [](dspParamCheckerBase& k) { k.setComplexityRule(1); }; }
Setup dims(int d) { return [d](dspParamCheckerBase& k) { k.setDimsRule(d); }; }
// The rows use mode 3 for more than v elements and mode 1 for exactly v: (1, 3, 1) refuses a
// scalar, and (1, 1, 2) refuses [4 1 1].
Setup size(int kind, int mode, int v) { return [=](dspParamCheckerBase& k) { k.setSizeRule(kind, mode, v); }; }
Setup value(int v) { return [v](dspParamCheckerBase& k) { k.setValueRule(v); }; }
// The bound is set for every relation, also for relation 2, the even test, where the rows simply
// pass 0.
Setup rel(int r, int b) {
    return [=](dspParamCheckerBase& k) {
        k.setRelation(r);
        k.setBound(b);
    };
}
// Both ends belong to the range: within(0, 1) accepts 0 and 1 and refuses 1.0000001.
Setup within(int lo, int hi) {
    return [=](dspParamCheckerBase& k) {
        k.setRelation(9);
        k.setBounds(lo, hi);
    };
}
// Holds its own copy of the parts and applies them in list order. In the rows below the parts of
// one list set different rules, so none overwrites another.
Setup all(std::vector<Setup> parts) {
    return [parts](dspParamCheckerBase& k) {
        for (const auto& p : parts) p(k);
    };
}

// A row without a failing text is checked for its verdict only. A new row refused because its
// value is not of class double must spell out that text, since the test uses it to decide whether
// silent mode should have logged something. An empty array passes the class, complexity, value and
// relation rules but fails the dims rules and a size rule asking for more than 0 elements. Value
// rules look at the imaginary part too: 1+2i is integer-valued, 1+0.5i is not. An ordering
// relation needs finite values, so Inf fails "greater than 0" with the text "finite".
const Case kCases[] = {
    // value class 6: double only, NaN fails, infinities pass
    {"class 6", cls(6), "[1 2 3]", true},
    {"class 6", cls(6), "single(1)", false, "numeric of class double"},
    {"class 6", cls(6), "int8(1)", false, "numeric of class double"},
    {"class 6", cls(6), "true", false, "numeric of class double"},
    {"class 6", cls(6), "'a'", false, "numeric or logical"},
    {"class 6", cls(6), "NaN", false, "free of NaN values"},
    {"class 6", cls(6), "[1 NaN]", false},
    {"class 6", cls(6), "Inf", true},
    {"class 6", cls(6), "-Inf", true},
    {"class 6", cls(6), "[]", true},
    {"class 6", cls(6), "1+2i", true},
    // value class 1 and 3: any numeric class or logical
    {"class 1", cls(1), "int8(3)", true},
    {"class 1", cls(1), "single(2.5)", true},
    {"class 1", cls(1), "true", true},
    {"class 1", cls(1), "single(NaN)", false},
    {"class 1", cls(1), "'a'", false},
    {"class 1", cls(1), "[]", true},
    {"class 3", cls(3), "uint16([0 1])", true},
    {"class 3", cls(3), "logical([1 0])", true},
    {"class 3", cls(3), "[0 NaN]", false},
    // complexity 1: real
    {"real", cplx(), "3", true},
    {"real", cplx(), "1+2i", false, "real"},
    {"real", cplx(), "Inf", true},
    {"real", cplx(), "NaN", false},
    {"real", cplx(), "[]", true},
    // dims 1: scalar
    {"scalar", dims(1), "5", true},
    {"scalar", dims(1), "[1 2]", false, "a scalar"},
    {"scalar", dims(1), "[]", false},
    {"scalar", dims(1), "-Inf", true},
    // dims 2: non-empty vector, scalars pass
    {"vector", dims(2), "7", true},
    {"vector", dims(2), "[1 2 3]", true},
    {"vector", dims(2), "[1;2;3]", true},
    {"vector", dims(2), "[1 2;3 4]", false},
    {"vector", dims(2), "[]", false},
    // dims 3: non-empty row vector
    {"row", dims(3), "[1 2]", true},
    {"row", dims(3), "5", true},
    {"row", dims(3), "[1;2]", false},
    {"row", dims(3), "[]", false},
    // dims 4: vector of at least two elements
    {"vector2", dims(4), "[0.5 0.75]", true},
    {"vector2", dims(4), "[1;2]", true},
    {"vector2", dims(4), "0.5", false, "a vector of at least two elements"},
    {"vector2", dims(4), "[1 2;3 4]", false},
    {"vector2", dims(4), "[]", false},
    // dims 5: non-empty 2-D table
    {"table", dims(5), "[1 2;3 4]", true},
    {"table", dims(5), "5", true},
    {"table", dims(5), "[]", false},
    // size rules
    {"size >1", size(1, 3, 1), "[1 0 1]", true},
    {"size >1", size(1, 3, 1), "1", false, "made of more than 1 elements"},
    {"size >1", size(1, 3, 1), "[]", false},
    {"size >0", size(1, 3, 0), "7", true},
    {"size >0", size(1, 3, 0), "[]", false},
    {"size ==2", size(1, 1, 2), "[4 1]", true},
    {"size ==2", size(1, 1, 2), "[4 1 1]", false, "made of exactly 2 elements"},
    // value 1 (and 5): integer-valued and finite
    {"integer", value(1), "[1 -2 0]", true},
    {"integer", value(1), "-0", true},
    {"integer", value(1), "2.5", false, "finite and integer-valued"},
    {"integer", value(1), "Inf", false},
    {"integer", value(1), "NaN", false},
    {"integer", value(1), "[]", true},
    {"integer", value(1), "1+2i", true},
    {"integer", value(1), "1+0.5i", false},
    {"integer", all({cls(1), value(5)}), "int8(3)", true},
    {"integer", all({cls(1), value(5)}), "2.5", false},
    // value 2: finite
    {"finite", value(2), "2.5", true},
    {"finite", value(2), "Inf", false, "finite"},
    {"finite", value(2), "-Inf", false},
    // value 3: binary
    {"binary", value(3), "[0 1 1]", true},
    {"binary", value(3), "2", false, "made of 0s and 1s"},
    {"binary", value(3), "0.5", false},
    {"binary", value(3), "1i", false},
    // value 4: integer power of two
    {"pow2", value(4), "[1 2 4 1024]", true},
    {"pow2", value(4), "3", false, "an integer power of two"},
    {"pow2", value(4), "0", false},
    {"pow2", value(4), "0.5", false},
    {"pow2", value(4), "-2", false},
    {"pow2", value(4), "Inf", false},
    // relation 2: even
    {"even", rel(2, 0), "[2 4 -6 0]", true},
    {"even", rel(2, 0), "3", false, "made of even integers"},
    {"even", rel(2, 0), "2.5", false},
    {"even", rel(2, 0), "Inf", false},
    // relation 5: greater than
    {"> 0", rel(5, 0), "1e-300", true},
    {"> 0", rel(5, 0), "0", false, "greater than 0"},
    {"> 0", rel(5, 0), "-1", false},
    {"> 0", rel(5, 0), "Inf", false, "finite"},
    {"> 0", rel(5, 0), "[]", true},
    // relation 7: greater than or equal
    {">= 2", rel(7, 2), "2", true},
    {">= 2", rel(7, 2), "1.999", false, "greater than or equal to 2"},
    // relation 9: inclusive range
    {"[0,1]", within(0, 1), "0", true},
    {"[0,1]", within(0, 1), "1", true},
    {"[0,1]", within(0, 1), "1.0000001", false, "between 0 and 1"},
    {"[0,1]", within(0, 1), "-0.1", false},
    {"[0,1]", within(0, 1), "NaN", false},
    {"[2,128]", within(2, 128), "[2 128]", true},
    {"[2,128]", within(2, 128), "129", false},
    // bound forms: the double form wins when set
    {"double bound",
     [](dspParamCheckerBase& k) {
         // The two forms disagree on purpose: 0.75 is above 0.5 but not above 1, so the row passes
         // only if the double bound is the one compared.
         k.setRelation(5);
         k.bound = 1;
         k.boundIsSet = true;
         k.setBoundDouble(0.5);
     },
     "0.75", true},
    {"int bound only",
     [](dspParamCheckerBase& k) {
         // The same value and integer bound without the double form: 0.75 is now compared with 1
         // and fails. The fields are written directly so that the integer form alone is marked as
         // set.
         k.setRelation(5);
         k.bound = 1;
         k.boundIsSet = true;
     },
     "0.75", false},
    {"real bound only",
     [](dspParamCheckerBase& k) {
         // Here only the double form is given, and it has to be enough on its own for the relation
         // to be evaluated.
         k.setRelation(5);
         k.setBoundDouble(0.0);
     },
     "0.1", true},
    // evaluation order: class, complexity, dims, size, value, relation
    {"order", all({cls(6), dims(1)}), "single([1 2])", false, "numeric of class double"},
    // a value the range holds, of another class: the class is what is wrong
    {"class before range", all({cls(6), within(2, 128)}), "int8(40)", false, "numeric of class double"},
    {"order", all({cplx(), dims(1)}), "[1+1i 2]", false, "real"},
    {"order", all({dims(1), value(1)}), "[1.5 2]", false, "a scalar"},
    {"order", all({size(1, 3, 1), value(3)}), "2", false, "made of more than 1 elements"},
    {"order", all({value(1), rel(5, 0)}), "-1.5", false, "finite and integer-valued"},
    // presets of the blocks
    {"positive integer scalar", all({cplx(), cls(6), dims(1), rel(5, 0), value(1)}), "3", true},
    {"positive integer scalar", all({cplx(), cls(6), dims(1), rel(5, 0), value(1)}), "0", false},
    {"puncture vector", all({cplx(), cls(6), dims(2), value(3), size(1, 3, 1)}), "[1;1;0]", true},
    {"puncture vector", all({cplx(), cls(6), dims(2), value(3), size(1, 3, 1)}), "[1;2;0]", false},
    // nothing set: anything passes
    {"no rules", [](dspParamCheckerBase&) {}, "'abc'", true},
    {"no rules", [](dspParamCheckerBase&) {}, "NaN", true},
};

}  // namespace

TEST(CheckerTable, EveryCodeHasOneMeaning) {
    for (const Case& c : kCases) {
        // A new block per row starts with an empty log. A refusal left over from an earlier row
        // would break the log check below, and could hold back a later record.
        TestBlock block({c.value});
        // The checker is new as well, so the rules of one row cannot leak into the next.
        dspParamCheckerID checker(ProductPrefix::comm);
        c.setup(checker);
        // The expectations below do not stop the loop, so one run shows all the rows that
        // disagree; the rule name and the literal identify them.
        const bool passed =
            checker.check(block, 0, dspshared::systemmessagefragment::mapBlkElements(), PARAM_ERROR_SILENT, 0);
        EXPECT_EQ(passed, c.passes) << c.rules << " on " << c.value;
        // Silent mode reports only a failure of the class: text where any
        // rule is set, a class other than double where the rule asks for
        // double. A caller's own message would state another rule.
        const bool classFault = !c.passes && (c.value[0] == '\'' || (c.failing != nullptr &&
                                                                     std::string(c.failing) == "numeric of class double"));
        // For example, 'a' under class 6 must leave a record, 2.5 under the integer rule must
        // leave none, and 'abc' with no rules passes and leaves none. Text is recognised by the
        // opening quote of the literal, so a row that built its text with char(...) would be
        // misjudged.
        EXPECT_EQ(block.log().empty(), !classFault) << c.rules << " on " << c.value << ": silent mode";
        // The view is built only after the log has been checked: constructing a dspParam on a
        // non-numeric value records an error itself, which would spoil the row where 'abc' passes
        // without rules.
        dspParam view(block, ProductPrefix::comm, 0, dspshared::systemmessagefragment::mapBlkElements());
        // Text values give an invalid view, so for them the verdict is tested through the block
        // alone.
        if (view.isValid()) {
            EXPECT_EQ(checker.check(view), c.passes) << c.rules << " on " << c.value;
        }
        // This stays outside the validity test because firstFailingRule works on the array itself,
        // and so the text row that expects "numeric or logical" is covered too.
        if (c.failing) {
            EXPECT_EQ(checker.firstFailingRule(view.array()), c.failing) << c.rules << " on " << c.value;
        }
    }
}
