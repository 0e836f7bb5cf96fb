// The page's "Run-time parameters" table, by its own rules, against the
// simulation: the page's models and one configuration per filter type,
// structure, coefficient source and data-type family.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "callbackbridge/host_services.h"
#include "filter_fixture.h"
#include "libyx/literal.h"
#include "page_rtps.h"
#include "sim/model.h"

namespace {

// Derives the expected run-time parameters of a filter block from its dialog values and input
// type, then compares them with what the simulated block registered. PageRules reads the block
// once for the input's type and again for each dialog value, and slots() returns names and
// converted values in registration order. expectPageRtps checks the count and then each slot by
// index. Its logging flag must match the model's setting, because logging sends floating-point
// input down the fixed-point path, which changes how slots are split and which are complex.
constexpr int kIir = 0, kFir = 1, kAllPole = 2, kSos = 3;

struct Format {
    int word;
    int frac;
};

// A slot's element type as the page states it.
struct SlotType {
    // When this is set, converted() uses `format` and ignores `single`; otherwise `format` has no
    // effect.
    bool fixed = false;
    Format format{0, 0};
    bool single = false;
    bool complex = false;
};

// The rules of the page's table, from the dialog, the input and the path.
class PageRules {
public:
    // Keeps a reference to the block, so the rules must not outlive it. The input's type has to be
    // settled by then, which is why the tests initialize the model first.
    PageRules(sim::Block& b, bool logging) : b_(b) {
        const auto& in = b.input(0);
        sysobj::host::DataTypeInfo t;
        findDataType(in.dataType, t);
        fixedInput_ = !t.isFloat;
        singleInput_ = in.dataType == 1;
        input_ = {t.wordLength, t.fracLength};
        complexInput_ = in.complexity == 1;
        // Two separate facts: double input with logging takes the fixed-point path, yet its slots
        // keep double values, since typeOf() goes by fixedInput_.
        fixedPath_ = fixedInput_ || logging;
    }

    std::vector<std::pair<std::string, std::vector<double>>> slots() const {
        std::vector<std::pair<std::string, std::vector<double>>> out;
        const bool df1 = (type() == kIir || type() == kSos) && (structure() == 2 || structure() == 3);
        out.push_back({"ICRTP", df1 ? values(11, numeratorIcType()) : values(10, statesType())});
        if (dialogCoefficients()) {
            for (const auto& slot : coefficientSlots()) out.push_back(slot);
        }
        if (df1) out.push_back({"IC2RTP", values(12, denominatorIcType())});
        return out;
    }

private:
    int mode(int i) const { return static_cast<int>(std::trunc(rtptest::scalarParam(b_, i))); }
    int type() const { return mode(1); }
    int structure() const { return mode(2); }
    bool filterObject() const { return mode(0) == 3; }
    bool dialogCoefficients() const { return mode(0) == 1 || mode(0) == 3; }
    bool complexParam(int i) const { return rtptest::isComplexParam(b_, i); }

    // One answer for the whole filter: for IIR a single complex coefficient vector is enough. For
    // sections only the section matrix counts, not the scale values of parameter 9.
    bool coefficientsComplex() const {
        if (!dialogCoefficients()) return b_.input(1).complexity == 1;
        switch (type()) {
            case kIir: return complexParam(5) || complexParam(6);
            case kSos: return complexParam(8);
            default: return complexParam(structure() == 6 ? 7 : type() == kFir ? 5 : 6);
        }
    }
    bool outputComplex() const { return complexInput_ || coefficientsComplex(); }
    bool statesComplex() const {
        const int s = structure();
        // These FIR structures (direct, symmetric, antisymmetric) delay the input itself, so
        // complex coefficients don't make their states complex.
        if (type() == kFir && (s == 0 || s == 7 || s == 8)) return complexInput_;
        return complexInput_ || coefficientsComplex();
    }

    // Formats by their dialog modes; `den` picks the filter-object
    // denominator fraction length.
    Format product(bool den) const {
        // The three methods from here chain: states() may defer to accumulator(), which may defer
        // to product(), which may defer to the input. With parameter 43 at 4 and 40 at 3 the
        // states take the product format; with 43 at 4 and 40 at 2 they take the input's, Q(16, 8)
        // in the test rows.
        if (mode(37) != 0) return input_;
        return {mode(38), den && filterObject() ? mode(31) : mode(39)};
    }
    Format accumulator(bool den) const {
        if (mode(40) == 0) return {mode(41), den && filterObject() ? mode(32) : mode(42)};
        return mode(40) == 3 ? product(den) : input_;
    }
    Format states(bool den) const {
        // A filter object gives the denominator its own fraction length but not its own word
        // length, so `den` changes only the second number.
        if (mode(43) == 0) return {mode(44), den && filterObject() ? mode(33) : mode(45)};
        return mode(43) == 4 ? accumulator(den) : input_;
    }
    Format output() const {
        if (mode(46) == 0) return {mode(47), mode(48)};
        // Always the numerator-side accumulator, even for filters that have a denominator.
        return mode(46) == 4 ? accumulator(false) : input_;
    }
    Format sectionInput() const {
        if (mode(22) == 1) return input_;
        // With dialog coefficients the section input and output share the word length of parameter
        // 23; a filter object has one for each, 24 and 26.
        return {mode(filterObject() ? 24 : 23), mode(25)};
    }
    Format sectionOutput() const {
        if (mode(22) == 1) return input_;
        return {mode(filterObject() ? 26 : 23), mode(27)};
    }

    SlotType typeOf(bool complex, Format fixedFormat) const {
        SlotType t;
        t.complex = complex;
        t.single = singleInput_;
        t.fixed = fixedInput_;
        t.format = fixedFormat;
        return t;
    }
    SlotType statesType() const {
        const int s = structure();
        Format f = states(false);
        // The states are past inputs here, so they take the input's format whatever the state mode
        // says.
        if (type() == kFir && (s == 0 || s == 7 || s == 8)) f = input_;
        // The all-pole direct form delays its outputs, so its states take the output format.
        if (type() == kAllPole && s == 0) f = output();
        return typeOf(statesComplex(), f);
    }
    // Serves structures 2 and 3. The transposed form (3) holds intermediate sums and keeps the
    // general state format; direct form I (2) holds past inputs, of the filter for IIR and of the
    // sections otherwise.
    SlotType numeratorIcType() const {
        const bool df1 = structure() == 2;
        bool complex = statesComplex();
        if (df1 && type() == kSos) complex = outputComplex();
        // On the fixed-point path the past inputs are complex only if the input is. On the plain
        // floating-point path complex coefficients alone make this slot complex: the states [0.1
        // 0.2] then become 0.1, 0, 0.2, 0.
        if (df1 && type() == kIir && fixedPath_) complex = complexInput_;
        Format f = states(false);
        if (df1) f = type() == kIir ? input_ : sectionInput();
        return typeOf(complex, f);
    }
    SlotType denominatorIcType() const {
        const bool df1 = structure() == 2;
        bool complex = statesComplex();
        if (df1 && (type() == kSos || fixedPath_)) complex = outputComplex();
        Format f = states(true);
        if (df1) f = type() == kIir ? output() : sectionOutput();
        return typeOf(complex, f);
    }

    // The largest f with round(v 2^f) within the signed word, v the part of
    // largest magnitude (the first on a tie; 1 when all are 0 or infinite).
    static int bestFraction(const std::vector<double>& parts, int word) {
        // The sign is kept because the signed range is lopsided. With 12 bits, 1 gets fraction
        // length 10, as 2^11 = 2048 exceeds 2047, while -1 gets 11, as -2048 still fits.
        double v = 0.0;
        for (double x : parts)
            if (std::fabs(x) > std::fabs(v)) v = x;
        if (v == 0.0 || !std::isfinite(v)) v = 1.0;
        const double top = std::ldexp(1.0, word - 1);
        // Starts far above any useful length, where ldexp overflows to infinity for ordinary
        // values; infinity fails the range test and the search moves down. Rounding comes before
        // the test, so 0.99999 in 12 bits gets 10, not 11: 2047.98 rounds to 2048.
        for (int f = 2200;; --f) {
            const double r = std::round(std::ldexp(v, f));
            if (r >= -top && r <= top - 1) return f;
        }
    }

    // A coefficient slot: its values (parts interleaved when the slot is
    // complex) with the fraction length of parameter 34's mode.
    std::pair<std::string, std::vector<double>> coefficientSlot(const std::string& name, std::vector<double> re,
                                                                std::vector<double> im, bool complex,
                                                                int fracParam) const {
        const int word = mode(34) == 2 ? input_.word : mode(35);
        // Real and imaginary parts share one fraction length, chosen over both. For floating-point
        // input the result is computed but not used.
        const int frac = mode(34) == 0 ? mode(fracParam) : bestFraction(rtptest::interleaved(re, im), word);
        return {name, converted(re, im, typeOf(complex, {word, frac}))};
    }

    std::vector<std::pair<std::string, std::vector<double>>> coefficientSlots() const {
        const auto re = [&](int i) { return rtptest::realValues(b_, i); };
        const auto im = [&](int i) { return rtptest::imagValues(b_, i); };
        if (type() == kIir) {
            // Both slots are complex as soon as either vector is, so a real denominator next to a
            // complex numerator still gets interleaved zeros.
            const bool c = complexParam(5) || complexParam(6);
            return {coefficientSlot("RTP1COEFF", re(5), im(5), c, 36), coefficientSlot("RTP2COEFF", re(6), im(6), c, 17)};
        }
        if (type() != kSos) {
            const int p = structure() == 6 ? 7 : type() == kFir ? 5 : 6;
            return {coefficientSlot("RTP1COEFF", re(p), im(p), complexParam(p), 36)};
        }
        const bool c = complexParam(8);
        // Off the fixed-point path the section matrix stays whole and the scale values follow its
        // complexity. On that path the matrix is split in two and the scale values go by their own
        // complexity.
        if (!fixedPath_) {
            return {coefficientSlot("RTP1COEFF", re(8), im(8), c, 36), coefficientSlot("RTP2COEFF", re(9), im(9), c, 18)};
        }
        // Rows 0 to 2 and 3 to 4 of each section column.
        std::vector<double> numRe, numIm, denRe, denIm;
        const std::vector<double> sre = re(8), sectionsIm = im(8);
        for (std::size_t i = 0; i < sre.size(); ++i) {
            // Columns hold five values each. The test's matrix gives numerators 1, -1.5, 0.25,
            // 0.5, 0.1, 0 and denominators -0.2, 0.1, 0.3, 0. The split matters for best
            // precision: in 10 bits the numerator is bound by -1.5 to fraction length 8, the
            // denominator by 0.3 to 10.
            const bool numerator = i % 5 < 3;
            (numerator ? numRe : denRe).push_back(sre[i]);
            (numerator ? numIm : denIm).push_back(sectionsIm[i]);
        }
        return {coefficientSlot("RTP1COEFF", numRe, numIm, c, 36), coefficientSlot("RTP2COEFF", denRe, denIm, c, 17),
                coefficientSlot("RTP3COEFF", re(9), im(9), complexParam(9), 18)};
    }

    std::vector<double> values(int param, const SlotType& t) const {
        return converted(rtptest::realValues(b_, param), rtptest::imagValues(b_, param), t);
    }

    static std::vector<double> converted(const std::vector<double>& re, const std::vector<double>& im,
                                         const SlotType& t) {
        std::vector<double> out;
        // A slot that isn't complex takes the real parts alone; a complex one always has two
        // numbers per element, even for real dialog values.
        for (double v : t.complex ? rtptest::interleaved(re, im) : re) {
            if (t.fixed) out.push_back(rtptest::asSignedFixed(v, t.format.word, t.format.frac));
            else out.push_back(t.single ? rtptest::asSingle(v) : v);
        }
        return out;
    }

    sim::Block& b_;
    bool fixedInput_ = false;
    bool singleInput_ = false;
    bool complexInput_ = false;
    bool fixedPath_ = false;
    Format input_{0, 0};
};

// The count is checked too, so a slot the block registers beyond the expected ones also fails.
void expectPageRtps(sim::Block& b, bool logging) {
    const auto slots = PageRules(b, logging).slots();
    rtptest::expectRunTimeParamCount(b, static_cast<int>(slots.size()));
    for (std::size_t i = 0; i < slots.size(); ++i)
        rtptest::expectRunTimeParam(b, static_cast<int>(i), slots[i].first, slots[i].second);
}

TEST(FilterRunTimeParams, PageModels) {
    rtptest::checkPageModels("blkdiffeq", [](sim::Block& b) { expectPageRtps(b, false); });
}

struct RtpRow {
    const char* what;
    FilterDialog dialog;
    // 0 and 1 are passed on as data type numbers; 2 is only this table's code and is turned into a
    // registered fixed-point type.
    int input;  // 0 double, 1 single, 2 Q(16, 8)
    bool complexInput = false;
    bool logging = false;
};

// One channel of four samples; coefficient ports (parameter 0 = 2) get
// sources "b" and, for IIR filters, "a".
std::unique_ptr<sim::Model> rtpFilterModel(const RtpRow& row) {
    auto model = std::make_unique<sim::Model>("model");
    sim::SourceSpec source;
    source.frameSize = 4;
    source.frameBased = true;
    source.re = {1, -0.5, 0.25, 0};
    source.complex = row.complexInput;
    if (row.complexInput) source.im = {0.5, 0, -1, 0.25};
    source.dataType = row.input == 2 ? sfix(16, 8) : row.input;
    model->addSource("src", source);
    std::vector<sim::ArrayPtr> params;
    for (const std::string& literal : row.dialog.p) params.emplace_back(yx::parseLiteral(literal));
    model->addBlock("filt", "blkdiffeq", std::move(params));
    model->addSink("snk");
    model->connect("src", 0, "filt", 0);
    model->connect("filt", 0, "snk", 0);
    // Compares the literal text, so a row must write exactly "2" to get the port sources. Without
    // them the filter's coefficient inputs would stay unconnected.
    if (row.dialog.p[0] == "2") {
        sim::SourceSpec b;
        b.re = {1, 0.5, 0.25};
        b.frameSize = 3;
        b.frameBased = true;
        b.constant = true;
        model->addSource("b", b);
        model->connect("b", 0, "filt", 1);
        if (row.dialog.p[1] == "0") {
            // The copy takes over the frame size and the constant flag; only the values differ.
            sim::SourceSpec a = b;
            a.re = {1, -0.5, 0.125};
            model->addSource("a", a);
            model->connect("a", 0, "filt", 2);
        }
    }
    // Has to be set before the caller initializes the model, and from the same row field that
    // expectPageRtps later receives.
    model->settings().minMaxOverflowLogging = row.logging ? 1 : 0;
    return model;
}

TEST(FilterRunTimeParams, EveryFamily) {
    const std::string sections = "[1 0.5; -1.5 0.1; 0.25 0; -0.2 0.3; 0.1 0]";
    // Rows differ from the dialog's defaults only in what they set. The logging rows keep double
    // values but follow the fixed-point rules, and the port rows check that coefficient slots
    // disappear while the state slots stay.
    const RtpRow rows[] = {
        {"IIR direct form I, double, complex numerator",
         FilterDialog().set(2, "2").set(5, "[1 0.5i 0.25]").set(11, "[0.1 0.2]").set(12, "0.3"), 0},
        {"IIR direct form I transposed, single, empty denominator states",
         FilterDialog().set(2, "3").set(11, "0.25").set(12, "[]"), 1},
        {"IIR direct form II, double on the fixed-point path", FilterDialog().set(2, "4").set(10, "[5 6]"), 0, false,
         true},
        {"IIR direct form I, double on the fixed-point path, complex input",
         FilterDialog().set(2, "2").set(11, "0.1").set(12, "0.2"), 0, true, true},
        {"IIR direct form II transposed, fixed, coefficient mode 0", FilterDialog().set(10, "[0.3 1e5]"), 2},
        {"IIR direct form I, fixed, best precision of word 12",
         FilterDialog().set(2, "2").set(34, "1").set(35, "12").set(11, "0.3").set(12, "-0.6"), 2},
        {"IIR direct form I transposed, fixed, filter object, input word",
         FilterDialog().set(0, "3").set(2, "3").set(34, "2").set(11, "0.3").set(12, "0.3"), 2},
        {"IIR direct form II transposed, fixed, states as product output",
         FilterDialog().set(43, "4").set(40, "3").set(10, "0.3"), 2},
        {"FIR direct form, fixed", FilterDialog().set(1, "1").set(2, "0").set(10, "[0.3 -0.2]"), 2},
        {"FIR direct form transposed, double, complex input", FilterDialog().set(1, "1").set(2, "1").set(10, "0.5"), 0,
         true},
        {"FIR lattice, single, complex reflection",
         FilterDialog().set(1, "1").set(2, "6").set(7, "[0.5 0.25i]").set(10, "0.1"), 1},
        {"FIR symmetric, double", FilterDialog().set(1, "1").set(2, "7").set(5, "[1 2 2 1]").set(10, "0.5"), 0},
        {"FIR antisymmetric, fixed, best precision of the input word",
         FilterDialog().set(1, "1").set(2, "8").set(5, "[0.75 -3 3 -0.75]").set(34, "2").set(10, "0.5"), 2},
        {"all-pole direct form, fixed", FilterDialog().set(1, "2").set(2, "0").set(10, "0.3"), 2},
        {"all-pole direct form transposed, double", FilterDialog().set(1, "2").set(2, "1").set(6, "[2 -0.5]").set(10, "0.1"),
         0},
        {"all-pole lattice, fixed, states as accumulator as input",
         FilterDialog().set(1, "2").set(2, "6").set(43, "4").set(40, "2").set(10, "0.3"), 2},
        {"sections direct form I, double",
         FilterDialog().set(1, "3").set(2, "2").set(8, sections).set(9, "[1 0.5 2]").set(11, "0.3").set(12, "0.4"), 0},
        {"sections direct form II transposed, double on the fixed-point path",
         FilterDialog().set(1, "3").set(2, "5").set(8, sections).set(9, "[1 0.5 2]").set(10, "0.2"), 0, false, true},
        {"sections direct form I, fixed, filter object section formats",
         FilterDialog().set(0, "3").set(1, "3").set(2, "2").set(11, "0.3").set(12, "-0.2"), 2},
        {"sections direct form I transposed, fixed, best precision",
         FilterDialog().set(1, "3").set(2, "3").set(8, sections).set(9, "[1 0.5 2]").set(34, "1").set(35, "10")
             .set(11, "0.3").set(12, "0.3"),
         2},
        {"sections direct form II, fixed, section input as input",
         FilterDialog().set(1, "3").set(2, "4").set(22, "1").set(10, "0.3"), 2},
        {"IIR direct form II transposed, coefficients from ports", FilterDialog().set(0, "2").set(10, "0.5"), 0},
        {"IIR direct form I, coefficients from ports",
         FilterDialog().set(0, "2").set(2, "2").set(11, "0.1").set(12, "[0.2 0.4]"), 0},
        {"FIR direct form, coefficients from ports", FilterDialog().set(0, "2").set(1, "1").set(2, "0").set(10, "0.5"),
         0},
    };
    for (const RtpRow& row : rows) {
        // Adds the row's description to failures reported inside the shared helpers, which
        // otherwise wouldn't tell which configuration was running.
        SCOPED_TRACE(row.what);
        auto model = rtpFilterModel(row);
        model->initialize();
        expectPageRtps(model->block("filt"), row.logging);
    }
}

}  // namespace
