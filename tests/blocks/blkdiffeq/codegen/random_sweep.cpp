#include "random_sweep.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "callbackbridge/host_services.h"
#include "random_parity_sweep.h"
#include "sim/model.h"

namespace {

// splitmix64: the same draws on every platform and standard library.
class SweepDraw {
public:
    explicit SweepDraw(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int in(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1)); }
    bool chance(int percent) { return in(0, 99) < percent; }
    // Any stored integer of a signed word of up to 64 bits.
    std::int64_t anyStored(int word) {
        const std::uint64_t bits = next();
        if (word == 64) return static_cast<std::int64_t>(bits);
        const std::int64_t lo = -(std::int64_t{1} << (word - 1));
        return lo + static_cast<std::int64_t>(bits % (std::uint64_t{1} << word));
    }

private:
    std::uint64_t state_;
};

struct SweepFormat {
    int word;
    int frac;
};

// A value of a signed format of up to 64 bits: in four draws of ten one of
// its extremes (most negative, most positive, most negative + 1 step,
// zero; past the 53 bits of a double, the doubles nearest to them within
// the range), else any value of the range a double holds.
double drawValue(SweepDraw& d, const SweepFormat& f) {
    const std::vector<double> ends = sweep::extremesOf({true, f.word, f.frac});
    const int pick = d.in(0, 9);
    if (pick < 4) return ends[static_cast<std::size_t>(pick)];
    return std::clamp(std::ldexp(static_cast<double>(d.anyStored(f.word)), -f.frac), ends[0], ends[1]);
}

int drawWord(SweepDraw& d) {
    const int band = d.in(0, 99);
    if (band < 15) return d.in(2, 6);
    if (band < 45) return d.in(7, 16);
    if (band < 75) return d.in(17, 32);
    if (band < 95) return d.in(33, 64);
    return d.in(65, 100);
}

// A fraction length for values of about 2^magnitude: mostly near them,
// sometimes anywhere, now and then far off either way.
int drawFrac(SweepDraw& d, int word, int magnitude) {
    const int band = d.in(0, 99);
    if (band < 75) return word - 1 - magnitude + d.in(-6, 6);
    if (band < 92) return d.in(-40, 60);
    return d.chance(50) ? d.in(100, 220) : -d.in(100, 220);
}

SweepFormat drawFormat(SweepDraw& d, int magnitude) {
    const int word = drawWord(d);
    return {word, drawFrac(d, word, magnitude)};
}

std::string decimalText(double v) {
    std::ostringstream s;
    s.precision(17);
    s << v;
    return s.str();
}

std::string cxLiteral(const Cx& v) {
    if (v.imag() == 0.0) return decimalText(v.real());
    return decimalText(v.real()) + (std::signbit(v.imag()) ? "-" : "+") + decimalText(std::fabs(v.imag())) + "i";
}

std::string rowText(const CxVec& v) {
    std::string s = "[";
    for (std::size_t k = 0; k < v.size(); ++k) s += (k ? " " : "") + cxLiteral(v[k]);
    return s + "]";
}

// The section matrix: five rows, one column per section.
std::string sectionMatrixText(const std::vector<CxVec>& columns) {
    std::string s = "[";
    for (int row = 0; row < 5; ++row) {
        if (row) s += "; ";
        for (std::size_t c = 0; c < columns.size(); ++c) s += (c ? " " : "") + cxLiteral(columns[c][row]);
    }
    return s + "]";
}

// Coefficient values: stored integers of a given format (its extremes
// often), or, for the best-precision modes, dyadic values among which the
// extremes of the format a value 2^e sets turn up: -2^e (most negative),
// 2^e less one step of the word (most positive), -2^e plus one step, zero.
struct SweepCoefficients {
    bool complex;
    bool bestPrecision;
    SweepFormat format;  // the word, and the fraction when not best precision
};

double coefficientPart(SweepDraw& d, const SweepCoefficients& c, int frac) {
    if (!c.bestPrecision) return drawValue(d, {c.format.word, frac});
    const int e = d.in(-3, 2);
    const double step = std::ldexp(1.0, e - (c.format.word - 1));
    switch (d.in(0, 5)) {
        case 0: return -std::ldexp(1.0, e);
        case 1: return std::ldexp(1.0, e) - step;
        case 2: return -std::ldexp(1.0, e) + step;
        case 3: return 0.0;
        default: return std::ldexp(static_cast<double>(d.in(-1024, 1024)), -d.in(6, 12));
    }
}

Cx drawCoefficient(SweepDraw& d, const SweepCoefficients& c, int frac) {
    const double re = coefficientPart(d, c, frac);
    return {re, c.complex ? coefficientPart(d, c, frac) : 0.0};
}

CxVec drawCoefficients(SweepDraw& d, const SweepCoefficients& c, int count, int frac, bool leadingOne = false) {
    CxVec v;
    for (int k = 0; k < count; ++k) v.push_back(k == 0 && leadingOne ? Cx(1.0, 0.0) : drawCoefficient(d, c, frac));
    return v;
}

struct SweepShape {
    const char* name;
    int type;
    int structure;
};

constexpr SweepShape kSweepShapes[] = {
    {"IIR direct form I", 0, 2},          {"IIR direct form I transposed", 0, 3},
    {"IIR direct form II", 0, 4},         {"IIR direct form II transposed", 0, 5},
    {"FIR direct form", 1, 0},            {"FIR direct form transposed", 1, 1},
    {"FIR lattice", 1, 6},                {"FIR symmetric", 1, 7},
    {"FIR antisymmetric", 1, 8},          {"all-pole direct form", 2, 0},
    {"all-pole direct form transposed", 2, 1}, {"all-pole lattice", 2, 6},
    {"sections direct form I", 3, 2},     {"sections direct form I transposed", 3, 3},
    {"sections direct form II", 3, 4},    {"sections direct form II transposed", 3, 5},
};

// Random samples of a signed format: stored integers, their ends often.
CxVec drawSamples(SweepDraw& d, const SweepFormat& f, bool complex, std::size_t n) {
    CxVec v;
    for (std::size_t k = 0; k < n; ++k) {
        const double re = drawValue(d, f);
        v.emplace_back(re, complex ? drawValue(d, f) : 0.0);
    }
    return v;
}

// A signed format's data type: the built-in integer of an 8-, 16- or
// 32-bit integer format when asked for, else the registered fixed-point
// type (which the simulator keeps apart from the built-in one).
struct SweepType {
    SweepFormat format;
    bool builtin;
    int id() const { return sweep::dataTypeOf({true, format.word, format.frac}, builtin); }
    std::string name() const {
        if (builtin) return "int" + std::to_string(format.word) + " (built-in)";
        return "sfix" + std::to_string(format.word) + (format.frac < 0 ? "_E" : "_En") +
               std::to_string(std::abs(format.frac));
    }
};

// An integer format (fraction length 0) of 8, 16 or 32 bits, each as
// often; the built-in integer one time in two.
SweepType drawIntegerType(SweepDraw& d) {
    const int word = 8 << d.in(0, 2);
    return {{word, 0}, d.chance(50)};
}

std::string describeSweepPort(const char* name, const PortSignal& p, const SweepType& t) {
    std::ostringstream s;
    s << name << ": " << t.name() << (p.complex ? " complex" : " real") << ", "
      << (p.frameBased ? "frame-based " + std::to_string(p.frameLength) + " x " + std::to_string(p.channels)
                       : "1-D of " + std::to_string(p.frameLength * p.channels))
      << ", samples " << rowText(p.samples) << "\n";
    return s.str();
}

// A coefficient port of `length` elements a step over `steps` steps, of a
// format of its own or, with integer coefficients, of an integer type; its
// description appended to `text`.
PortSignal drawCoefficientPort(SweepDraw& d, bool integerCoeffs, bool complex, int length, int steps, const char* name,
                               std::string& text) {
    SweepType t{{d.in(2, 32), 0}, false};
    t.format.frac = drawFrac(d, t.format.word, d.in(-1, 2));
    if (integerCoeffs) t = drawIntegerType(d);
    PortSignal p;
    p.dataType = t.id();
    p.complex = complex;
    p.frameBased = false;
    p.frameLength = length;
    p.samples = drawSamples(d, t.format, complex, static_cast<std::size_t>(steps * length));
    text += describeSweepPort(name, p, t);
    return p;
}

}  // namespace

SweepSetting sweepSetting(std::uint64_t seed) {
    SweepDraw d(seed);
    SweepSetting s;
    s.seed = seed;
    const SweepShape& shape = kSweepShapes[d.in(0, 15)];
    const bool sections = shape.type == 3;
    const bool lattice = shape.structure == 6;
    const bool symmetric = shape.structure == 7 || shape.structure == 8;
    FilterDialog g;
    g.set(1, std::to_string(shape.type)).set(2, std::to_string(shape.structure));

    // Coefficient source: the dialog, the dialog in filter-object mode, or
    // ports (not for sections).
    const int source = sections ? d.in(1, 2) * 2 - 1 : (d.chance(20) ? 2 : d.in(1, 2) * 2 - 1);
    g.set(0, std::to_string(source));
    const bool ports = source == 2;

    // The input: its type, complexity and shape. One time in four an
    // integer format (int8, int16 or int32, or the fixed-point type of that
    // format); otherwise a word of 2 to 31 bits, of 32, of 33 to 63 or of 64
    // bits, each as often, with a fraction length near the word's,
    // sometimes anywhere, now and then far off.
    SweepType inType{{0, 0}, false};
    if (d.chance(25)) {
        inType = drawIntegerType(d);
    } else {
        const int wordBand = d.in(0, 3);
        const int word = wordBand == 0 ? d.in(2, 31) : wordBand == 1 ? 32 : wordBand == 2 ? d.in(33, 63) : 64;
        const int band = d.in(0, 99);
        const int frac = band < 80   ? word - 1 - d.in(-4, 8)
                         : band < 92 ? d.in(-30, 40)
                                     : (d.chance(50) ? 1 : -1) * d.in(100, 200);
        inType.format = {word, frac};
    }
    const SweepFormat in = inType.format;
    const int inMagnitude = in.word - 1 - in.frac;
    const bool inputComplex = d.chance(50);
    const bool coeffsComplex = d.chance(50);
    const int processing = d.in(1, 3);
    PortSignal& input = s.filter.input;
    input.dataType = inType.id();
    input.complex = inputComplex;
    input.frameBased = processing != 2 && d.chance(70);  // elements as channels: a sample-based input
    int channels = 1;
    int frameLength = 1;
    if (input.frameBased) {
        input.frameLength = d.in(1, 4);
        input.channels = d.in(1, 3);
        const bool framewise = processing != 2;
        channels = framewise ? input.channels : input.frameLength * input.channels;
        frameLength = framewise ? input.frameLength : 1;
    } else {
        input.frameLength = d.in(1, 4);
        input.channels = 1;
        channels = processing == 1 ? 1 : input.frameLength;
        frameLength = processing == 1 ? input.frameLength : 1;
    }
    g.set(13, std::to_string(processing));
    const int steps = d.in(2, 4);
    input.samples = drawSamples(d, in, inputComplex,
                              static_cast<std::size_t>(steps * input.frameLength * input.channels));

    // Coefficients: a format of their own (mode 0), the best precision of a
    // word (mode 1) or of the input's word (mode 2). One time in four, of a
    // format of their own or from ports, integers of 8, 16 or 32 bits (the
    // built-in integers in the dialog), under a narrow product format.
    const int coeffMode = ports ? 0 : d.in(0, 2);
    SweepFormat coeff{d.in(2, 32), 0};
    coeff.frac = drawFrac(d, coeff.word, d.in(-1, 2));
    int denFrac = drawFrac(d, coeff.word, d.in(-1, 2));
    int scaleFrac = drawFrac(d, coeff.word, d.in(-1, 2));
    const bool integerCoeffs = coeffMode == 0 && d.chance(25);
    if (integerCoeffs) {
        coeff = drawIntegerType(d).format;
        denFrac = scaleFrac = 0;
    }
    g.set(34, std::to_string(coeffMode)).set(35, std::to_string(coeff.word)).set(36, std::to_string(coeff.frac));
    g.set(17, std::to_string(denFrac)).set(18, std::to_string(scaleFrac));
    const bool bestPrecision = coeffMode != 0;
    const SweepCoefficients cd{coeffsComplex, bestPrecision, {coeffMode == 2 ? in.word : coeff.word, coeff.frac}};
    SweepCoefficients denDraw = cd;
    denDraw.format.frac = denFrac;

    std::string portText;
    if (shape.type == 0) {
        const int minCount = shape.structure == 2 ? 2 : 1;  // direct form I refuses one coefficient
        const int nb = d.in(minCount, 4);
        const int na = d.in(minCount, 4);
        if (!ports) {
            g.set(5, rowText(drawCoefficients(d, cd, nb, coeff.frac)));
            g.set(6, rowText(drawCoefficients(d, denDraw, na, bestPrecision ? 0 : denFrac, true)));
        }
        if (ports) {
            const bool perSample = d.chance(50);
            g.set(3, perSample ? "1" : "0").set(4, "1");
            for (int port = 1; port <= 2; ++port) {
                const int count = port == 1 ? nb : na;
                s.filter.coefficientPorts.push_back(
                    drawCoefficientPort(d, integerCoeffs, coeffsComplex, count * (perSample ? frameLength : 1), steps,
                                        port == 1 ? "numerator port" : "denominator port", portText));
            }
        }
    } else if (shape.type == 1 || shape.type == 2) {
        const int count = d.in(symmetric ? 2 : 1, symmetric ? 6 : 4);
        const bool allPole = shape.type == 2 && !lattice;
        if (!ports) {
            const CxVec c = drawCoefficients(d, allPole ? denDraw : cd, count,
                                         allPole && !bestPrecision ? denFrac : coeff.frac, allPole);
            g.set(lattice ? 7 : (allPole ? 6 : 5), rowText(c));
        } else {
            // One set per sample only where the block takes it.
            const bool perSample = (frameLength == 1 || (!symmetric && !lattice)) && d.chance(50);
            g.set(3, perSample ? "1" : "0").set(4, "1");
            s.filter.coefficientPorts.push_back(drawCoefficientPort(d, integerCoeffs, coeffsComplex,
                                                                    count * (perSample ? frameLength : 1), steps,
                                                                    "coefficient port", portText));
        }
    } else {
        const int sectionCount = d.in(1, 2);
        std::vector<CxVec> columns;
        for (int k = 0; k < sectionCount; ++k) {
            CxVec col = drawCoefficients(d, cd, 3, coeff.frac);
            const CxVec den = drawCoefficients(d, denDraw, 2, bestPrecision ? 0 : denFrac);
            col.insert(col.end(), den.begin(), den.end());
            columns.push_back(col);
        }
        SweepCoefficients scaleDraw = cd;
        scaleDraw.format.frac = scaleFrac;
        g.set(8, sectionMatrixText(columns));
        g.set(9, rowText(drawCoefficients(d, scaleDraw, sectionCount + 1, bestPrecision ? 0 : scaleFrac)));
    }

    // Intermediate formats: specified, each narrower or wider than what it
    // holds, or as often set as another: the product as the input, the
    // accumulator as the input or the product, the states and the output
    // as the input or the accumulator, the tap sum and the section input
    // and output as the input, the multiplicand as the output. Under
    // integer coefficients the product format is mostly specified and
    // narrow: 2 to 16 bits, of fraction length 0 or a little below.
    //
    // One time in four the accumulator is specified of 64 bits, its
    // fraction length near that of the products' values, over narrower
    // formats: products of at most 64 bits, the other intermediate formats
    // of at most 32 and states and output not "as the accumulator". With an
    // input of at most 32 bits every value then fits 64 bits and so does
    // every product of a value and a coefficient (coefficients have at most
    // 32): the sums into the accumulator are 65 bits or more exact, and the
    // unit must need no 128-bit type (checked on the 32-bit targets).
    const int productMagnitude = inMagnitude + 1;
    auto setFormat = [&](int modeIndex, int mode, const SweepFormat& f) {
        g.set(modeIndex, std::to_string(mode)).set(modeIndex + 1, std::to_string(f.word));
        g.set(modeIndex + 2, std::to_string(f.frac));
    };
    const bool accum64 = d.chance(25);
    auto formatOfAtMost = [&](int magnitude, int widest) {
        SweepFormat f = drawFormat(d, magnitude);
        if (accum64 && f.word > widest) f.word = d.in(2, widest);
        return f;
    };
    const SweepFormat product = integerCoeffs ? SweepFormat{d.in(2, 16), d.chance(50) ? 0 : -d.in(1, 2)}
                                              : formatOfAtMost(productMagnitude, 64);
    const SweepFormat accum = accum64 ? SweepFormat{64, 63 - (productMagnitude + 1) + d.in(-6, 6)}
                                      : drawFormat(d, productMagnitude + 1);
    const SweepFormat state = formatOfAtMost(productMagnitude, 32);
    const SweepFormat output = formatOfAtMost(productMagnitude, 32);
    setFormat(37, d.chance(integerCoeffs ? 80 : 50) ? 0 : 2, product);
    setFormat(40, accum64 || d.chance(50) ? 0 : (d.chance(50) ? 2 : 3), accum);
    setFormat(43, d.chance(50) ? 0 : (d.chance(50) || accum64 ? 2 : 4), state);
    setFormat(46, d.chance(50) ? 0 : (d.chance(50) || accum64 ? 2 : 4), output);
    const SweepFormat tapSum = formatOfAtMost(inMagnitude + 1, 32);
    setFormat(19, d.chance(50) ? 2 : 1, tapSum);
    const SweepFormat multiplicand = formatOfAtMost(productMagnitude, 32);
    setFormat(28, d.chance(50) ? 2 : 1, multiplicand);
    const SweepFormat sectionIn = formatOfAtMost(productMagnitude, 32);
    const SweepFormat sectionOut = formatOfAtMost(productMagnitude, 32);
    g.set(22, d.chance(50) ? "2" : "1").set(23, std::to_string(sectionIn.word));
    g.set(24, std::to_string(sectionIn.word)).set(25, std::to_string(sectionIn.frac));
    g.set(26, std::to_string(sectionOut.word)).set(27, std::to_string(sectionOut.frac));
    // Filter-object mode: the denominator's own fraction lengths.
    const bool ownDenominator = source == 3 && d.chance(70);
    g.set(31, std::to_string(ownDenominator ? drawFrac(d, product.word, productMagnitude) : product.frac));
    g.set(32, std::to_string(ownDenominator ? drawFrac(d, accum.word, productMagnitude + 1) : accum.frac));
    g.set(33, std::to_string(ownDenominator ? drawFrac(d, state.word, productMagnitude) : state.frac));
    const int rounding = d.in(1, 7);
    const int overflow = d.in(1, 2);
    g.set(49, std::to_string(rounding)).set(50, std::to_string(overflow));

    // Initial conditions: mostly none, else one value for every state: an
    // extreme (or any value) of the input's, the state or the output format,
    // or a small one; complex only where the states they fill are complex
    // (not the real-input states of the FIR direct, symmetric and
    // antisymmetric forms and of the direct form I numerator).
    const bool realInputStates = !inputComplex && shape.type == 1 && (shape.structure == 0 || symmetric);
    const bool complexStates = inputComplex || (coeffsComplex && !realInputStates);
    const bool df1RealZeroStates = !inputComplex && shape.type == 0 && shape.structure == 2;
    auto drawInitialCondition = [&](bool complex) -> std::string {
        if (d.chance(70)) return "0";
        auto part = [&] {
            const SweepFormat& f = d.chance(40) ? in : (d.chance(50) ? state : output);
            if (d.chance(30) || f.word > 64) return std::ldexp(d.in(-64, 64), -d.in(0, 6));
            return drawValue(d, f);
        };
        const double re = part();
        return cxLiteral(Cx(re, complex && d.chance(50) ? part() : 0.0));
    };
    const std::string ic = drawInitialCondition(complexStates && !df1RealZeroStates);
    g.set(10, ic).set(11, ic).set(12, drawInitialCondition(complexStates));

    s.filter.dialog = g;
    s.options.steps = steps;
    s.options.saturating = overflow == 2;
    s.options.checkPortable = accum64 && in.word <= 32;
    s.options.resetAfter = d.chance(30) ? steps / 2 : 0;

    std::ostringstream text;
    text << shape.name << (accum64 ? ", 64-bit accumulator" : "") << ", " << channels << " channel(s) of " << frameLength << " sample(s), " << steps
         << " steps" << (s.options.resetAfter ? ", reset after " + std::to_string(s.options.resetAfter) : "")
         << "\n"
         << describeSweepPort("input", input, inType) << portText << "dialog:";
    for (std::size_t k = 0; k < g.p.size(); ++k) text << " " << k << "=" << g.p[k];
    s.description = text.str();
    return s;
}
