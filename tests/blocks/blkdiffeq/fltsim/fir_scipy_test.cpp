// Every floating-point FIR member through the simulator against
// scipy.signal.lfilter, bit for bit on small-integer fixtures where every
// operation is exact in both precisions: 1 and 3 channels, frames of 1 and
// 5 samples, dialog and port coefficients, nonzero initial conditions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "filter_run.h"
#include "filter_run_checks.h"
#include "scipy_reference.h"

namespace {

// Where the taps come from: the dialog, a port with one set for the whole frame, or a port with
// one set for each sample of the frame. Labels print the number, so src2 is kPortPerSample.
enum Source { kDialog, kPortPerFrame, kPortPerSample };

struct FirCase {
    int structure;  // dialog value: 0 direct, 1 transposed, 6 lattice
    bool single, complexInput, complexCoeffs;
    int channels, frameLength;
    Source source;
};

// Also the number of times a coefficient port's vector is repeated, one copy for each step.
constexpr int kSteps = 3;

std::string name(const FirCase& c) {
    return "structure " + std::to_string(c.structure) + (c.single ? " single" : " double") +
           (c.complexInput ? " cx-in" : " re-in") + (c.complexCoeffs ? " cx-coef" : " re-coef") + " C" +
           std::to_string(c.channels) + " F" + std::to_string(c.frameLength) + " src" + std::to_string(c.source);
}

using fltsim::interleaved;

// The reference for every channel, one after another, from Python.
const char* kScript = R"(
def one(x, args):
    p = args[2]
    C, st, per_sample, F = int(p[0]), int(p[1]), int(p[2]), int(p[3])
    h = args[0][0::2] + 1j * args[0][1::2]
    ic = args[1]
    xs = (x[0::2] + 1j * x[1::2]).reshape(C, -1)
    out = []
    for c in range(C):
        if per_sample:
            n_set = len(h) // F
            hist = list(ic[::-1])
            y = []
            for n, v in enumerate(xs[c]):
                hist.append(v)
                hs = h[(n % F) * n_set:(n % F + 1) * n_set]
                y.append(sum(hs[m] * hist[-1 - m] for m in range(n_set)))
            y = np.array(y)
        elif st == 0:
            y = scipy.signal.lfilter(h, [1.0], xs[c], zi=scipy.signal.lfiltic(h, [1.0], [], ic))[0]
        elif st == 1:
            y = scipy.signal.lfilter(h, [1.0], xs[c], zi=ic.astype(complex))[0]
        else:
            y = scipy.signal.lfilter(stepup(h), [1.0], xs[c])
        out.append(y)
    return np.concatenate(out)

y = np.concatenate([one(args[i], args[i + 1:i + 4]) for i in range(0, len(args), 4)])
)";

// One case run through the simulator; its reference request appended to
// `args` (x, h, initial conditions, case parameters).
struct Ran {
    // Kept beside the outputs because the label, output complexity and sample count are derived
    // from it once the reference is back.
    FirCase c;
    std::vector<CxVec> perChannel;
};

// Appends exactly four vectors to `args`, in the order the script slices them: it walks the list
// in strides of 4, so a missing or swapped entry would shift every later case.
Ran runCase(const FirCase& c, std::vector<std::vector<double>>& args) {
    const int numCoeffs = 3;
    const bool perSample = c.source == kPortPerSample;
    // The script's per-sample branch computes the direct form whatever the structure, so a
    // kPortPerSample case must have structure 0.
    const int sets = perSample ? c.frameLength : 1;
    const CxVec h = randomIntegers(static_cast<std::size_t>(numCoeffs * sets), c.complexCoeffs, 17u);
    // Small integers: the lattice multiplies its coefficients together.
    CxVec hs = h;
    const bool lattice = c.structure == 6;
    // fmod keeps the sign and leaves -2 to 2, for example -5 becomes -2. This keeps the step-up
    // products small enough to stay exact in float.
    if (lattice)
        for (Cx& v : hs) v = Cx(std::fmod(v.real(), 3.0), std::fmod(v.imag(), 3.0));
    // Three taps need two states. Direct form reads them as past inputs, newest first: y0 = h0·x0
    // + h1·2 + h2·(-3). Transposed form adds them directly: y0 = h0·x0 + 2, y1 = h0·x1 + h1·x0 -
    // 3. The script's lattice branch reads no initial conditions, hence the empty vector.
    const std::vector<double> ic = lattice ? std::vector<double>{} : std::vector<double>{2, -3};

    FilterDialog dialog = losslessDialog().set(1, "1").set(2, std::to_string(c.structure));
    dialog.set(10, lattice ? "0" : "[2 -3]");
    FilterRunSpec setup = simpleSpec(dialog, c.single ? 1 : 0, c.channels, c.frameLength, kSteps, c.complexInput);
    if (c.source == kDialog) {
        dialog.set(0, "1").set(lattice ? 7 : 5, literalOf(hs));
    } else {
        dialog.set(0, "2").set(3, perSample ? "1" : "0");
        PortSignal port;
        port.dataType = c.single ? 1 : 0;
        port.complex = c.complexCoeffs;
        port.frameBased = false;
        // All sets lie one after another in one vector: with 5 samples a frame and a set per
        // sample it is 3·5 = 15 wide, and the script takes set n % 5 for sample n.
        port.frameLength = numCoeffs * sets;
        for (int k = 0; k < kSteps; ++k) port.samples.insert(port.samples.end(), hs.begin(), hs.end());
        setup.coefficientPorts = {port};
    }
    // The coefficient source was written to the local dialog after `setup` was built, so the
    // finished dialog is put in here.
    setup.dialog = dialog;
    const fltsim::ChannelRun channels = fltsim::runChannels(setup, kSteps, name(c));
    Ran ran{c, channels.outputs};
    args.push_back(interleaved(channels.inputs));
    args.push_back(interleaved(hs));
    args.push_back(ic);
    args.push_back({double(c.channels), double(lattice ? 2 : c.structure), perSample ? 1.0 : 0.0,
                    double(c.frameLength)});
    return ran;
}

// Runs every case, asks Python once for all references, compares bit for bit.
void checkCases(const std::vector<FirCase>& cases) {
    std::vector<std::vector<double>> args;
    std::vector<Ran> runs;
    // Cases run in list order, which the single reference vector follows too; the comparison
    // matches them by position alone.
    for (const FirCase& c : cases) runs.push_back(runCase(c, args));
    const std::vector<double> ref =
        testsupport::scipyReference(std::string(fltsim::kStepUpPython) + kScript, {}, args);
    std::vector<fltsim::RanChannels> ran;
    // Output is complex if either input or taps are. For a real case the reference's imaginary
    // part is ignored and the filter's must be 0.
    for (const Ran& r : runs)
        ran.push_back({name(r.c), r.c.complexInput || r.c.complexCoeffs,
                       static_cast<std::size_t>(kSteps * r.c.frameLength), r.perChannel});
    fltsim::expectEqualToReference(ran, ref);
}

}  // namespace

TEST(FirFltptAgainstSciPy, AllTwentyFourMembersExactly) {
    if (!testsupport::scipyAvailable()) GTEST_SKIP() << "python3-scipy is not installed";
    std::vector<FirCase> cases;
    // 3 structures times 2 precisions, 2 input and 2 coefficient complexities make the 24.
    for (int structure : {0, 1, 6})
        for (bool single : {false, true})
            for (bool ci : {false, true})
                for (bool cc : {false, true}) cases.push_back({structure, single, ci, cc, 3, 5, kDialog});
    checkCases(cases);
}

TEST(FirFltptAgainstSciPy, LayoutsAndCoefficientSources) {
    if (!testsupport::scipyAvailable()) GTEST_SKIP() << "python3-scipy is not installed";
    checkCases({
        {0, false, false, false, 1, 1, kDialog},       {1, true, true, false, 1, 1, kDialog},
        {6, false, true, true, 1, 5, kDialog},         {0, false, false, true, 3, 1, kPortPerFrame},
        {1, true, false, false, 3, 5, kPortPerFrame},  {6, true, true, false, 1, 5, kPortPerFrame},
        {0, false, false, false, 3, 5, kPortPerSample}, {0, true, true, true, 1, 5, kPortPerSample},
        {0, false, true, false, 3, 1, kPortPerSample},
    });
}
