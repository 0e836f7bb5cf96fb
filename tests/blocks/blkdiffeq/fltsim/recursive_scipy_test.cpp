// Every floating-point IIR and all-pole member through the simulator
// against scipy.signal.lfilter, bit for bit on dyadic fixtures where every
// operation is exact in both precisions: 1 and 3 channels, frames of 1 and
// 4 samples, dialog and port coefficients (one set per frame or per
// sample), a0 of 1, 2 and 2i, nonzero initial conditions carried over as
// each structure defines them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filter_run.h"
#include "filter_run_checks.h"
#include "scipy_reference.h"

namespace {

// Turns each case into coefficients, initial values and a simulator setup, runs it, and compares
// the outputs with a SciPy filter brought to the same starting state. runCase both runs the case
// and appends its six argument arrays, so the order of the runs is also the order of the
// references. checkCases needs that order, since it makes a single Python call after the last run.
// The enumerators appear as plain numbers in the case labels.
enum Source { kDialog, kPortPerFrame, kPortPerSample };
enum Lengths { kEqual, kLongerNumerator, kLongerDenominator };

// The tests fill this by position, so the field order is part of every case list. A list that
// stops at a0One gets 3 channels, frames of 4 and equal lengths from the dialog.
struct Case {
    int type;       // 0 IIR, 2 all-pole
    int structure;  // dialog value
    bool single, complexInput, complexCoeffs, a0One;
    int channels = 3, frameLength = 4;
    Source source = kDialog;
    Lengths lengths = kEqual;
};

// More than one step is needed to show that states carry over from frame to frame.
constexpr int kSteps = 3;

std::string name(const Case& c) {
    return std::string(c.type == 0 ? "IIR" : "all-pole") + " structure " + std::to_string(c.structure) +
           (c.single ? " single" : " double") + (c.complexInput ? " cx-in" : " re-in") +
           (c.complexCoeffs ? " cx-coef" : " re-coef") + (c.a0One ? " a0=1" : " a0!=1") + " C" +
           std::to_string(c.channels) + " F" + std::to_string(c.frameLength) + " src" + std::to_string(c.source) +
           " len" + std::to_string(c.lengths);
}

using fltsim::interleaved;

CxVec scaled(const CxVec& v, Cx s) {
    CxVec out;
    for (const Cx& z : v) out.push_back(z * s);
    return out;
}

// The reference of one case for every channel, one after another. Codes:
// IIR 2..5 as the dialog structure; all-pole 10 direct, 11 transposed,
// 16 lattice.
const char* kScript = R"(
def one(x, args):
    C, code = int(args[4][0]), int(args[4][1])
    b = args[0][0::2] + 1j * args[0][1::2]
    a = args[1][0::2] + 1j * args[1][1::2]
    ic1 = args[2].astype(complex)
    ic2 = args[3].astype(complex)
    xs = (x[0::2] + 1j * x[1::2]).reshape(C, -1)
    a0 = a[0]
    bn, an = b / a0, a / a0
    lf = scipy.signal.lfilter
    out = []
    for xc in xs:
        if code == 2:
            y = lf(bn, an, xc, zi=scipy.signal.lfiltic(bn, an, ic2, ic1))[0]
        elif code == 3:
            w = lf([1 / a0], an, xc, zi=-ic2 / a0)[0]
            y = lf(b, [1.0], w, zi=ic1)[0]
        elif code == 4:
            hist = ic1[::-1]
            pre = lf(a, [1.0], hist)
            y = lf(b, a, np.concatenate((pre, xc)))[len(hist):]
        elif code == 5:
            y = lf(bn, an, xc, zi=ic1 / a0)[0]
        elif code == 10:
            y = lf([1 / a0], an, xc, zi=scipy.signal.lfiltic([1 / a0], an, ic1))[0]
        elif code == 11:
            y = lf([1 / a0], an, xc, zi=ic1 / a0)[0]
        else:
            y = lf([1.0], stepup(a), xc)
        out.append(y)
    return np.concatenate(out)

y = np.concatenate([one(args[i], args[i + 1:i + 6]) for i in range(0, len(args), 6)])
)";

// Keeps the case beside its outputs, because the label and the complex flag are needed again once
// the references arrive.
struct Ran {
    Case c;
    std::vector<CxVec> perChannel;
};

// The coefficients of a case: numerator, denominator (a0 first) or
// reflection coefficients, dyadic so that every value stays exact.
struct Coefficients {
    CxVec b, a;
};
// Only the denominator is scaled when a0 is not 1, so the poles stay and the output is divided by
// a0. {1, -1, 0.25} becomes {2, -2, 0.5}; the complex set times 2i becomes {2i, 1+1i, 0.5}.
// Dividing by 2 or 2i is exact in binary. The lattice replaces a altogether and takes no scaling,
// having no a0.
Coefficients coefficientsOf(const Case& c) {
    Coefficients k;
    const bool cc = c.complexCoeffs;
    k.b = cc ? CxVec{Cx(1, -1), Cx(2, 1), Cx(-1, 2)} : reals({1, 2, -1});
    // Poles 0.5 and 0.5 (real), 0.5i and -0.5 (complex).
    k.a = cc ? CxVec{1, Cx(0.5, -0.5), Cx(0, -0.25)} : reals({1, -1, 0.25});
    // The unequal lengths are 5 against 2 and 2 against 4. Both denominators here are real even
    // with complexCoeffs set; the numerator then supplies the complex values.
    if (c.lengths == kLongerNumerator) {
        k.b.insert(k.b.end(), {Cx(-2, 0), Cx(1, cc ? 1 : 0)});
        k.a = reals({1, -0.5});
    } else if (c.lengths == kLongerDenominator) {
        k.b = cc ? CxVec{Cx(1, 1), Cx(-1, 0)} : reals({1, -1});
        k.a = reals({1, -1.5, 0.75, -0.125});  // poles 0.5, 0.5, 0.5
    }
    // Reflection coefficients of unit magnitude: integer arithmetic
    // throughout, exact in single too.
    if (c.type == 2 && c.structure == 6) k.a = cc ? CxVec{Cx(0, 1), Cx(-1, 0), Cx(1, 0)} : reals({1, -1, 1});
    else if (!c.a0One) k.a = scaled(k.a, cc ? Cx(0, 2) : Cx(2, 0));
    return k;
}

// Initial values -3..3; an empty set is written as the scalar 0.
std::vector<double> initialValues(std::size_t n, int seed) {
    // Steps of 3 modulo 7 visit seven different values before repeating. Seed 1 gives -2, 1, -3, 0
    // and seed 4 gives 1, -3, 0, so the two sets of a case differ and swapping them would show.
    std::vector<double> v;
    for (std::size_t i = 0; i < n; ++i) v.push_back(double((int(i) * 3 + seed) % 7 - 3));
    return v;
}
std::string initialLiteral(const std::vector<double>& v) {
    CxVec c;
    for (double d : v) c.emplace_back(d, 0.0);
    return v.empty() ? "0" : literalOf(c);
}

Ran runCase(const Case& c, std::vector<std::vector<double>>& args) {
    const Coefficients k = coefficientsOf(c);
    const bool lattice = c.type == 2 && c.structure == 6;
    // State counts are one less than the coefficient counts, as the newest term needs no memory.
    // The longer numerator gives nb = 4, na = 1 and nl = 4.
    const std::size_t nb = k.b.size() - 1, na = k.a.size() - 1, nl = std::max(nb, na);
    std::size_t n1 = 0, n2 = 0;  // counts of the two initial-value parameters
    // Structures 2 and 3 keep separate states for numerator and denominator, hence two parameters.
    // Structures 4 and 5 share one delay line, which must be as long as the longer side. The
    // lattice keeps both counts at 0 and starts from rest, as its reference does.
    if (c.type == 0 && (c.structure == 2 || c.structure == 3)) {
        n1 = nb;
        n2 = na;
    } else if (c.type == 0) {
        n1 = nl;
    } else if (!lattice) {
        n1 = na;
    }
    const std::vector<double> ic1 = initialValues(n1, 1), ic2 = initialValues(n2, 4);

    FilterDialog dialog = losslessDialog().set(1, std::to_string(c.type)).set(2, std::to_string(c.structure));
    if (c.type == 0 && (c.structure == 2 || c.structure == 3)) dialog.set(11, initialLiteral(ic1)).set(12, initialLiteral(ic2));
    else dialog.set(10, initialLiteral(ic1));
    // The spec is built before the source and coefficients are in the dialog; the assignment of
    // setup.dialog further down brings them in.
    FilterRunSpec setup =
        simpleSpec(dialog, c.single ? 1 : 0, c.channels, c.frameLength, kSteps, c.complexInput);
    const bool perSample = c.source == kPortPerSample;
    if (c.source == kDialog) {
        dialog.set(0, "1");
        if (c.type == 0) dialog.set(5, literalOf(k.b)).set(6, literalOf(k.a));
        else dialog.set(lattice ? 7 : 6, literalOf(k.a));
    } else {
        // Parameter 4 must agree with the a0 the port really carries, since declaring 1 makes the
        // filter ignore that element.
        dialog.set(0, "2").set(3, perSample ? "1" : "0").set(4, c.a0One ? "1" : "0");
        const int sets = perSample ? c.frameLength : 1;
        // Repeats one coefficient vector for each set of each step, so the filter is constant in
        // time and one lfilter call can serve as reference. Three coefficients per sample with
        // frames of 4 make a port 12 wide and 36 values over the 3 steps.
        auto portOf = [&](const CxVec& v) {
            PortSignal port;
            port.dataType = c.single ? 1 : 0;
            port.complex = c.complexCoeffs;
            port.frameBased = false;
            port.frameLength = static_cast<int>(v.size()) * sets;
            for (int s = 0; s < kSteps * sets; ++s) port.samples.insert(port.samples.end(), v.begin(), v.end());
            return port;
        };
        setup.coefficientPorts = c.type == 0 ? std::vector<PortSignal>{portOf(k.b), portOf(k.a)}
                                             : std::vector<PortSignal>{portOf(k.a)};
    }
    setup.dialog = dialog;
    const fltsim::ChannelRun channels = fltsim::runChannels(setup, kSteps, name(c));
    // The offset of 10 keeps the all-pole structures apart from the IIR ones in the script's
    // single chain of branches.
    const int code = c.type == 0 ? c.structure : (lattice ? 16 : 10 + c.structure);
    // These six pushes must keep the order in which the script unpacks them: inputs, b, a, both
    // initial-value sets, then channel count and code. The initial values go as plain real
    // doubles, not interleaved, and may be empty.
    args.push_back(interleaved(channels.inputs));
    args.push_back(interleaved(k.b));
    args.push_back(interleaved(k.a));
    args.push_back(ic1);
    args.push_back(ic2);
    args.push_back({double(c.channels), double(code)});
    return Ran{c, channels.outputs};
}

// Runs every case, asks Python once for all references, compares bit for bit.
void checkCases(const std::vector<Case>& cases) {
    std::vector<std::vector<double>> args;
    std::vector<Ran> runs;
    for (const Case& c : cases) runs.push_back(runCase(c, args));
    const std::vector<double> ref =
        testsupport::scipyReference(std::string(fltsim::kStepUpPython) + kScript, {}, args);
    std::vector<fltsim::RanChannels> ran;
    // The output counts as complex if either the input or the coefficients are. The sample count
    // is per channel: 12 for frames of 4, 3 for frames of 1.
    for (const Ran& r : runs)
        ran.push_back({name(r.c), r.c.complexInput || r.c.complexCoeffs,
                       static_cast<std::size_t>(kSteps * r.c.frameLength), r.perChannel});
    fltsim::expectEqualToReference(ran, ref);
}

}  // namespace

// 4 structures times 2 choices each of a0, precision, input and coefficients give 64.
TEST(RecursiveFltptAgainstSciPy, AllSixtyFourIirMembersExactly) {
    if (!testsupport::scipyAvailable()) GTEST_SKIP() << "python3-scipy is not installed";
    std::vector<Case> cases;
    for (int structure : {2, 3, 4, 5})
        for (bool a0One : {false, true})
            for (bool single : {false, true})
                for (bool ci : {false, true})
                    for (bool cc : {false, true}) cases.push_back({0, structure, single, ci, cc, a0One});
    checkCases(cases);
}

// Two structures with 16 variants each and the lattice with 8 give 40; a0One is fixed at true for
// the lattice because it has no a0 to vary.
TEST(RecursiveFltptAgainstSciPy, AllFortyAllPoleMembersExactly) {
    if (!testsupport::scipyAvailable()) GTEST_SKIP() << "python3-scipy is not installed";
    std::vector<Case> cases;
    for (int structure : {0, 1})
        for (bool a0One : {false, true})
            for (bool single : {false, true})
                for (bool ci : {false, true})
                    for (bool cc : {false, true}) cases.push_back({2, structure, single, ci, cc, a0One});
    for (bool single : {false, true})
        for (bool ci : {false, true})
            for (bool cc : {false, true}) cases.push_back({2, 6, single, ci, cc, true});
    checkCases(cases);
}

TEST(RecursiveFltptAgainstSciPy, LayoutsLengthsAndCoefficientSources) {
    if (!testsupport::scipyAvailable()) GTEST_SKIP() << "python3-scipy is not installed";
    std::vector<Case> cases;
    for (int structure : {2, 3, 4, 5}) {
        // Six cases per structure spread the layouts, sources and lengths over the types instead
        // of crossing them all. The last four take their coefficients from ports, two with one set
        // per frame and two with one per sample.
        cases.push_back({0, structure, false, false, false, false, 1, 1, kDialog, kLongerNumerator});
        cases.push_back({0, structure, true, true, true, true, 1, 4, kDialog, kLongerDenominator});
        cases.push_back({0, structure, false, true, false, false, 3, 4, kPortPerFrame, kLongerNumerator});
        cases.push_back({0, structure, true, false, true, true, 3, 1, kPortPerFrame, kLongerDenominator});
        cases.push_back({0, structure, false, false, true, false, 3, 4, kPortPerSample, kEqual});
        cases.push_back({0, structure, true, true, false, true, 1, 4, kPortPerSample, kLongerNumerator});
    }
    for (int structure : {0, 1, 6}) {
        // For structures 0 and 1 this is the a0 = 2i case with single-sample frames, where each
        // step relies on the states left by the one before.
        cases.push_back({2, structure, false, true, true, structure == 6, 1, 1, kDialog});
        cases.push_back({2, structure, true, false, false, true, 3, 4, kPortPerFrame});
        cases.push_back({2, structure, false, true, false, false, 3, 4, kPortPerSample});
    }
    checkCases(cases);
}
