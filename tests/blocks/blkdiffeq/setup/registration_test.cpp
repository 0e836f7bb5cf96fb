// Run-time parameters and work vectors, name for name, by configuration,
// path and channel count.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "filter_setup.h"
#include "hostutil/FaultInjection.h"

namespace {

// name, width, data type, complexity, usage (1: discrete state)
using DWork = std::tuple<std::string, int, int, int, int>;
// name, data type, complexity as stored, elements
using Rtp = std::tuple<std::string, int, int, int>;

// One row of the layout table: the setup to run, the error it must give and, for an accepted
// setup, what it registers. Both lists are compared as whole vectors, so a missing, extra or
// reordered entry fails the row.
struct RegistrationCase {
    const char* what;
    FilterSetup setup;
    // An empty string means the setup must pass. With a message id the test stops after comparing
    // it, which is why refused rows leave both lists empty.
    const char* error;
    std::vector<DWork> dworks;
    // The position counts as well as the name: ICRTP comes first in each list, so the coefficients
    // start at index 1, and the tests below read rtps[1] and rtps[2] on that basis.
    std::vector<Rtp> rtps;
};

PortSetup fixptInput() {
    return {sfix(16, 12), {4, 1}, 0, 1};
}

// Type 0 is double. The columns are the channels, so 4 by 2 doubles the state widths of a
// one-channel row.
PortSetup twoChannels() {
    return {0, {4, 2}, 0, 1};
}

std::vector<DWork> dworksOf(cbtest::CallbackHarness& h) {
    std::vector<DWork> v;
    for (const auto& d : h.record().dworks) v.emplace_back(d.name, d.width, d.dataType, d.complexity, d.usage);
    return v;
}

// Takes the complexity the host stored. What the block asked for is a separate field,
// requestedComplexity, which IirCoefficientComplexityArgument checks.
std::vector<Rtp> rtpsOf(cbtest::CallbackHarness& h) {
    std::vector<Rtp> v;
    for (const auto& r : h.record().rtps) v.emplace_back(r.name, r.dataType, r.complexity, r.numElements);
    return v;
}

TEST(FilterRegistration, EveryLayoutNameForName) {
    const int in = sfix(16, 12);
    const int out = sfix(16, 15);
    // One section as a five-row column, 3 numerator and 2 denominator coefficients, plus two scale
    // values, one more than there are sections. Floating rows register the 5 together; the split
    // layout registers 3, 2 and the 2 scale values.
    const FilterDialog sos = FilterDialog().set(1, "3").set(8, "[1; 0.5; 0.25; -0.2; 0.1]").set(9, "[1 1]");
    const std::vector<RegistrationCase> cases = {
        {"IIR DF2T", with(FilterDialog()), "", {{"FILT_STATES", 3, 0, 0, 1}},
         {{"ICRTP", 0, 0, 1}, {"RTP1COEFF", 0, 0, 3}, {"RTP2COEFF", 0, 0, 2}}},
        {"IIR DF2", with(FilterDialog().set(2, "4")), "", {{"FILT_STATES", 3, 0, 0, 1}, {"CIRCBUFFIDX", 1, 6, 0, 0}},
         {{"ICRTP", 0, 0, 1}, {"RTP1COEFF", 0, 0, 3}, {"RTP2COEFF", 0, 0, 2}}},
        {"IIR DF1, floating, two channels", with(FilterDialog().set(2, "2"), {twoChannels()}), "",
         {{"FILT_STATES", 10, 0, 0, 1}, {"CIRCBUFFIDX", 2, 6, 0, 0}},
         {{"ICRTP", 0, 0, 1}, {"RTP1COEFF", 0, 0, 3}, {"RTP2COEFF", 0, 0, 2}, {"IC2RTP", 0, 0, 1}}},
        {"IIR DF1, fixed point", with(FilterDialog().set(2, "2"), {fixptInput()}), "",
         {{"DF1_ZERO_STATES", 2, in, 0, 0}, {"DF1_POLE_STATES", 1, out, 0, 0}, {"CIRCBUFFIDX", 2, 6, 0, 0}},
         {{"ICRTP", in, 0, 1}, {"RTP1COEFF", sfix(16, 15), 0, 3}, {"RTP2COEFF", sfix(16, 14), 0, 2},
          {"IC2RTP", out, 0, 1}}},
        {"IIR DF1T, fixed point", with(FilterDialog().set(2, "3"), {fixptInput()}), "",
         {{"DF1_ZERO_STATES", 3, sfix(44, 27), 0, 0}, {"DF1_POLE_STATES", 2, sfix(44, 27), 0, 0}},
         {{"ICRTP", sfix(44, 27), 0, 1}, {"RTP1COEFF", sfix(16, 15), 0, 3}, {"RTP2COEFF", sfix(16, 14), 0, 2},
          {"IC2RTP", sfix(44, 27), 0, 1}}},
        {"IIR DF1T, floating", with(FilterDialog().set(2, "3")), "", {{"FILT_STATES", 5, 0, 0, 1}},
         {{"ICRTP", 0, 0, 1}, {"RTP1COEFF", 0, 0, 3}, {"RTP2COEFF", 0, 0, 2}, {"IC2RTP", 0, 0, 1}}},
        {"IIR DF1, logging on: fixed-point layout", with(FilterDialog().set(2, "2"), {PortSetup{}}, 1), "",
         {{"DF1_ZERO_STATES", 2, 0, 0, 1}, {"DF1_POLE_STATES", 1, 0, 0, 1}, {"CIRCBUFFIDX", 2, 6, 0, 0}},
         {{"ICRTP", 0, 0, 1}, {"RTP1COEFF", 0, 0, 3}, {"RTP2COEFF", 0, 0, 2}, {"IC2RTP", 0, 0, 1}}},
        {"fixed-point DF1, one numerator coefficient", with(FilterDialog().set(2, "2").set(5, "2"), {fixptInput()}),
         "dsp:system:scalarCoeffNotAllowFixptIIRDirI", {}, {}},
        {"floating DF1, one numerator coefficient", with(FilterDialog().set(2, "2").set(5, "2")), "",
         {{"FILT_STATES", 3, 0, 0, 1}, {"CIRCBUFFIDX", 2, 6, 0, 0}},
         {{"ICRTP", 0, 0, 1}, {"RTP1COEFF", 0, 0, 1}, {"RTP2COEFF", 0, 0, 2}, {"IC2RTP", 0, 0, 1}}},
        {"FIR direct form", with(FilterDialog().set(1, "1").set(2, "0")), "",
         {{"FILT_STATES", 3, 0, 0, 1}, {"CIRCBUFFIDX", 1, 6, 0, 0}}, {{"ICRTP", 0, 0, 1}, {"RTP1COEFF", 0, 0, 3}}},
        {"FIR symmetric, two coefficients", with(FilterDialog().set(1, "1").set(2, "7").set(5, "[1 1]")), "",
         {{"FILT_STATES", 1, 0, 0, 1}, {"CIRCBUFFIDX", 1, 6, 0, 0}}, {{"ICRTP", 0, 0, 1}, {"RTP1COEFF", 0, 0, 2}}},
        {"FIR antisymmetric, one coefficient", with(FilterDialog().set(1, "1").set(2, "8").set(5, "3")),
         "dsp:system:scalarNumeratorsNotAllowed", {}, {}},
        {"FIR lattice, two channels", with(FilterDialog().set(1, "1").set(2, "6"), {twoChannels()}), "",
         {{"FILT_STATES", 4, 0, 0, 1}}, {{"ICRTP", 0, 0, 1}, {"RTP1COEFF", 0, 0, 2}}},
        {"all-pole direct form", with(FilterDialog().set(1, "2").set(2, "0")), "",
         {{"FILT_STATES", 2, 0, 0, 1}, {"CIRCBUFFIDX", 1, 6, 0, 0}}, {{"ICRTP", 0, 0, 1}, {"RTP1COEFF", 0, 0, 2}}},
        {"sections DF2T, floating, two channels", with(sos, {twoChannels()}), "", {{"FILT_STATES", 4, 0, 0, 1}},
         {{"ICRTP", 0, 0, 1}, {"RTP1COEFF", 0, 0, 5}, {"RTP2COEFF", 0, 0, 2}}},
        {"sections DF1, floating", with(FilterDialog(sos).set(2, "2")), "",
         {{"DF1_ZERO_STATES", 2, 0, 0, 1}, {"DF1_POLE_STATES", 2, 0, 0, 1}},
         {{"ICRTP", 0, 0, 1}, {"RTP1COEFF", 0, 0, 5}, {"RTP2COEFF", 0, 0, 2}, {"IC2RTP", 0, 0, 1}}},
        {"sections DF1, logging on: split coefficients", with(FilterDialog(sos).set(2, "2"), {PortSetup{}}, 1), "",
         {{"DF1_ZERO_STATES", 2, 0, 0, 1}, {"DF1_POLE_STATES", 2, 0, 0, 1}},
         {{"ICRTP", 0, 0, 1}, {"RTP1COEFF", 0, 0, 3}, {"RTP2COEFF", 0, 0, 2}, {"RTP3COEFF", 0, 0, 2},
          {"IC2RTP", 0, 0, 1}}},
        {"sections DF1, fixed point", with(FilterDialog(sos).set(2, "2"), {fixptInput()}), "",
         {{"DF1_ZERO_STATES", 2, sfix(23, 11), 0, 0}, {"DF1_POLE_STATES", 2, sfix(23, 10), 0, 0}},
         {{"ICRTP", sfix(23, 11), 0, 1}, {"RTP1COEFF", sfix(16, 15), 0, 3}, {"RTP2COEFF", sfix(16, 14), 0, 2},
          {"RTP3COEFF", sfix(16, 13), 0, 2}, {"IC2RTP", sfix(23, 10), 0, 1}}},
        {"IIR from ports, DF1", with(FilterDialog().set(0, "2").set(2, "2"), {PortSetup{}, {0, {3, 1}, 0, 1}, {0, {2, 1}, 0, 1}}),
         "", {{"FILT_STATES", 5, 0, 0, 1}, {"CIRCBUFFIDX", 2, 6, 0, 0}}, {{"ICRTP", 0, 0, 1}, {"IC2RTP", 0, 0, 1}}},
    };
    for (const RegistrationCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto h = makeFilter(c.setup);
        EXPECT_EQ(setUp(*h, c.setup), c.error);
        if (c.error[0] != '\0') continue;
        EXPECT_EQ(dworksOf(*h), c.dworks);
        EXPECT_EQ(rtpsOf(*h), c.rtps);
    }
}

// Numerator and denominator must end up with the same complexity. When just one of them is
// complex, the block requests complex, 1, for both; when they agree it passes -1.
TEST(FilterRegistration, IirCoefficientComplexityArgument) {
    struct Case {
        const char* numerator;
        const char* denominator;
        int requested;
    };
    const Case cases[] = {{"[1 2]", "[1 0.5]", -1}, {"[1 2]", "[1 0.5i]", 1}, {"[1i 2]", "[1 0.5]", 1},
                          {"[1i 2]", "[1 0.5i]", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.numerator << " " << c.denominator);
        FilterSetup s = with(FilterDialog().set(5, c.numerator).set(6, c.denominator));
        auto h = makeFilter(s);
        ASSERT_EQ(propose(*h, s), "");
        ASSERT_EQ(h->setWorkWidths(), "");
        EXPECT_EQ(h->record().rtps[1].requestedComplexity, c.requested);
        EXPECT_EQ(h->record().rtps[2].requestedComplexity, c.requested);
    }
}

// Best precision: a largest magnitude of 3 in 8 bits gives fraction length 5;
// an IIR filter in mode 1 gets one word length and two fraction lengths; the
// stored integers are round(c * 2^FL), saturated.
TEST(FilterRegistration, CoefficientTypesAndStoredValues) {
    // Parameter 34 at 1 takes the word length, 8, from parameter 35 and derives the fraction
    // lengths. The largest magnitudes, 3 and 1, differ so that the two parameters get different
    // ones.
    FilterSetup s = with(FilterDialog().set(34, "1").set(35, "8").set(5, "[3 -0.5 1.01]").set(6, "[1 -0.3]"),
                         {fixptInput()});
    auto h = makeFilter(s);
    ASSERT_EQ(setUp(*h, s), "");
    // Fraction length 6 would store 3 as 192, above the 8-bit limit of 127; 5 gives 96.
    EXPECT_EQ(h->record().rtps[1].dataType, sfix(8, 5));
    // At fraction length 7 the leading 1 would be stored as 128, one more than 8 bits hold, so 6
    // is the finest that fits.
    EXPECT_EQ(h->record().rtps[2].dataType, sfix(8, 6));
    const auto* num = static_cast<const std::int8_t*>(h->record().rtps[1].buffer.data());
    EXPECT_EQ(num[0], 96);   // 3 * 32
    EXPECT_EQ(num[1], -16);  // -0.5 * 32
    EXPECT_EQ(num[2], 32);   // 1.01 * 32 = 32.32
    const auto* den = static_cast<const std::int8_t*>(h->record().rtps[2].buffer.data());
    EXPECT_EQ(den[0], 64);
    EXPECT_EQ(den[1], -19);  // -0.3 * 64 = -19.2
}

TEST(FilterRegistration, CoefficientModeTwoTakesTheInputWordLength) {
    // Parameter 35 is set to 1, a word length the dialog check refuses in the modes that read it,
    // to show that mode 2 ignores it and uses the input's 16 bits.
    FilterSetup s = with(FilterDialog().set(34, "2").set(35, "1"), {fixptInput()});
    auto h = makeFilter(s);
    ASSERT_EQ(setUp(*h, s), "");
    EXPECT_EQ(h->record().rtps[1].dataType, sfix(16, 14));  // largest magnitude 1 in 16 bits
    EXPECT_EQ(h->record().rtps[2].dataType, sfix(16, 14));
    FilterSetup bad = with(FilterDialog().set(34, "-1"), {fixptInput()});
    auto b = makeFilter(bad);
    EXPECT_EQ(setUp(*b, bad), "velshared:system:paramCheckFailed");  // not one of the page's codes
    EXPECT_TRUE(b->record().dworks.empty());
}

// The fixed-point sections split their matrix; a failed allocation is an
// error with nothing left allocated and nothing registered after it.
TEST(FilterRegistration, SectionSplitAllocationFailure) {
    // Fails the first and then the second block allocation; in the second round one allocation has
    // already succeeded when the error path runs.
    for (std::uint64_t n : {1u, 2u}) {
        SCOPED_TRACE(n);
        // Declared before the harness, so C++ destroys it afterwards and it still exists while the
        // harness is torn down.
        hostutil::faults::FaultScope scope;
        FilterSetup s = with(FilterDialog().set(1, "3").set(2, "5"), {fixptInput()});
        auto h = makeFilter(s);
        ASSERT_EQ(propose(*h, s), "");
        // Armed after the proposals have passed, so the failure falls in setWorkWidths, where the
        // section matrix is split.
        hostutil::faults::failCall(hostutil::faults::Service::blockMemory, n);
        EXPECT_EQ(h->setWorkWidths(), "dspshared:system:memoryAllocationFailed");
        EXPECT_TRUE(h->record().dworks.empty());
    }
}

}  // namespace
