// State and multiplicand data types, the first-denominator check and the
// section-matrix split.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "diffeq/filter_params.h"
#include "filter_fixture.h"
#include "hostutil/FaultInjection.h"
#include "messages/messages.h"
#include "velshared/errors.h"
#include "velshared/params.h"

namespace {

constexpr const char* kBadStateMode = "dsp:system:invalidModeMemFixpt";
constexpr const char* kBadMultiplicandMode = "dsp:system:invalidModeMultcanFixpt";

// The shape is the same in each test, a 4 by 1 frame, so the data types are what varies. Call this
// before a getter, which takes its types from these ports.
void ports(FilterFixture& f, int inputType, int outputType) {
    f.setInput(0, inputType, {4, 1}, 0, 1);
    f.setOutput(outputType);
}

// The expected ids are registered before the fixture exists, so the comparison relies on
// registering the same word and fraction length again returning the same id.
TEST(FilterStateTypes, ByInputStructureAndStateMode) {
    const int in = sfix(16, 12);
    const int out = sfix(16, 15);
    struct Case {
        const char* what;
        FilterDialog dialog;
        int inputType;
        int type;
        const char* error;
    };
    // The order of the decisions shows in the rows. A floating input returns its own type before
    // the mode is looked at, so bad mode 1 raises no error there. The listed FIR structures then
    // take the input type and the all-pole one the output type, also without using the mode.
    // Otherwise mode 0 gives 44 and 27 from parameters 44 and 45, mode 2 the input type, and mode
    // 4 the accumulator's 41 and 42.
    const Case cases[] = {
        {"floating input", FilterDialog(), 0, 0, ""},
        {"single input, bad mode", FilterDialog().set(43, "1"), 1, 1, ""},
        {"all-pole direct form", FilterDialog().set(1, "2").set(2, "0"), in, out, ""},
        {"FIR direct form", FilterDialog().set(1, "1").set(2, "0"), in, in, ""},
        {"FIR symmetric", FilterDialog().set(1, "1").set(2, "7"), in, in, ""},
        {"mode 0", FilterDialog(), in, sfix(44, 27), ""},
        {"mode 2", FilterDialog().set(43, "2"), in, in, ""},
        {"mode 4", FilterDialog().set(43, "4"), in, sfix(41, 42), ""},
        {"mode 1", FilterDialog().set(43, "1"), in, in, kBadStateMode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FilterFixture f(c.dialog);
        ports(f, c.inputType, out);
        // An invalid mode still yields a usable id, the input type, next to the error, so both are
        // checked.
        EXPECT_EQ(getStateDataTypeId(f.block()), c.type);
        EXPECT_EQ(f.firstErrorId(), c.error);
    }
}

TEST(FilterStateTypes, NumeratorAndDenominatorStates) {
    const int in = sfix(16, 12);
    struct Case {
        const char* what;
        FilterDialog dialog;
        int inputType;
        int numerator;
        int denominator;
        const char* error;
    };
    // With source 3 the denominator state keeps the shared word length but gets its own fraction
    // length: 33 from parameter 33 in mode 0, and 32, the denominator accumulator's, in mode 4.
    // For other sources both states have the same type.
    const Case cases[] = {
        {"floating input", FilterDialog().set(43, "7"), 0, 0, 0, ""},
        {"mode 0", FilterDialog(), in, sfix(44, 27), sfix(44, 27), ""},
        {"mode 0, filter object", FilterDialog().set(0, "3"), in, sfix(44, 27), sfix(44, 33), ""},
        {"mode 2", FilterDialog().set(43, "2"), in, in, in, ""},
        {"mode 4", FilterDialog().set(43, "4"), in, sfix(41, 42), sfix(41, 42), ""},
        {"mode 4, filter object", FilterDialog().set(43, "4").set(0, "3"), in, sfix(41, 42), sfix(41, 32), ""},
        {"mode 3", FilterDialog().set(43, "3"), in, in, in, kBadStateMode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FilterFixture f(c.dialog);
        ports(f, c.inputType, sfix(16, 15));
        // -5 is a marker that no row expects, so a getter that left either output unwritten would
        // fail, including in the row that reports an error.
        int numerator = -5;
        int denominator = -5;
        getNumDenStateDataTypeIds(f.block(), &numerator, &denominator);
        EXPECT_EQ(numerator, c.numerator);
        EXPECT_EQ(denominator, c.denominator);
        EXPECT_EQ(f.firstErrorId(), c.error);
    }
}

TEST(FilterStateTypes, Multiplicand) {
    const int in = sfix(16, 12);
    const int out = sfix(16, 15);
    struct Case {
        const char* mode;
        int inputType;
        int type;
        const char* error;
    };
    // Mode 1 takes the output type, and modes 2 and 3 both take 29 and 9 from parameters 29 and
    // 30. A bad mode returns 0 here, unlike the state getters, which fall back to the input type.
    const Case cases[] = {
        {"1", in, out, ""}, {"2", in, sfix(29, 9), ""}, {"3", in, sfix(29, 9), ""}, {"4", in, 0, kBadMultiplicandMode},
        {"2", 0, 0, ""},    {"4", 1, 1, ""},  // a floating input keeps its own type
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " input " << c.inputType);
        FilterFixture f(FilterDialog().set(28, c.mode));
        // Type ids 0 and 1 are the floating types in this table; for them the output follows the
        // input, so the block does not mix floating and fixed-point ports.
        ports(f, c.inputType, c.inputType < 2 ? c.inputType : out);
        EXPECT_EQ(getMultiplicandDataTypeId(f.block()), c.type);
        EXPECT_EQ(f.firstErrorId(), c.error);
    }
}

TEST(FilterA0Check, OnlyOffTheFloatingPointFastPath) {
    struct Case {
        const char* denominator;
        int inputType;
        int logging;
        bool fails;
    };
    const int in = sfix(16, 12);
    // The first coefficient must equal 1 in both parts: 1+0i passes although it is written as
    // complex, and 1+1i fails because of its imaginary part. The second coefficient is 2
    // throughout and has no influence.
    const Case cases[] = {
        {"[1 2]", in, 0, false},    {"[1+0i 2]", in, 0, false}, {"[0.5 2]", in, 0, true},
        {"[1+1i 2]", in, 0, true},  {"[0.5 2]", 0, 0, false},   {"[1+1i 2]", 1, 0, false},
        {"[0.5 2]", 0, 1, true},  // logging on in simulation mode 0 takes the fixed-point path
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.denominator << " input " << c.inputType << " logging " << c.logging);
        FilterFixture f(FilterDialog().set(6, c.denominator));
        ports(f, c.inputType, c.inputType);
        // Logging has to be set before the check, because it decides whether a floating input
        // skips the test of the first coefficient.
        f.settings().minMaxOverflowLogging = c.logging;
        const VELSimCommon::dspParam den(f.block(), VELSimCommon::ProductPrefix::dsp, 6,
                                         dspshared::systemmessagefragment::mapBlkDenominatorCoefficients());
        checkA0IsOne(f.block(), den);
        EXPECT_EQ(f.firstErrorId(), c.fails ? "dsp:system:a0MustEqualOne" : "");
    }
}

// Copies n doubles so that vectors can be compared and printed on failure; the caller still owns p
// and has to free it.
std::vector<double> values(const double* p, int n) {
    return std::vector<double>(p, p + n);
}

TEST(FilterSosSplit, RealSections) {
    FilterFixture f(FilterDialog().set(8, "[1 2 3; 4 5 6; 7 8 9; 10 11 12; 13 14 15]"));
    double* num = nullptr;
    double* den = nullptr;
    splitSosCoefficients(f.block(), &num, &den);
    ASSERT_NE(num, nullptr);
    ASSERT_NE(den, nullptr);
    // Each matrix column is one section: its first three rows go to the numerator and its last two
    // to the denominator. Column 1 is 1, 4, 7, 10, 13, giving 1, 4, 7 and 10, 13. Three sections
    // make 9 and 6 values, stored section after section.
    EXPECT_EQ(values(num, 9), (std::vector<double>{1, 4, 7, 2, 5, 8, 3, 6, 9}));
    EXPECT_EQ(values(den, 6), (std::vector<double>{10, 13, 11, 14, 12, 15}));
    // The two arrays are separate allocations that pass to the caller, so each is freed on its
    // own.
    VELSimCommon::bnFree(num);
    VELSimCommon::bnFree(den);
}

TEST(FilterSosSplit, ComplexSectionsInterleaved) {
    FilterFixture f(FilterDialog().set(8, "[1 2 3; 4 5 6; 7 8 9; 10 11 12; 13 14 15+1i]"));
    double* num = nullptr;
    double* den = nullptr;
    splitSosCoefficients(f.block(), &num, &den);
    ASSERT_NE(num, nullptr);
    ASSERT_NE(den, nullptr);
    // One complex entry makes both arrays complex, even the numerator, whose imaginary parts are
    // all 0. Each coefficient then takes two doubles, real before imaginary, which doubles the
    // counts to 18 and 12. The single 1i ends up as the last value of the denominator.
    EXPECT_EQ(values(num, 18), (std::vector<double>{1, 0, 4, 0, 7, 0, 2, 0, 5, 0, 8, 0, 3, 0, 6, 0, 9, 0}));
    EXPECT_EQ(values(den, 12), (std::vector<double>{10, 0, 13, 0, 11, 0, 14, 0, 12, 0, 15, 1}));
    VELSimCommon::bnFree(num);
    VELSimCommon::bnFree(den);
}

TEST(FilterSosSplit, ABadMatrixLeavesNothingAllocated) {
    FilterFixture f(FilterDialog().set(8, "'text'"));
    // Both pointers start out non-null so that the test can tell whether the split itself sets
    // them to null on failure. The address is just a marker and is never read through.
    double* num = reinterpret_cast<double*>(&f);
    double* den = num;
    splitSosCoefficients(f.block(), &num, &den);
    EXPECT_EQ(num, nullptr);
    EXPECT_EQ(den, nullptr);
    EXPECT_FALSE(f.firstErrorId().empty());
}

// Either allocation failing leaves nothing allocated (LeakSanitizer checks).
TEST(FilterSosSplit, AFailedAllocationFreesWhatWasAllocated) {
    // Failing call 1 covers the case where there is nothing to free yet; failing call 2 covers the
    // one where the first array exists and must be released before both pointers come back null.
    for (std::uint64_t n : {1u, 2u}) {
        SCOPED_TRACE(n);
        hostutil::faults::FaultScope scope;
        FilterFixture f(FilterDialog().set(8, "[1 2; 3 4; 5 6; 7 8; 9 10]"));
        // Armed after the fixture is built and right before the split, whose allocations are the
        // ones meant to fail.
        hostutil::faults::failCall(hostutil::faults::Service::blockMemory, n);
        double* num = nullptr;
        double* den = nullptr;
        splitSosCoefficients(f.block(), &num, &den);
        EXPECT_EQ(num, nullptr);
        EXPECT_EQ(den, nullptr);
        EXPECT_EQ(f.firstErrorId(), "dspshared:system:memoryAllocationFailed");
    }
}

}  // namespace
