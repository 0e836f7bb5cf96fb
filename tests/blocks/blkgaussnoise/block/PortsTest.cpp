// Channel layouts, the variance port, complexity and data-type rules in both
// proposal orders, the sample-time and start checks, and the execution
// instances of each mode.
#include <gtest/gtest.h>

#include <string>

#include "NoiseModel.h"
#include "callback_harness.h"
#include "sim/errors.h"
#include "sim/model_file.h"

namespace {

using cbtest::CallbackHarness;

// Only input 0 is driven here, so the shapes checked at inputs 1 and 2 are the ones the block
// derives from the signal and the layout parameter.
TEST(Ports, ChannelLayouts) {
    struct Row {
        const char* name;
        const char* layout;
        bool frameBased;
        std::vector<int> dims;
        int channels;  // -1: the error below
        const char* error;
        bool upgradeWarning;
    };
    // Layout 2 makes each element of a sample-based vector or row a channel, while layout 1 reads
    // five elements as one channel of five rows. A frame keeps its columns as channels even under
    // layout 2, and a sample-based matrix is refused there because it has more than one row and
    // column.
    const Row rows[] = {
        {"sample-based 5, elements", "2", false, {5}, 5, "", true},
        {"sample-based 5, columns", "1", false, {5}, 1, "", false},
        {"frames 64x2", "2", true, {64, 2}, 2, "", false},
        {"sample-based 3x2, elements", "2", false, {3, 2}, -1, "comm:system:sampBasedInputsMatrix", false},
        {"sample-based 1x6 row", "2", false, {1, 6}, 6, "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::Model model("layout");
        sim::SourceSpec x;
        int width = 1;
        for (int d : row.dims) width *= d;
        x.re.assign(static_cast<size_t>(width), 1.0);
        x.frameSize = width;
        x.frameBased = row.frameBased;
        // A one-dimensional signal is described by its frame size alone; setting dims for it would
        // blur the difference between 5 elements and a matrix.
        if (row.dims.size() > 1) x.dims = row.dims;
        model.addSource("x", x);
        model.addBlock("awgn", "blkgaussnoise",
                       sim::literalParams({"4", "0", "0", "0", "1", "1", "1", "1", row.layout, "0"}));
        model.addSink("y");
        model.connect("x", 0, "awgn", 0);
        model.connect("awgn", 0, "y", 0);
        std::string error;
        try {
            model.initialize();
        } catch (const sim::BlockError& e) {
            error = e.id();
        }
        EXPECT_EQ(error, row.error);
        // A refused layout has no work vector or derived shapes to look at.
        if (row.channels < 0) continue;
        sim::Block& b = model.block("awgn");
        // The first work vector holds one standard deviation per channel, so its width shows how
        // many channels the block counted.
        EXPECT_EQ(b.dwork(0).width, row.channels);
        // The noise must have the signal's rows and channels: 5 elements give 1x5 under layout 2
        // and 5x1 under layout 1, and the frame gives 64x2.
        EXPECT_EQ(b.input(1).dims, (std::vector<int>{width / row.channels, row.channels}));
        EXPECT_EQ(b.record()->warnForFrameUpgrade, row.upgradeWarning);
        // The flag on the record is the block's side; the host must also turn it into a warning
        // the user sees, and stay silent where the flag is off.
        bool warned = false;
        for (const auto& w : model.warnings()) warned = warned || w.message.id == "host:system:frameUpgrade";
        EXPECT_EQ(warned, row.upgradeWarning);
        if (row.dims == std::vector<int>{64, 2}) {
            EXPECT_EQ(b.input(2).dims, (std::vector<int>{1, 2}));
        }
    }
}

// Four channels accept a row of 4, a column of 4 or one value for all of them. The 2x2 shape is
// refused although it also has 4 elements, so the element count alone does not decide.
TEST(Ports, VarianceInputShapesInModeFive) {
    struct Row {
        std::vector<int> dims;
        const char* error;
    };
    const Row rows[] = {{{2, 2}, "comm:system:varWrongDim"}, {{1, 4}, ""}, {{4, 1}, ""}, {{1, 1}, ""},
                        {{1, 3}, "comm:system:varWrongDim"}};
    for (const Row& row : rows) {
        CallbackHarness h("blkgaussnoise", {"5", "0", "0", "0", "1", "1", "1", "1", "1", "0"});
        ASSERT_EQ(h.registerAndCheck(), "");
        h.beginPropagation();
        ASSERT_EQ(h.proposeFrame(0, 1), "");
        // The signal comes first here, so the variance proposal below is the one that is judged;
        // the opposite order has its own test.
        ASSERT_EQ(h.proposeInputDims(0, {8, 4}), "");
        EXPECT_EQ(h.proposeInputDims(2, row.dims), row.error) << row.dims[0] << "x" << row.dims[1];
    }
}

// The noise or variance input decided by its own driver before input 0: a
// shape the same to the host as the one input 0 implies is kept, whichever
// came first; another is refused, naming both inputs.
TEST(Ports, NoiseOrVarianceDecidedBeforeTheSignal) {
    struct Row {
        const char* mode;
        const char* layout;
        int frame;  // of input 0
        int port;   // decided first
        std::vector<int> dims, signal;
        const char* error;
        const char* values;
    };
    const Row rows[] = {
        // Modes 1-4: one element per channel, as a vector or a 1 x C row
        // (one channel first: a one-element source on a two-dimensional signal).
        {"4", "1", 1, 2, {1}, {4, 1}, "", ""},
        {"1", "1", 1, 2, {1}, {4, 1}, "", ""},
        {"3", "1", 0, 2, {1, 1}, {4}, "", ""},
        {"4", "1", 1, 2, {2}, {4, 2}, "", ""},
        {"4", "1", 1, 2, {1, 2}, {4, 2}, "", ""},
        {"4", "1", 1, 2, {2, 1}, {4, 2}, "comm:system:dimPropFailed",
         "input 0 is [4x2] (2 channels), input 2 is [2x1]"},
        {"2", "1", 1, 2, {3}, {4, 2}, "comm:system:dimPropFailed", "input 0 is [4x2] (2 channels), input 2 is [3]"},
        // A one-dimensional signal of two channels (elements): the host takes
        // a 2 x 1 column for the vector of 2 the block gives, so does the block.
        {"4", "2", 0, 2, {2, 1}, {2}, "", ""},
        {"4", "2", 0, 2, {2, 1}, {1, 2}, "comm:system:dimPropFailed",
         "input 0 is [1x2] (2 channels), input 2 is [2x1]"},
        {"5", "1", 1, 2, {1}, {4, 2}, "", ""},
        {"5", "1", 1, 2, {2, 2}, {4, 2}, "comm:system:varWrongDim", "input 0 is [4x2] (2 channels), input 2 is [2x2]"},
        // The noise: rows x channels, or a vector of the same width.
        {"4", "1", 1, 1, {4}, {4, 1}, "", ""},
        {"4", "1", 1, 1, {4, 2}, {4, 2}, "", ""},
        {"4", "1", 1, 1, {8}, {4, 2}, "host:system:propagationRefused", ""},
    };
    // The last row shows that equal width is not enough for the noise: a vector of 8 does not
    // stand for 4x2, while a vector of 4 does stand for the single column 4x1.
    for (const Row& row : rows) {
        CallbackHarness h("blkgaussnoise", {row.mode, "0", "0", "0", "1", "1", "1", "1", row.layout, "0"});
        ASSERT_EQ(h.registerAndCheck(), "");
        h.beginPropagation();
        SCOPED_TRACE(std::string("mode ") + row.mode + ", input " + std::to_string(row.port) + " " +
                     std::to_string(row.dims.size()) + "-D, signal " + std::to_string(row.signal.size()) + "-D");
        ASSERT_EQ(h.proposeFrame(0, row.frame), "");
        // Accepted whatever its shape, as nothing is known yet to compare it with; a contradiction
        // can only surface at the signal's proposal below.
        ASSERT_EQ(h.proposeInputDims(row.port, row.dims), "");
        EXPECT_EQ(h.proposeInputDims(0, row.signal), row.error);
        // rfind with position 0 tests for a prefix. Only the block's own errors have their values
        // compared; the refusal by the host in the last row is checked by its id alone.
        if (std::string(row.error).rfind("comm:", 0) == 0) {
            EXPECT_EQ(h.firstErrorValues(), row.values);
        }
        EXPECT_EQ(h.input(row.port).dims, row.dims);  // kept as its driver gave it
    }
}

// Nothing drives the variance input: only mode 5 reads it, so only mode 5
// warns, naming the port as a model file does.
TEST(Ports, UndrivenVarianceInputWarnsOnlyInModeFive) {
    for (const char* mode : {"1", "2", "3", "4", "5"}) {
        SCOPED_TRACE(std::string("mode ") + mode);
        NoiseSetup s;
        s.set(0, mode);
        const auto model = noiseModel(s);
        model->initialize();
        std::vector<std::string> undriven;
        // Other warnings may be present, so only those about undriven inputs are collected. The
        // noise is connected by the model builder, which leaves input 2 as the one open input.
        for (const auto& w : model->warnings())
            if (w.message.id == "host:system:inputUndriven") undriven.push_back(w.message.text);
        if (std::string(mode) != "5") {
            // The streamed front() is evaluated only when the expectation fails, that is when the
            // list has an element, so an empty list is no problem here.
            EXPECT_TRUE(undriven.empty()) << undriven.front();
            continue;
        }
        ASSERT_EQ(undriven.size(), 1u);
        EXPECT_EQ(undriven[0], "Block 'awgn', input 2 (\"awgn:2\"): nothing drives this input; it reads zeros.");
    }
}

TEST(Ports, ComplexityRules) {
    CallbackHarness h("blkgaussnoise", {"4", "0", "0", "0", "1", "1", "1", "1", "1", "0"});
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    // Deciding the signal settles the noise and the output as well, which is why the later
    // proposals on these ports meet a port already decided.
    EXPECT_EQ(h.proposeInputComplexity(0, 1), "");
    EXPECT_EQ(h.input(1).complexity, 1);
    EXPECT_EQ(h.output(0).complexity, 1);
    EXPECT_EQ(h.proposeInputComplexity(0, 1), "comm:system:inOutComplexitiesDiff");  // even the same value
    // Messages are cleared between refusals so that each id below belongs to its own call and not
    // to the one before.
    h.clearMessages();
    EXPECT_EQ(h.proposeOutputComplexity(0, 1), "comm:system:inOutComplexitiesDiff");
    h.clearMessages();
    // The variance input takes no complexity proposal, not even real: the refusal concerns the
    // port index, not the value.
    EXPECT_EQ(h.proposeInputComplexity(2, 0), "dspshared:system:indexWrongComplexProp");

    // The noise decided before the signal (or the output): the comparison
    // waits for the signal, then refuses only a real difference, naming both.
    struct NoiseFirst {
        int noise;
        bool output;  // the output proposed after the noise, not input 0
        int signal;
        const char* error;
        const char* values;
    };
    // Equal complexities pass from either side. A difference is refused whether the signal or the
    // output brings it, and the message names the port that was proposed, input 0 or output 0,
    // next to the noise.
    const NoiseFirst noiseFirst[] = {
        {0, false, 0, "", ""},
        {1, false, 1, "", ""},
        {1, false, 0, "comm:system:dataNoiseComplexitiesDiff", "input 0 is real, input 1 is complex"},
        {0, false, 1, "comm:system:dataNoiseComplexitiesDiff", "input 0 is complex, input 1 is real"},
        {1, true, 1, "", ""},
        {1, true, 0, "comm:system:dataNoiseComplexitiesDiff", "output 0 is real, input 1 is complex"},
    };
    for (const NoiseFirst& row : noiseFirst) {
        SCOPED_TRACE(std::to_string(row.noise) + (row.output ? " then output " : " then input 0 ") +
                     std::to_string(row.signal));
        CallbackHarness noise("blkgaussnoise", {"4", "0", "0", "0", "1", "1", "1", "1", "1", "0"});
        ASSERT_EQ(noise.registerAndCheck(), "");
        noise.beginPropagation();
        ASSERT_EQ(noise.proposeInputComplexity(1, row.noise), "");
        // The value -1 means undecided. The noise on its own must not settle the signal, or a
        // later signal of the other complexity could no longer be reported as a difference between
        // the two.
        EXPECT_EQ(noise.input(0).complexity, -1);
        EXPECT_EQ(row.output ? noise.proposeOutputComplexity(0, row.signal)
                             : noise.proposeInputComplexity(0, row.signal),
                  row.error);
        EXPECT_EQ(noise.firstErrorValues(), row.values);
        // The noise keeps what its driver gave it, on acceptance and on refusal alike.
        EXPECT_EQ(noise.input(1).complexity, row.noise);
        // An empty error string marks an accepted row; then the one proposal must have decided
        // both the signal and the output.
        if (*row.error == '\0') {
            EXPECT_EQ(noise.input(0).complexity, row.signal);
            EXPECT_EQ(noise.output(0).complexity, row.signal);
        } else {
            EXPECT_EQ(noise.input(0).complexity, -1);  // nothing decided on a refusal
            EXPECT_EQ(noise.output(0).complexity, -1);
        }
    }
    // The signal decided first, then a different noise: refused as before.
    CallbackHarness late("blkgaussnoise", {"4", "0", "0", "0", "1", "1", "1", "1", "1", "0"});
    ASSERT_EQ(late.registerAndCheck(), "");
    late.beginPropagation();
    // This also settles the noise input, so the record is reopened by hand on the next line;
    // otherwise the comparison with a differing noise could not be reached from this side.
    ASSERT_EQ(late.proposeInputComplexity(0, 0), "");
    late.record().inputs.at(1).complexity = -1;  // as if the noise were still open
    EXPECT_EQ(late.proposeInputComplexity(1, 1), "comm:system:dataNoiseComplexitiesDiff");
    EXPECT_EQ(late.firstErrorValues(), "input 0 is real, input 1 is complex");

    CallbackHarness out("blkgaussnoise", {"4", "0", "0", "0", "1", "1", "1", "1", "1", "0"});
    ASSERT_EQ(out.registerAndCheck(), "");
    out.beginPropagation();
    // Starting from the output works like starting from the signal: one proposal settles both
    // inputs.
    EXPECT_EQ(out.proposeOutputComplexity(0, 0), "");
    EXPECT_EQ(out.input(0).complexity, 0);
    EXPECT_EQ(out.input(1).complexity, 0);
}

// The same model file with the signal's connection listed first, then last:
// accepted or refused alike, with the same output. Refused in the second
// order by the block itself (the first leaves the contradiction to the host's
// check of the connection).
TEST(Ports, ConnectionOrderDoesNotMatter) {
    struct Row {
        const char* name;
        const char* params;  // the "parameters" list
        const char* x;       // the source objects; v may be empty
        const char* n;
        const char* v;
        std::vector<double> re, im;  // y, worked by hand; empty: refused
        // A contradiction may be caught by different sides in the two orders. With the signal
        // first the block has already shaped its other inputs and the host finds the connection
        // wrong; with the signal last the block compares them itself. Hence one expected id per
        // order.
        const char* signalFirstError;
        const char* signalLastError;
        const char* values;  // of the error in the second order
        // Parts of the error's text in the first and the second order.
        const char* signalFirstText = "";
        const char* signalLastText = "";
    };
    // Mode 4 with variance 4 gives a standard deviation of 2, and real signals in this mode take
    // it without a further factor. For the 2x2 frames, [1 2 3 4] + 2 [0.5 -0.5 0.25 -1] = [2 1 3.5
    // 2].
    constexpr const char* kVariance4 = R"(["4", "0", "0", "0", "1", "1", "1", "4", "1", "0"])";
    constexpr const char* kFrames2x2 = R"({"values": "[1 2 3 4]", "dims": [2, 2], "frameBased": true})";
    constexpr const char* kNoise2x2 = R"({"values": "[0.5 -0.5 0.25 -1]", "dims": [2, 2], "frameBased": true})";
    constexpr const char* kColumn = R"({"values": "[1 2]", "dims": [2, 1], "frameBased": true})";
    constexpr const char* kNoiseColumn = R"({"values": "[0.5 -0.5]", "dims": [2, 1], "frameBased": true})";
    // In the complex row 2n is [2i 1-1i], so y is [1+3i 3-1i], listed as separate real and
    // imaginary parts. In the mode 1 row the deviation must be sqrt(2): real signals are divided
    // by sqrt(2) in that mode, which leaves y = x + n, or [1+0.5 2-0.5] = [1.5 1.5]. The variance
    // of 9 on input 2 would change these results if modes 1 or 4 read it.
    const Row rows[] = {
        // y = x + 2n
        {"two real inputs", kVariance4, kFrames2x2, kNoise2x2, "", {2, 1, 3.5, 2}, {}, "", "", ""},
        {"two complex inputs", kVariance4, R"({"values": "[1+1i 2]", "frameSize": 2, "complex": true})",
         R"({"values": "[1i 0.5-0.5i]", "frameSize": 2, "complex": true})", "", {1, 3}, {3, -1}, "", "", ""},
        {"a real signal, complex noise", kVariance4, kFrames2x2,
         R"({"values": "[1i 1 1 1]", "dims": [2, 2], "frameBased": true, "complex": true})", "", {}, {},
         "host:system:propagationRefused", "comm:system:dataNoiseComplexitiesDiff",
         "input 0 is real, input 1 is complex"},
        // The variance input outside mode 5: shaped by the block, not read.
        {"one element, one channel, mode 4", kVariance4, kColumn, kNoiseColumn, R"({"values": "[9]"})", {2, 1}, {},
         "", "", ""},
        // Eb/No 0 dB at 0.5 bits per symbol, symbol period Ts/N: y = x + n.
        {"one element, one channel, mode 1", R"(["1", "0", "0", "0", "0.5", "1", "0.5", "0", "1", "0"])", kColumn,
         kNoiseColumn, R"({"values": "[9]"})", {1.5, 1.5}, {}, "", "", ""},
        {"one element per channel, mode 4", kVariance4, kFrames2x2, kNoise2x2, R"({"values": "[9 9]", "frameSize": 2})",
         {2, 1, 3.5, 2}, {}, "", "", ""},
        {"three elements for two channels", kVariance4, kFrames2x2, kNoise2x2,
         R"({"values": "[9 9 9]", "frameSize": 3})", {}, {}, "host:system:propagationRefused",
         "comm:system:dimPropFailed", "input 0 is [2x2] (2 channels), input 2 is [3]"},
        {"mode 5, one element", R"(["5", "0", "0", "0", "1", "1", "1", "1", "1", "0"])", kFrames2x2, kNoise2x2,
         R"({"values": "[4]"})", {2, 1, 3.5, 2}, {}, "", "", ""},
        {"a noise vector for a column", kVariance4, kColumn, R"({"values": "[0.5 -0.5]", "frameSize": 2})", "",
         {2, 1}, {}, "", "", ""},
        // The host's check of the connection, or the block's setter, in the
        // user's words: the ports and their shapes.
        {"one noise element for two rows", kVariance4, kColumn, R"({"values": "[0.5]", "dims": [1, 1]})", "", {}, {},
         "host:system:propagationRefused", "host:system:propagationRefused", "",
         "The dimensions of output 0 (\"n:0\") of block 'n' ([1x1]) do not match input 1 (\"awgn:1\") of block "
         "'awgn' ([2x1])",
         "The dimensions of input 0 (\"awgn:0\") and input 1 (\"awgn:1\") of block 'awgn' disagree: with [2x1] at "
         "input 0 the block needs [2x1] at input 1, which is already [1x1]."},
    };
    // Each row runs twice with the same blocks in the same order; just the place of the signal in
    // the connections list moves, so a difference in the result can come only from the order of
    // the connections.
    for (const Row& row : rows) {
        for (bool signalFirst : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (signalFirst ? ", signal first" : ", signal last"));
            const std::string signal = R"({"from": "x", "to": "awgn:0"})";
            std::string others = R"({"from": "n", "to": "awgn:1"})";
            // An empty variance text leaves out both the source and its connection, since a
            // connection from a block that does not exist would spoil the model.
            if (*row.v != '\0') others += R"(, {"from": "v", "to": "awgn:2"})";
            const std::string text =
                std::string(R"({"steps": 1, "blocks": [{"name": "x", "source": )") + row.x +
                R"(}, {"name": "n", "source": )" + row.n + "}" +
                (*row.v != '\0' ? std::string(R"(, {"name": "v", "source": )") + row.v + "}" : std::string()) +
                R"(, {"name": "awgn", "block": "blkgaussnoise", "parameters": )" + row.params +
                R"(}, {"name": "y", "sink": {}}], "connections": [)" +
                (signalFirst ? signal + ", " + others : others + ", " + signal) +
                R"(, {"from": "awgn", "to": "y"}]})";
            // A fresh model is parsed for each order, so nothing decided in the first run carries
            // over to the second.
            sim::LoadedModel loaded = sim::parseModel(text, "order.json", "");
            std::string error, values, message;
            try {
                loaded.run();
            } catch (const sim::BlockError& e) {
                error = e.id();
                values = e.detail();
                message = e.text();
            }
            EXPECT_EQ(error, signalFirst ? row.signalFirstError : row.signalLastError);
            // Rows without an expected text compare with the empty string, which find reports at
            // position 0, so they pass with any message, the empty one included.
            EXPECT_NE(message.find(signalFirst ? row.signalFirstText : row.signalLastText), std::string::npos)
                << message;
            // The table gives the values only for the order in which the signal comes last, where
            // the block itself compares its ports.
            if (!signalFirst) {
                EXPECT_EQ(values, row.values);
            }
            // A refused model ran no step, so there is no output to compare.
            if (!error.empty()) continue;
            const sim::SinkData& y = loaded.model->block("y").sinkData();
            EXPECT_EQ(y.re, row.re);
            // For a real signal the expected imaginary part is an empty list, not a list of zeros.
            EXPECT_EQ(y.im, row.im);
        }
    }
}

TEST(Ports, DataTypeRules) {
    struct Row {
        const char* name;
        bool output;
        int port, type;
        const char* mode;
        const char* error;
        const char* values;  // the port and its type, beside the message's text
    };
    // As the row names show, type 0 is double, 1 single, 2 int8, 4 int16 and 8 boolean. The
    // variance input is checked for a floating type in mode 5 only, since the other modes do not
    // read it; the noise is checked in modes 1 and 4 alike.
    const Row rows[] = {
        {"double in", false, 0, 0, "4", "", ""},
        {"single in", false, 0, 1, "4", "", ""},
        {"int8 in", false, 0, 2, "4", "dspshared:system:inDataTypeNotFloat", "input 0 is int8"},
        {"int8 noise", false, 1, 2, "4", "dspshared:system:inDataTypeNotFloat", "input 1 is int8"},
        {"int16 noise", false, 1, 4, "1", "dspshared:system:inDataTypeNotFloat", "input 1 is int16"},
        {"int8 variance, mode 4", false, 2, 2, "4", "", ""},
        {"int8 variance, mode 5", false, 2, 2, "5", "dspshared:system:inDataTypeNotFloat", "input 2 is int8"},
        {"single out", true, 0, 1, "4", "", ""},
        {"boolean out", true, 0, 8, "4", "dspshared:system:outDataTypeNotFloat", ""},
    };
    for (const Row& row : rows) {
        CallbackHarness h("blkgaussnoise", {row.mode, "0", "0", "0", "1", "1", "1", "1", "1", "0"});
        ASSERT_EQ(h.registerAndCheck(), "");
        h.beginPropagation();
        EXPECT_EQ(row.output ? h.proposeOutputType(0, row.type) : h.proposeInputType(row.port, row.type), row.error)
            << row.name;
        EXPECT_EQ(h.firstErrorValues(), row.values) << row.name;
        if (std::string(row.error) == "dspshared:system:inDataTypeNotFloat") {
            EXPECT_EQ(h.firstErrorText(), "The input data type must be double or single.") << row.name;
        }
        // An accepted type on input 0 or output 0 spreads to all four ports. The accepted int8
        // variance of mode 4 sits on port 2 and is therefore left out: nothing is claimed about
        // where that type goes.
        if (*row.error == '\0' && row.port == 0) {
            EXPECT_EQ(h.input(0).dataType, row.type) << row.name;
            EXPECT_EQ(h.input(1).dataType, row.type) << row.name;
            EXPECT_EQ(h.input(2).dataType, row.type) << row.name;
            EXPECT_EQ(h.output(0).dataType, row.type) << row.name;
        }
    }
    // A double signal after a noise, a variance or an output typed single
    // (the output typed by the host's own setter).
    const struct {
        int firstPort;
        bool firstIsOutput;
        const char* error;
    } orders[] = {{1, false, "comm:system:dataNoiseTypesDiffer"}, {2, false, "comm:system:dataVarTypesDiffer"},
                  {0, true, "comm:system:dataInOutTypesDiffer"}};
    // Mode 5 is used so that the variance type counts; each port typed earlier has its own error
    // when the double signal contradicts it.
    for (const auto& o : orders) {
        CallbackHarness h("blkgaussnoise", {"5", "0", "0", "0", "1", "1", "1", "1", "1", "0"});
        ASSERT_EQ(h.registerAndCheck(), "");
        h.beginPropagation();
        if (o.firstIsOutput) {
            // Written into the record directly, because a proposal through the block would type
            // the inputs too, as the accepted single output above shows, and would leave no
            // untyped signal to propose.
            h.record().outputs.at(0).dataType = 1;
        } else {
            ASSERT_EQ(h.proposeInputType(o.firstPort, 1), "");
        }
        EXPECT_EQ(h.proposeInputType(0, 0), o.error);
    }
    const struct {
        int port;
        const char* error;
    } backwards[] = {{0, "comm:system:dataInOutTypesDiffer"}, {1, "comm:system:noiseInOutTypesDiffer"},
                     {2, "comm:system:varInOutTypesDiffer"}};
    // The same contradictions met from the output's side. Just one input is typed in each pass, so
    // the id returned tells which input the block compared with the output.
    for (const auto& b : backwards) {
        CallbackHarness h("blkgaussnoise", {"5", "0", "0", "0", "1", "1", "1", "1", "1", "0"});
        ASSERT_EQ(h.registerAndCheck(), "");
        h.beginPropagation();
        // Type one input alone with the host's setter, then the output.
        h.record().inputs.at(static_cast<size_t>(b.port)).dataType = 1;
        EXPECT_EQ(h.proposeOutputType(0, 0), b.error) << b.port;
    }
}

// Here the sink's wishes travel backwards through the block to the sources, for double and for
// single. The run must succeed and leave the output with the type and complexity that were asked
// for.
TEST(Ports, OutputsFirstThroughTheSimulator) {
    for (int type : {0, 1}) {
        sim::Model model("outputs first");
        model.setProposalOrder(sim::ProposalOrder::outputsFirst);
        sim::SourceSpec x;
        x.re.assign(4, 1.0);
        x.frameSize = 4;
        x.frameBased = true;
        x.complex = true;
        x.im.assign(4, 0.5);
        x.dataType = type;
        model.addSource("x", x);
        // The same description feeds signal and noise, so they agree in shape, type and complexity
        // and only the proposal order is under test.
        model.addSource("n", x);
        model.addBlock("awgn", "blkgaussnoise", sim::literalParams({"4", "0", "0", "0", "1", "1", "1", "1", "1", "0"}));
        // Type and complexity are fixed at the sink so that it has something definite to propose;
        // both match what the sources deliver.
        sim::SinkSpec sink;
        sink.dataType = type;
        sink.complexity = 1;
        model.addSink("y", sink);
        model.connect("x", 0, "awgn", 0);
        model.connect("n", 0, "awgn", 1);
        model.connect("awgn", 0, "y", 0);
        EXPECT_EQ(runNoise(model, 1), "") << type;
        EXPECT_EQ(model.block("awgn").output(0).dataType, type);
        EXPECT_EQ(model.block("awgn").output(0).complexity, 1);
    }
}

// Modes 1 to 3 derive the noise from a ratio in decibels and refuse a sample time of zero; modes 4
// and 5 work from a variance and accept it.
TEST(Ports, ZeroSampleTimeOnlyInTheDecibelModes) {
    for (int mode = 1; mode <= 5; ++mode) {
        CallbackHarness h("blkgaussnoise",
                          {std::to_string(mode), "0", "0", "0", "1", "1", "1", "1", "1", "0"});
        ASSERT_EQ(h.registerAndCheck(), "");
        h.beginPropagation();
        ASSERT_EQ(h.proposeInputType(0, 0), "");
        ASSERT_EQ(h.proposeInputDims(0, {4}), "");
        ASSERT_EQ(h.call("mdlInitializeSampleTimes"), "");
        // Changed after the sample times were initialized and before the work widths are set, as
        // it is the latter call that makes the check.
        h.record().rates.at(0).period = 0.0;
        EXPECT_EQ(h.setWorkWidths(), mode <= 3 ? "comm:system:sampTimesNotDiscWhenSnr" : "") << mode;
    }
}

// The frames have two channels, so a parameter of three values fits neither one per channel nor
// one for all. Each row picks a mode that reads the parameter it spoils, as a parameter the mode
// does not use would go unnoticed.
TEST(Ports, StartChecksOfShapesAndSymbolPeriod) {
    struct Row {
        const char* name;
        int index;
        const char* mode;
        const char* value;
        const char* error;
        const char* values;  // shown beside the message's text
    };
    // the rates the host names beside a refusal about sample times
#define HOST_RATES \
    "; input 0 (\"awgn:0\") sample time 1, offset 0; input 1 (\"awgn:1\") sample time 1, offset 0; " \
    "input 2 (\"awgn:2\") sample time 1, offset 0; output 0 (\"awgn:0\") sample time 1, offset 0"
    // With Ts = 1 and N = 4 the element period is 0.25. A symbol period of 0.2 is refused, 0.25 is
    // the exact limit, and 0.2499999 still passes because the comparison allows a small tolerance.
    // With [0.25 0.2] the first channel is fine and the message has to point at the 2nd value.
    const Row rows[] = {
        {"seed", 9, "4", "[1 2 3]", "comm:system:seedWrongDim", "parameter 9 is [1 2 3]"},
        {"seed per channel", 9, "4", "[1 2]", "", ""},
        {"power", 5, "3", "[1 2 3]", "comm:system:inSigPowWrongDim", "parameter 5 is [1 2 3]"},
        {"Eb/No", 1, "1", "[1 2 3]", "comm:system:ebEsSNRWrongDim", "parameter 1 is [1 2 3]"},
        {"bits", 4, "1", "[1 2 3]", "comm:system:bitsPerSymWrongDim", "parameter 4 is [1 2 3]"},
        {"symbol period mode 1", 6, "1", "[1 2 3]", "comm:system:symPeriodWrongDim", "parameter 6 is [1 2 3]"},
        {"Es/No", 2, "2", "[1 2 3]", "comm:system:ebEsSNRWrongDim", "parameter 2 is [1 2 3]"},
        {"symbol period mode 2", 6, "2", "[1 2 3]", "comm:system:symPeriodWrongDim", "parameter 6 is [1 2 3]"},
        {"SNR", 3, "3", "[1 2 3]", "comm:system:ebEsSNRWrongDim", "parameter 3 is [1 2 3]"},
        {"variance", 7, "4", "[1 2 3]", "comm:system:varWrongDim", "parameter 7 is [1 2 3]"},
        // Shorter than the element period Ts/N = 1/4, though far from
        // exceeding the sample time 1; the host adds the rates the block was
        // given.
        {"symbol period short", 6, "2", "0.2", "comm:system:symPeriodSampTimeMismatch",
         "symbol period 0.2, Ts 1, N 4, Ts/N 0.25"
         HOST_RATES},
        {"symbol period short, second channel", 6, "1", "[0.25 0.2]", "comm:system:symPeriodSampTimeMismatch",
         "the 2nd value of parameter 6 is 0.2, Ts 1, N 4, Ts/N 0.25"
         HOST_RATES},
        {"symbol period equal", 6, "2", "0.25", "", ""},
        {"symbol period within epsilon", 6, "2", "0.2499999", "", ""},
    };
#undef HOST_RATES
    for (const Row& row : rows) {
        NoiseSetup s;  // 4 x 2 frames, Ts = 1: element period 0.25
        // The row's own value is set last: several rows use index 6 and must replace the valid
        // 0.25, which keeps the symbol period out of the way for the others.
        s.set(0, row.mode).set(6, "0.25").set(row.index, row.value);
        auto model = noiseModel(s);
        std::string error, text, values;
        try {
            // Initialization is enough, since these checks fire before the first step. An accepted
            // row leaves all three strings empty and matches the empty expectations of the table.
            model->initialize();
        } catch (const sim::BlockError& e) {
            error = e.id();
            text = e.text();
            values = e.detail();
        }
        EXPECT_EQ(error, row.error) << row.name;
        EXPECT_EQ(values, row.values) << row.name;
        if (error == "comm:system:symPeriodSampTimeMismatch") {
            // The rule as the block applies it: the parameter, and Ts/N rather than Ts.
            EXPECT_NE(text.find("Parameter 6 (Symbol period) must not be shorter than"), std::string::npos) << text;
            EXPECT_NE(text.find("Ts/N"), std::string::npos) << text;
        }
    }
    NoiseSetup sim1;
    sim1.set(0, "2").set(6, "0.2");
    auto model = noiseModel(sim1);
    // The same mode 2 with symbol period 0.2 that is refused in the table passes once simMode is
    // 1. The setting has to be made before initialize, where the check takes place.
    model->settings().simMode = 1;
    EXPECT_NO_THROW(model->initialize());
}

TEST(Ports, MultipleExecutionInstancesByMode) {
    for (int mode = 1; mode <= 5; ++mode) {
        NoiseSetup s;
        s.set(0, std::to_string(mode)).set(6, "0.25");
        // Mode 5 reads input 2, so it gets one variance per channel; the other modes leave that
        // input open.
        if (mode == 5) s.variance = {1.0, 1.0};
        auto model = noiseModel(s);
        model->initialize();
        // The flag is off in modes 1 and 2 and on from mode 3.
        EXPECT_EQ(model->block("awgn").record()->multipleExecInstances, mode >= 3) << mode;
        // The number of run-time parameters falls by one with each mode: 5 and 4 in modes 1 and 2,
        // then 6 - mode gives 3, 2 and 1.
        EXPECT_EQ(model->block("awgn").record()->numRunTimeParams, mode == 1 ? 5 : mode == 2 ? 4 : 6 - mode) << mode;
    }
}

}  // namespace
