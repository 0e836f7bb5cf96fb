// The encoder in fixed point, and a floating input on the fixed-point path
// while min/max/overflow logging is on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "callbackbridge/host_services.h"
#include "encoder_harness.h"
#include "ostbc_codes.h"
#include "velnumeric/FixptLog.h"

namespace {

// Checks the encoder's fixed-point output against the code tables, its overflow behaviour, and
// that logging does not alter floating-point results. runLogged takes one frame through a model
// and terminates it, which publishes the statistics to the sink that a LogCapture installed
// beforehand. A LogCapture must therefore be alive before runLogged starts, and its records are
// read after it returns. applyRe and applyIm give the expected value of each table entry
// independently of the block.
struct LoggedRecord {
    std::string label;
    VELDSPFixpt::FixptLogRecord record;
};

// Installs a log sink for the scope of a run.
class LogCapture {
public:
    // The sink keeps a pointer to this object, which is why copying is deleted and the destructor
    // must clear the sink. Clearing sets no sink at all rather than the previous one, so captures
    // must not be nested: the inner one's end would leave the outer one deaf.
    LogCapture() {
        VELDSPFixpt::setFixptLogSink([this](SysObjAdaptorSFun*, const std::string& label,
                                            const VELDSPFixpt::FixptLogRecord& r) { logs.push_back({label, r}); });
    }
    ~LogCapture() { VELDSPFixpt::setFixptLogSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Counter i summed over every record of the label.
    unsigned counter(const std::string& label, int i) const {
        // The index selects the kind of overflow: the wrap test below expects its count at 0 and
        // the saturation test at 1. A label without records gives 0, which any() can tell apart
        // from records that counted nothing.
        unsigned n = 0;
        for (const LoggedRecord& r : logs) {
            if (r.label == label) n += r.record.counters[i];
        }
        return n;
    }
    bool any(const std::string& label) const {
        for (const LoggedRecord& r : logs) {
            if (r.label == label) return true;
        }
        return false;
    }

    std::vector<LoggedRecord> logs;
};

// One frame through a model with logging as given; the output, and the
// model terminated (so every value has published its statistics).
std::vector<double> runLogged(const EncoderParams& p, const sim::SourceSpec& src, int logging) {
    auto model = encoderModel(p, src);
    // Set before initialize, so that the whole run sees the same logging mode.
    model->settings().minMaxOverflowLogging = logging;
    model->initialize();
    model->step();
    // The output is copied out while the model is still running, ahead of terminate.
    std::vector<double> out = model->block("enc").outputValues(0);
    model->terminate();
    return out;
}

double applyRe(double re, double im, Op op) {
    (void)im;
    // Since -conj(a + bi) = -a + bi, the real part changes sign for negConj and neg but not for
    // conj.
    return op == Op::negConj || op == Op::neg ? -re : op == Op::zero ? 0.0 : re;
}
double applyIm(double re, double im, Op op) {
    (void)re;
    // Under negConj the two sign changes of the imaginary part cancel, so only conj and neg flip
    // it: 0.5 + 0.125i becomes -0.5 + 0.125i under negConj.
    return op == Op::conj || op == Op::neg ? -im : op == Op::zero ? 0.0 : im;
}

}  // namespace

TEST(OstbcEncoderFixpt, EntriesAreExactForEveryCode) {
    for (const auto& [wl, fl] : {std::pair{16, 15}, std::pair{8, 7}}) {
        const int type = sysobj::host::registerFixptType(true, wl, fl);
        std::mt19937 gen(static_cast<unsigned>(wl));
        // Stored integers away from the most negative one: no overflow.
        std::uniform_int_distribution<int> stored(-(1 << (wl - 1)) + 1, (1 << (wl - 1)) - 1);
        // The value of one stored step, 2^-15 or 2^-7. Stored integers times this power of two are
        // exact in a double, so the outputs can be compared for equality rather than within a
        // tolerance.
        const double lsb = std::ldexp(1.0, -fl);
        for (const CodeTable& code : allCodes()) {
            // Two code blocks, so that the offset of the second block is exercised as well as the
            // table itself.
            const int n = 2 * code.K;
            std::vector<double> re, im;
            for (int k = 0; k < n; ++k) {
                re.push_back(stored(gen) * lsb);
                im.push_back(stored(gen) * lsb);
            }
            const EncoderRun run = runEncoderModel(codeParams(code.numTx, code.rate), complexSource({n, 1}, re, im, type));
            ASSERT_EQ(run.error, "") << code.name;
            EXPECT_EQ(run.outType, type);
            const int slots = 2 * code.T;
            for (int j = 0; j < 2; ++j) {
                for (int t = 0; t < code.T; ++t) {
                    for (int a = 0; a < code.numTx; ++a) {
                        const Entry e = code.slots[t][a];
                        // Table entries number the symbols within one block; K * j moves to block
                        // j of the input.
                        const int s = code.K * j + e.sym;
                        // The output is column-major, one column per antenna, with real and
                        // imaginary parts interleaved. With T = 4 there are 8 slots, so block 1,
                        // slot 2, antenna 1 is element 4 + 2 + 8 = 14, at positions 28 and 29.
                        const std::size_t o = static_cast<std::size_t>(2 * (j * code.T + t + a * slots));
                        EXPECT_EQ(run.out[o], applyRe(re[s], im[s], e.op)) << code.name << " " << wl;
                        EXPECT_EQ(run.out[o + 1], applyIm(re[s], im[s], e.op)) << code.name << " " << wl;
                    }
                }
            }
        }
    }
}

TEST(OstbcEncoderFixpt, ConjugatedMostNegativeValueWrapsOrSaturates) {
    for (const auto& [wl, fl] : {std::pair{16, 15}, std::pair{8, 7}}) {
        const int type = sysobj::host::registerFixptType(true, wl, fl);
        // The largest value of the format, 0.9921875 for 8 bits with 7 fraction bits. Negating -1
        // needs +1, one step above it, so the result either wraps back to -1 or saturates here.
        const double maxValue = 1.0 - std::ldexp(1.0, -fl);
        // s1 = 0.25 - 1i: conj(s1) at slot 2, antenna 2 (output element 3).
        const sim::SourceSpec src = complexSource({2, 1}, {0.25, 0.5}, {-1.0, 0.125}, type);
        // Negation drops no fraction bits, so the result must be the same for every rounding mode
        // tried.
        for (const char* rounding : {"1", "4", "7"}) {
            for (const auto& [overflow, expected, counter] :
                 {std::tuple{"1", -1.0, 0}, std::tuple{"2", maxValue, 1}}) {
                EncoderParams p = codeParams(2, 1.0);
                p.overflow = overflow;
                p.rounding = rounding;
                // A new capture for each combination, so that the counters below start from zero.
                LogCapture logs;
                const std::vector<double> out = runLogged(p, src, 1);
                // Four complex elements in column-major order: s1, -conj(s2), s2, conj(s1).
                // Element 1 is thus at positions 2 and 3, element 3 at 6 and 7.
                ASSERT_EQ(out.size(), 8u);
                EXPECT_EQ(out[6], 0.25);
                EXPECT_EQ(out[7], expected) << wl << " overflow " << overflow << " rounding " << rounding;
                // -conj(s2) = -0.5 + 0.125i at slot 2, antenna 1.
                EXPECT_EQ(out[2], -0.5);
                EXPECT_EQ(out[3], 0.125);
                // Exactly one overflow, from the imaginary part of conj(s1); the other parts all
                // fit. The next check makes sure it was not counted as the other kind too.
                EXPECT_EQ(logs.counter("Output", counter), 1u) << wl << " overflow " << overflow;
                EXPECT_EQ(logs.counter("Output", 1 - counter), 0u);
            }
        }
    }
}

TEST(OstbcEncoderFixpt, FloatingInputWithLoggingEqualsTheFloatingCache) {
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> u(-2.0, 2.0);
    for (int type : {0, 1}) {
        for (const CodeTable& code : allCodes()) {
            const int n = 3 * code.K;
            std::vector<double> re, im;
            for (int k = 0; k < n; ++k) {
                // Zeros of both signs are planted among the symbols, since a sign change applied
                // differently on the two paths would show in them.
                re.push_back(k == 0 ? -0.0 : u(gen));
                im.push_back(k == 1 ? 0.0 : u(gen));
            }
            const sim::SourceSpec src = complexSource({n, 1}, re, im, type);
            const EncoderParams p = codeParams(code.numTx, code.rate);
            std::vector<double> plain, logged;
            {
                // The scope ends this capture before the next one begins, so that its destructor
                // cannot remove the second sink.
                LogCapture logs;
                plain = runLogged(p, src, 0);
                EXPECT_FALSE(logs.any("Output")) << code.name;
            }
            {
                LogCapture logs;
                logged = runLogged(p, src, 1);
                // Records under this label appear only with logging on, which shows that the two
                // runs really took different paths.
                EXPECT_TRUE(logs.any("Output")) << code.name;
            }
            // Must stop the test on a mismatch: the byte comparison reads the length of plain from
            // both buffers.
            ASSERT_EQ(plain.size(), logged.size());
            // Compared as bytes because == would treat 0.0 and -0.0 as equal.
            EXPECT_EQ(std::memcmp(plain.data(), logged.data(), plain.size() * sizeof(double)), 0)
                << code.name << " type " << type;
        }
    }
}
