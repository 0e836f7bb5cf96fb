#include "random_sweep.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "callbackbridge/host_services.h"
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
    // A stored integer of a signed word: in four draws of ten one of the
    // word's extremes (most negative, most positive, most negative + 1,
    // zero), else any.
    std::int64_t stored(int word) {
        const std::int64_t lo = -(std::int64_t{1} << (word - 1));
        const std::int64_t hi = (std::int64_t{1} << (word - 1)) - 1;
        switch (in(0, 9)) {
            case 0: return lo;
            case 1: return hi;
            case 2: return lo + 1;
            case 3: return 0;
            default: return lo + static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(hi - lo + 1));
        }
    }

private:
    std::uint64_t state_;
};

struct SweepFormat {
    int word;
    int frac;
};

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
    if (!c.bestPrecision) return std::ldexp(static_cast<double>(d.stored(c.format.word)), -frac);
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
        const double re = std::ldexp(static_cast<double>(d.stored(f.word)), -f.frac);
        v.emplace_back(re, complex ? std::ldexp(static_cast<double>(d.stored(f.word)), -f.frac) : 0.0);
    }
    return v;
}

std::string fixptTypeName(const SweepFormat& f) {
    return "sfix" + std::to_string(f.word) + (f.frac < 0 ? "_E" : "_En") + std::to_string(std::abs(f.frac));
}

std::string describeSweepPort(const char* name, const PortSignal& p, const SweepFormat& f) {
    std::ostringstream s;
    s << name << ": " << fixptTypeName(f) << (p.complex ? " complex" : " real") << ", "
      << (p.frameBased ? "frame-based " + std::to_string(p.frameLength) + " x " + std::to_string(p.channels)
                       : "1-D of " + std::to_string(p.frameLength * p.channels))
      << ", samples " << rowText(p.samples) << "\n";
    return s.str();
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

    // The input: its format (now and then a built-in integer's: 8 or 16
    // bits, fraction length 0), complexity and shape.
    SweepFormat in{d.in(2, 40), 0};
    const int band = d.in(0, 99);
    in.frac = band < 80 ? in.word - 1 - d.in(-4, 8) : band < 92 ? d.in(-30, 40) : (d.chance(50) ? 1 : -1) * d.in(100, 200);
    if (d.chance(10)) in = {8 << d.in(0, 1), 0};
    const int inMagnitude = in.word - 1 - in.frac;
    const bool inputComplex = d.chance(50);
    const bool coeffsComplex = d.chance(50);
    const int processing = d.in(1, 3);
    PortSignal& input = s.filter.input;
    input.dataType = sfixType(in.word, in.frac);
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
    // word (mode 1) or of the input's word (mode 2).
    const int coeffMode = ports ? 0 : d.in(0, 2);
    SweepFormat coeff{d.in(2, 32), 0};
    coeff.frac = drawFrac(d, coeff.word, d.in(-1, 2));
    const int denFrac = drawFrac(d, coeff.word, d.in(-1, 2));
    const int scaleFrac = drawFrac(d, coeff.word, d.in(-1, 2));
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
                const SweepFormat f{d.in(2, 32), 0};
                SweepFormat pf = f;
                pf.frac = drawFrac(d, f.word, d.in(-1, 2));
                PortSignal p;
                p.dataType = sfixType(pf.word, pf.frac);
                p.complex = coeffsComplex;
                p.frameBased = false;
                p.frameLength = count * (perSample ? frameLength : 1);
                p.samples = drawSamples(d, pf, coeffsComplex, static_cast<std::size_t>(steps * p.frameLength));
                s.filter.coefficientPorts.push_back(p);
                portText += describeSweepPort(port == 1 ? "numerator port" : "denominator port", p, pf);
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
            SweepFormat pf{d.in(2, 32), 0};
            pf.frac = drawFrac(d, pf.word, d.in(-1, 2));
            PortSignal p;
            p.dataType = sfixType(pf.word, pf.frac);
            p.complex = coeffsComplex;
            p.frameBased = false;
            p.frameLength = count * (perSample ? frameLength : 1);
            p.samples = drawSamples(d, pf, coeffsComplex, static_cast<std::size_t>(steps * p.frameLength));
            s.filter.coefficientPorts.push_back(p);
            portText += describeSweepPort("coefficient port", p, pf);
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

    // Intermediate formats, each narrower or wider than what it holds.
    const int productMagnitude = inMagnitude + 1;
    auto setFormat = [&](int modeIndex, int mode, const SweepFormat& f) {
        g.set(modeIndex, std::to_string(mode)).set(modeIndex + 1, std::to_string(f.word));
        g.set(modeIndex + 2, std::to_string(f.frac));
    };
    const SweepFormat product = drawFormat(d, productMagnitude);
    const SweepFormat accum = drawFormat(d, productMagnitude + 1);
    const SweepFormat state = drawFormat(d, productMagnitude);
    const SweepFormat output = drawFormat(d, productMagnitude);
    setFormat(37, d.chance(85) ? 0 : 2, product);
    setFormat(40, d.chance(75) ? 0 : (d.chance(50) ? 2 : 3), accum);
    setFormat(43, d.chance(70) ? 0 : (d.chance(50) ? 2 : 4), state);
    setFormat(46, d.chance(70) ? 0 : (d.chance(50) ? 2 : 4), output);
    const SweepFormat tapSum = drawFormat(d, inMagnitude + 1);
    setFormat(19, d.chance(70) ? 2 : 1, tapSum);
    const SweepFormat multiplicand = drawFormat(d, productMagnitude);
    setFormat(28, d.chance(70) ? 2 : 1, multiplicand);
    const SweepFormat sectionIn = drawFormat(d, productMagnitude);
    const SweepFormat sectionOut = drawFormat(d, productMagnitude);
    g.set(22, d.chance(70) ? "2" : "1").set(23, std::to_string(sectionIn.word));
    g.set(24, std::to_string(sectionIn.word)).set(25, std::to_string(sectionIn.frac));
    g.set(26, std::to_string(sectionOut.word)).set(27, std::to_string(sectionOut.frac));
    // Filter-object mode: the denominator's own fraction lengths.
    const bool ownDenominator = source == 3 && d.chance(70);
    g.set(31, std::to_string(ownDenominator ? drawFrac(d, product.word, productMagnitude) : product.frac));
    g.set(32, std::to_string(ownDenominator ? drawFrac(d, accum.word, productMagnitude + 1) : accum.frac));
    g.set(33, std::to_string(ownDenominator ? drawFrac(d, state.word, productMagnitude) : state.frac));
    g.set(49, std::to_string(d.in(1, 7))).set(50, std::to_string(d.in(1, 2)));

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
            if (d.chance(30) || f.word > 53) return std::ldexp(d.in(-64, 64), -d.in(0, 6));  // doubles hold 53 bits
            return std::ldexp(static_cast<double>(d.stored(f.word)), -f.frac);
        };
        const double re = part();
        return cxLiteral(Cx(re, complex && d.chance(50) ? part() : 0.0));
    };
    const std::string ic = drawInitialCondition(complexStates && !df1RealZeroStates);
    g.set(10, ic).set(11, ic).set(12, drawInitialCondition(complexStates));

    s.filter.dialog = g;
    s.options.steps = steps;
    s.options.resetAfter = d.chance(30) ? steps / 2 : 0;

    std::ostringstream text;
    text << shape.name << ", " << channels << " channel(s) of " << frameLength << " sample(s), " << steps
         << " steps" << (s.options.resetAfter ? ", reset after " + std::to_string(s.options.resetAfter) : "")
         << "\n"
         << describeSweepPort("input", input, in) << portText << "dialog:";
    for (std::size_t k = 0; k < g.p.size(); ++k) text << " " << k << "=" << g.p[k];
    s.description = text.str();
    return s;
}
