// The fixed-point path against the floating-point one. With accumulator and
// mapping-input types that hold every sum, the sign tests of phase cases 0
// to 3 decide as the floating-point block does, single-rate and multirate;
// in phase case 4 they agree wherever the floating-point derotated value
// lies beyond the quantisation error of the sine/cosine and product types.
// A floating input with logging on takes the fixed-point objects in its own
// type and decides as the floating-point path, logging under the same labels.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <map>
#include <string>
#include <vector>

#include "fixpt_support.h"
#include "velnumeric/FixptLog.h"

namespace {

using C = std::complex<double>;
constexpr double kPi = 3.141592653589793;
constexpr int kFrame = 8;
constexpr int kSteps = 12;

struct Mode {
    std::string name;
    int rateOption;
    int frameSize;
    bool frameBased;
    int steps;
    int solverMode;
};

std::vector<Mode> modes() {
    return {{"single-rate", 1, kFrame, true, kSteps, 0},
            {"multirate, single-tasking", 2, 1, false, kFrame * kSteps, 1},
            {"multirate, multitasking", 2, 1, false, kFrame * kSteps, 2}};
}

const double kSignCasePhases[] = {0.0, kPi / 2, kPi, 3 * kPi / 2};

TEST(FixptAgreesWithFloat, ExactSumsInThePhaseCasesOfSignTests) {
    for (const FixInput& in : {int16Input(), sfix16En8()}) {
        const std::vector<C> x = samplesOf(randomStored(11u + static_cast<unsigned>(in.fl), kFrame * kSteps, in.wl), in.fl);
        for (double phi : kSignCasePhases) {
            for (const Mode& m : modes()) {
                for (const char* form : {"1", "2"}) {
                    SCOPED_TRACE(in.name + ", " + m.name + ", offset " + std::to_string(phi) + ", form " + form);
                    const OqpskParams p =
                        OqpskParams().set(0, form).set(1, exactLiteral(phi)).set(2, std::to_string(m.rateOption));
                    const OqpskRun fix = runOqpskModel(p, x, m.frameSize, m.frameBased, m.steps, in.id, m.solverMode);
                    const OqpskRun flt = runOqpskModel(p, x, m.frameSize, m.frameBased, m.steps, 0, m.solverMode);
                    ASSERT_EQ(fix.error, "");
                    ASSERT_EQ(flt.error, "");
                    ASSERT_FALSE(fix.out.empty());
                    EXPECT_EQ(fix.out, flt.out);
                }
            }
        }
    }
}

// I and Q of the symbol closed at each even position (the pairing of the
// single-rate block), and the floating-point derotation of each.
struct Derotated {
    double re;
    double im;
    double bound;
};

std::vector<Derotated> derotations(const std::vector<C>& x, double phi, int sinCosWl, int mappingFl) {
    const double c = std::cos(-phi);
    const double s = std::sin(-phi);
    std::vector<Derotated> out;
    C held[2] = {0.0, 0.0};  // x[n - 2], x[n - 1]
    for (std::size_t n = 0; n + 1 < x.size(); n += 2) {
        const double i = held[0].real() + held[1].real();
        const double q = held[1].imag() + x[n].imag();
        // Each factor within 2^-(W-1) (the stored factor), each of two
        // products within half a mapping-input step.
        const double bound = (std::fabs(i) + std::fabs(q)) * std::ldexp(1.0, 1 - sinCosWl) + std::ldexp(1.0, -mappingFl);
        out.push_back({i * c - q * s, i * s + q * c, bound * 1.001});
        held[0] = x[n];
        held[1] = x[n + 1];
    }
    return out;
}

TEST(FixptAgreesWithFloat, DerotationAgreesBeyondTheQuantisationBound) {
    for (const FixInput& in : {int16Input(), sfix16En8()}) {
        const std::vector<C> x = samplesOf(randomStored(23u + static_cast<unsigned>(in.fl), kFrame * kSteps, in.wl), in.fl);
        for (double phi : {0.3, -2.0, 2.5}) {
            SCOPED_TRACE(in.name + ", offset " + std::to_string(phi));
            const OqpskParams p = OqpskParams().set(1, exactLiteral(phi));
            const OqpskRun fix = runOqpskModel(p, x, kFrame, true, kSteps, in.id);
            const OqpskRun flt = runOqpskModel(p, x, kFrame, true, kSteps, 0);
            ASSERT_EQ(fix.error, "");
            ASSERT_EQ(flt.error, "");
            ASSERT_EQ(fix.out.size(), flt.out.size());
            const std::vector<Derotated> d = derotations(x, phi, in.wl, in.fl);
            ASSERT_EQ(2 * d.size(), fix.out.size());
            int compared = 0;
            for (std::size_t k = 0; k < d.size(); ++k) {
                if (std::fabs(d[k].re) > d[k].bound) {
                    EXPECT_EQ(fix.out[2 * k], flt.out[2 * k]) << "symbol " << k;
                    ++compared;
                }
                if (std::fabs(d[k].im) > d[k].bound) {
                    EXPECT_EQ(fix.out[2 * k + 1], flt.out[2 * k + 1]) << "symbol " << k;
                    ++compared;
                }
            }
            EXPECT_GT(compared, static_cast<int>(d.size()));  // most decisions are compared
        }
    }
}

// Logged records by label.
class LogCapture {
public:
    LogCapture() {
        VELDSPFixpt::setFixptLogSink([this](SysObjAdaptorSFun*, const std::string& label,
                                            const VELDSPFixpt::FixptLogRecord&) { ++count[label]; });
    }
    ~LogCapture() { VELDSPFixpt::setFixptLogSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::map<std::string, int> count;
};

// Values no 16-bit format of the dialog could hold, and NaN.
std::vector<C> wideSamples() {
    std::vector<C> x = samplesOf(randomStored(5u, kFrame * kSteps, 16), 8);
    for (std::size_t i = 0; i < x.size(); i += 3) {
        x[i] *= (i % 2 == 0) ? 1e30 : 1e-30;
    }
    x[7] = C(std::nan(""), std::nan(""));
    return x;
}

struct LoggedCase {
    int type;
    double phi;
    int mode;  // index into modes()
};

TEST(FloatInputWithLogging, TakesTheFixedPointObjectsInItsOwnType) {
    const std::vector<C> x = wideSamples();
    std::vector<LoggedCase> cases;
    for (int type : {0, 1}) {
        for (double phi : {0.0, kPi / 2, 0.3}) {
            for (int mode = 0; mode < 3; ++mode) cases.push_back({type, phi, mode});
        }
    }
    for (const LoggedCase& c : cases) {
        const Mode m = modes()[static_cast<std::size_t>(c.mode)];
        SCOPED_TRACE("type " + std::to_string(c.type) + ", offset " + std::to_string(c.phi) + ", " + m.name);
        const OqpskParams p = OqpskParams().set(1, exactLiteral(c.phi)).set(2, std::to_string(m.rateOption));
        OqpskRun logged;
        std::map<std::string, int> labels;
        {
            LogCapture capture;
            logged = runOqpskModel(p, x, m.frameSize, m.frameBased, m.steps, c.type, m.solverMode, 1);
            labels = capture.count;
        }
        OqpskRun plain;
        {
            LogCapture capture;
            plain = runOqpskModel(p, x, m.frameSize, m.frameBased, m.steps, c.type, m.solverMode, 0);
            EXPECT_TRUE(capture.count.empty());  // the floating-point cache logs nothing
        }
        ASSERT_EQ(logged.error, "");
        ASSERT_EQ(plain.error, "");
        EXPECT_EQ(logged.out, plain.out);
        const bool derotates = c.phi == 0.3;
        EXPECT_EQ(labels["Accumulator"], 1);
        EXPECT_EQ(labels["Mapping input"], 2);
        EXPECT_EQ(labels["Derotate result"], derotates ? 2 : 0);
        EXPECT_EQ(labels["Derotate partial product"], derotates ? 1 : 0);
    }
}

}  // namespace
