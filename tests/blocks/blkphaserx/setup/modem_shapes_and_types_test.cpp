// Shapes and output types that the modem blocks (modulators, demodulators
// and the two timing-recovery blocks) must refuse or size correctly by
// themselves, whatever host drives them:
// - a signal of more than two dimensions on any port, proposed on the input
//   or on the output first, is refused in the block's own dimension
//   callbacks, naming the port; a column of the same length is taken; the
//   blocks that process whole fixed frames refuse a variable-size input;
// - every type a typed sink can propose for an output, before any input is
//   typed, is refused or written within the output's buffer (under ASan);
// - the demodulators that take variable-size data give for frames that
//   shrink, grow back and are empty what each frame gives alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "callback_harness.h"
#include "callbackbridge/host_services.h"
#include "shape_guards.h"

namespace {

using cbtest::CallbackHarness;
using Dims = std::vector<int>;

const std::vector<std::string> kConstelFixpt = {"1", "1", "1", "16", "1", "32", "30", "1", "16", "15", "1", "32",
                                                "30", "1", "32", "30", "1", "32", "30", "1", "16", "15",
                                                "1", "16", "15", "1", "16", "15"};

// The QAM demodulator on QPSK points: output form (1 bits, 2 integers) and
// decision (1 hard, 2 exact ratio, 3 approximate ratio), variance from the
// dialog, output type by propagation.
std::vector<std::string> constelParams(const char* form, const char* decision) {
    std::vector<std::string> p = {"[1 0 -1 0]", "[0 1 0 -1]", form, decision, "1", "0.5", "1", "1"};
    p.insert(p.end(), kConstelFixpt.begin(), kConstelFixpt.end());
    return p;
}

// The 8-PSK demodulator: output form, decision, output type by propagation.
std::vector<std::string> pskParams(const char* form, const char* decision) {
    return {"8", form, "2", "[0 1 2 3 4 5 6 7]", "0.39269908169872414", "1", decision, "1", "0.5", "1", "16"};
}

// The 4-PAM demodulator (average power 1): output form, output types by
// propagation.
std::vector<std::string> pamParams(const char* form) {
    return {"4", form, "1", "2", "1", "1", "1", "1", "1", "1", "16", "1", "32", "1", "1", "1", "32"};
}

const std::vector<std::string> kCpmRx = {"2", "1", "1", "1", "0.3", "1", "0.2", "1", "0", "2", "1",
                                         "[3.141592653589793 3.141592653589793; 0 0]", "1", "0", "2", "0.5",
                                         "4", "1"};
const std::vector<std::string> kCpmTx = {"2", "2", "1", "0.5", "1", "0.3", "1", "0.2", "1", "0", "2", "1",
                                         "[3.141592653589793 3.141592653589793; 0 0]", "1", "0", "1"};

// One block as its reference page configures it, with the frame it takes.
struct Config {
    const char* plugin;
    std::vector<std::string> params;
    int frame;         // input rows of one valid frame
    bool complexIn;    // complex samples in (demodulators, timing recovery)
    int outputs;       // output ports
    double period;     // the source's sample time
    std::vector<double> symbols = {};  // a modulator's input values, cycled
};

std::vector<Config> configs() {
    return {
        {"blkclockrec", {"2", "0.25", "1", "1"}, 4, true, 2, 1},
        {"blkminshiftclock", {"4", "0.25", "1", "1"}, 8, true, 2, 1},
        {"blkconstelrx", constelParams("2", "1"), 4, true, 1, 1},
        {"blkconstelrx", constelParams("1", "1"), 4, true, 1, 1},
        {"blkconstelrx", constelParams("1", "2"), 4, true, 1, 1},
        {"blkconstelrx", constelParams("1", "3"), 4, true, 1, 1},
        {"blkphaserx", pskParams("2", "1"), 4, true, 1, 1},
        {"blkphaserx", pskParams("1", "1"), 4, true, 1, 1},
        {"blkphaserx", pskParams("1", "2"), 4, true, 1, 1},
        {"blkphaserx", pskParams("1", "3"), 4, true, 1, 1},
        {"blkdiffrx", {"4", "2", "1", "0", "0", "3"}, 4, true, 1, 1},
        {"blklevelrx", pamParams("2"), 4, true, 1, 1},
        {"blklevelrx", pamParams("1"), 4, true, 1, 1},
        {"blkcontphaserx", kCpmRx, 6, true, 1, 1},
        {"blkoffsetqrx", {"1", "0", "1", "3", "1", "1", "1", "1", "16", "1", "32", "30", "1", "16", "14"}, 4, true,
         1, 1},
        {"blkcontphasetx", kCpmTx, 4, false, 1, 1, {1, 1, -1, -1}},
        {"blktonetx", {"2", "1", "1", "1", "1", "4", "1", "1"}, 2, false, 1, 2, {1, 0}},
        {"blkoffsetqtx", {"1", "0", "1", "0", "16", "1", "15"}, 8, false, 1, 1, {0, 0, 1, 1, 0, 1, 1, 0}},
        {"blkdifftx", {"4", "2", "1", "0", "1"}, 4, false, 1, 1, {0, 1, 2, 3}},
    };
}

std::string nameOf(const Config& c) {
    std::string name = c.plugin;
    for (const std::string& p : c.params) name += " " + p;
    return name;
}

bool takesVariableSize(const Config& c) {
    const std::string plugin = c.plugin;
    return plugin == "blkconstelrx" || plugin == "blkphaserx" || plugin == "blklevelrx";
}

// [n 1 2] and [1 1 n] on the input and on every output, proposed first, and
// a variable-size input where the block processes whole fixed frames.
TEST(ModemShapes, MoreThanTwoDimensionsAndFixedFramesAreGuardedByTheBlock) {
    using cbtest::Side;
    for (const Config& c : configs()) {
        cbtest::ShapeGuardCase guard{c.plugin, c.params, {{Side::input, 0}, {c.frame, 1}}, {{Side::input, 0}},
                                     c.frame, {}};
        for (int port = 0; port < c.outputs; ++port) guard.ports.push_back({Side::output, port});
        if (!takesVariableSize(c)) guard.fixedSizeInputs = {0};
        EXPECT_EQ(cbtest::shapeGuardFaults(guard), std::vector<std::string>{}) << nameOf(c);
    }
}

const std::vector<int>& proposedTypes() {
    static const std::vector<int> types = {
        0, 1, 2, 3, 4, 5, 6, 7, 8,
        sysobj::host::registerFixptType(true, 16, 8), sysobj::host::registerFixptType(false, 8, 0),
        sysobj::host::registerFixptType(true, 55, 42)};
    return types;
}

// Fills the input with samples on the unit circle, or a modulator's
// symbols: doubles, or the stored integers of sfix16_En12.
void fillInput(CallbackHarness& h, const Config& c) {
    const bool fixpt = h.input(0).dataType != 0;
    const int values = c.frame * (c.complexIn ? 2 : 1);
    for (int i = 0; i < values; ++i) {
        const double v = !c.complexIn ? c.symbols[static_cast<std::size_t>(i) % c.symbols.size()]
                         : i % 2 == 0 ? std::cos(0.3 + 0.7 * (i / 2))
                                      : std::sin(0.3 + 0.7 * (i / 2));
        if (fixpt) {
            h.inputData<std::int16_t>(0)[i] = static_cast<std::int16_t>(std::lround(std::ldexp(v, 12)));
        } else {
            h.inputData<double>(0)[i] = v;
        }
    }
}

template <class Test>
bool anyPort(CallbackHarness& h, Test test) {
    for (const auto* ports : {&h.record().inputs, &h.record().outputs})
        for (const auto& p : *ports)
            if (test(p)) return true;
    return false;
}

// The sequence of a host whose typed sink proposes an output's type before
// the block's input (double or sfix16_En12) is typed; "" when the block took
// it and ran three steps.
std::string runWithOutputTypeFirst(const Config& c, int port, int type, int inputType) {
    CallbackHarness h(c.plugin, c.params);
    std::string e = h.registerAndCheck();
    h.beginPropagation();
    if (e.empty()) e = h.proposeOutputType(port, type);
    if (e.empty()) e = h.proposeInputDims(0, {c.frame, 1});
    if (e.empty()) e = h.proposeFrame(0, 1);
    if (e.empty()) e = h.proposeInputComplexity(0, c.complexIn ? 1 : 0);
    if (e.empty()) e = h.proposeInputType(0, inputType);
    if (e.empty() && h.record().numSampleTimes == -1) e = h.proposeInputSampleTime(0, c.period, 0.0);
    // The defaults only for what stays open, as the host calls them.
    if (e.empty() && anyPort(h, [](const auto& p) { return !p.dimsKnown(); })) e = h.setDefaultDims();
    if (e.empty() && anyPort(h, [](const auto& p) { return p.dataType == -1; })) e = h.setDefaultTypes();
    if (e.empty() && h.exports("mdlInitializeSampleTimes")) e = h.call("mdlInitializeSampleTimes");
    if (e.empty()) e = h.setWorkWidths();
    if (!e.empty()) return e;
    h.allocate();
    e = h.call("mdlStart");
    if (e.empty() && h.exports("mdlInitializeConditions")) e = h.call("mdlInitializeConditions");
    for (int step = 0; e.empty() && step < 3; ++step) {
        fillInput(h, c);
        e = h.outputs(0);
    }
    h.call("mdlTerminate");
    return e;
}

// A typed sink proposes its type to an output before the block's input is
// typed. The block either refuses it or runs within its buffers (ASan
// watches the steps).
TEST(ModemTypes, AnOutputTypeProposedFirstIsRefusedOrWrittenWithinTheBuffer) {
    for (const Config& c : configs()) {
        for (int port = 0; port < c.outputs; ++port) {
            int taken = 0;
            for (int input : {0, sysobj::host::registerFixptType(true, 16, 12)}) {
                for (int type : proposedTypes()) {
                    SCOPED_TRACE(nameOf(c) + " output " + std::to_string(port) + " type " + std::to_string(type) +
                                 " input type " + std::to_string(input));
                    if (runWithOutputTypeFirst(c, port, type, input).empty()) ++taken;
                }
            }
            EXPECT_GE(taken, 1) << nameOf(c);  // double at least
        }
    }
}

// Soft decisions write floating-point ratios: an integer or fixed-point
// output type proposed before the double input is refused.
TEST(ModemTypes, SoftDecisionsRefuseANonFloatingOutputType) {
    const int sfix16 = sysobj::host::registerFixptType(true, 16, 8);
    struct Row {
        std::vector<std::string> params;
        bool outputFirst;
        int output;
        const char* error;
    } rows[] = {
        {constelParams("1", "3"), true, 2, "dspshared:system:inputOutputTypesDiffer"},
        {constelParams("1", "3"), true, sfix16, "dspshared:system:inputOutputTypesDiffer"},
        {constelParams("1", "2"), true, 2, "velshared:system:onlyDoubleOrSingleSupported"},
        {constelParams("1", "2"), true, sfix16, "velshared:system:onlyDoubleOrSingleSupported"},
        {pskParams("1", "2"), true, 2, "velshared:system:onlyDoubleOrSingleSupported"},
        {pskParams("1", "3"), true, 2, "velshared:system:onlyDoubleOrSingleSupported"},
    };
    for (const Row& r : rows) {
        const std::string plugin = r.params.size() == 11 ? "blkphaserx" : "blkconstelrx";
        SCOPED_TRACE(plugin + " decision " + r.params[plugin == "blkphaserx" ? 6 : 3] + " output " +
                     std::to_string(r.output) + (r.outputFirst ? " first" : " after the input"));
        CallbackHarness h(plugin, r.params);
        ASSERT_EQ(h.registerAndCheck(), "");
        h.beginPropagation();
        std::string error = r.outputFirst ? h.proposeOutputType(0, r.output) : h.proposeInputType(0, 0);
        if (error.empty()) error = r.outputFirst ? h.proposeInputType(0, 0) : h.proposeOutputType(0, r.output);
        EXPECT_EQ(error, r.error);
    }
}

// Drives a variable-size demodulator through its callbacks: maximum rows,
// then each frame's current rows, the output-size rules and one step. The
// input is double, or signed 16-bit fixed point with fracLength bits.
class VarSizeDemod {
public:
    VarSizeDemod(const char* plugin, const std::vector<std::string>& params, int maxRows, bool variable,
                 int fracLength)
        : h_(plugin, params), fracLength_(fracLength) {
        const int inputType = fracLength < 0 ? 0 : sysobj::host::registerFixptType(true, 16, fracLength);
        EXPECT_EQ(h_.registerAndCheck(), "");
        h_.beginPropagation();
        EXPECT_EQ(h_.proposeDimsMode(0, variable ? VARIABLE_DIMS_MODE : FIXED_DIMS_MODE), "");
        EXPECT_EQ(h_.proposeInputDims(0, {maxRows, 1}), "");
        EXPECT_EQ(h_.proposeInputType(0, inputType), "");
        EXPECT_EQ(h_.proposeInputComplexity(0, 1), "");
        EXPECT_EQ(h_.setDefaultTypes(), "");
        EXPECT_EQ(h_.setWorkWidths(), "");
        h_.allocate();
        EXPECT_EQ(h_.call("mdlStart"), "");
    }
    ~VarSizeDemod() { h_.call("mdlTerminate"); }

    // One frame of complex samples (re, im pairs): the output's current
    // dimensions and the bytes of its current elements.
    std::vector<unsigned char> step(const std::vector<double>& reIm, Dims* outDims) {
        const int rows = static_cast<int>(reIm.size() / 2);
        h_.record().inputs[0].currentDims = {rows, 1};
        for (std::size_t i = 0; i < reIm.size(); ++i) {
            if (fracLength_ < 0) {
                h_.inputData<double>(0)[i] = reIm[i];
            } else {
                const long stored = std::lround(std::ldexp(reIm[i], fracLength_));
                h_.inputData<std::int16_t>(0)[i] = static_cast<std::int16_t>(stored);
            }
        }
        for (const auto& rule : h_.record().outputDimsRules) rule->info.outputDimsFcn(h_.block(), &rule->info);
        EXPECT_EQ(h_.outputs(), "");
        const auto& out = h_.output(0);
        *outDims = out.currentDims;
        const std::size_t bytes = static_cast<std::size_t>(out.currentDims.empty() ? 0 : out.currentDims[0]) *
                                  static_cast<std::size_t>(sysobj::host::dataTypeSize(out.dataType));
        const auto* y = h_.outputData<unsigned char>(0);
        return std::vector<unsigned char>(y, y + bytes);
    }

private:
    CallbackHarness h_;
    int fracLength_;
};

TEST(ModemVarSize, FramesThatShrinkGrowBackAndEmptyGiveWhatEachFrameGivesAlone) {
    const int maxRows = 6;
    const std::vector<int> sizes = {6, 2, 0, 5, 6, 1};
    std::vector<std::vector<double>> frames;
    int t = 0;
    for (int rows : sizes) {
        std::vector<double> f;
        for (int i = 0; i < rows; ++i, ++t) {
            f.push_back(1.3 * std::cos(0.4 + 2.1 * t));
            f.push_back(0.9 * std::sin(0.4 + 2.1 * t));
        }
        frames.push_back(f);
    }
    struct Row {
        Config config;
        int fracLength;  // -1: double input
    };
    std::vector<Row> rows;
    for (const Config& c : configs()) {
        if (takesVariableSize(c)) rows.push_back({c, -1});
    }
    // The fixed-point caches decide every symbol of the maximum frame; the
    // current ones must still be those of the frame alone.
    for (const Config& c : configs()) {
        const std::string plugin = c.plugin;
        const bool exactRatio = (plugin == "blkconstelrx" && c.params[3] == "2") ||
                                (plugin == "blkphaserx" && c.params[6] != "1");
        if (takesVariableSize(c) && !exactRatio) rows.push_back({c, 12});
    }
    for (const Row& r : rows) {
        SCOPED_TRACE(nameOf(r.config) + (r.fracLength < 0 ? " double" : " sfix16_En12"));
        VarSizeDemod varying(r.config.plugin, r.config.params, maxRows, true, r.fracLength);
        for (std::size_t f = 0; f < frames.size(); ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            Dims dims;
            const std::vector<unsigned char> got = varying.step(frames[f], &dims);
            ASSERT_EQ(dims.size(), 2u);
            EXPECT_EQ(dims[1], 1);
            if (sizes[f] == 0) {
                EXPECT_EQ(dims[0], 0);
                continue;
            }
            VarSizeDemod alone(r.config.plugin, r.config.params, sizes[f], false, r.fracLength);
            Dims aloneDims;
            const std::vector<unsigned char> want = alone.step(frames[f], &aloneDims);
            EXPECT_EQ(dims, aloneDims);
            EXPECT_GE(dims[0], sizes[f]);  // one value (or k) per symbol
            EXPECT_EQ(got, want);
        }
    }
}

}  // namespace
