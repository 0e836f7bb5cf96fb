// A variable-size input: the current output size follows the current input
// at every step, and only the current slots are written.
#include <gtest/gtest.h>

#include "callbackbridge/bs.h"
#include "encoder_harness.h"

TEST(OstbcEncoderVariableSize, ShrinkingColumnRewritesTheFirstSlotsOfEachAntenna) {
    sim::SourceSpec src;
    src.frameSize = 8;
    src.frameBased = true;
    src.complex = true;
    src.variableFrameSizes = {8, 4};
    for (int k = 0; k < 12; ++k) {
        src.re.push_back(k + 1);
        src.im.push_back(-(k + 1));
    }
    auto model = encoderModel(codeParams(2, 1.0), src);
    model->initialize();
    model->step();
    sim::Block& enc = model->block("enc");
    EXPECT_EQ(enc.currentOutputDims(0), (std::vector<int>{8, 2}));
    const auto* y = static_cast<const creal_T*>(sysobj::bsGetOutputPortSignal(enc.record(), 0));
    const std::vector<creal_T> first(y, y + 16);
    model->step();
    EXPECT_EQ(enc.currentOutputDims(0), (std::vector<int>{4, 2}));
    // Symbols 9..12: antenna 1 at 0..3, antenna 2 at 4..7 (stride 4).
    const double a1[4][2] = {{9, -9}, {-10, -10}, {11, -11}, {-12, -12}};
    const double a2[4][2] = {{10, -10}, {9, 9}, {12, -12}, {11, 11}};
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(y[t].re, a1[t][0]) << t;
        EXPECT_EQ(y[t].im, a1[t][1]) << t;
        EXPECT_EQ(y[4 + t].re, a2[t][0]) << t;
        EXPECT_EQ(y[4 + t].im, a2[t][1]) << t;
    }
    // The rest of the buffer keeps the first step's samples.
    for (int i = 8; i < 16; ++i) {
        EXPECT_EQ(y[i].re, first[static_cast<std::size_t>(i)].re) << i;
        EXPECT_EQ(y[i].im, first[static_cast<std::size_t>(i)].im) << i;
    }
}

TEST(OstbcEncoderVariableSize, CurrentLengthNotAMultipleOfKIsRefused) {
    sim::SourceSpec src;
    src.frameSize = 6;
    src.frameBased = true;
    src.complex = true;
    src.variableFrameSizes = {6, 4};
    src.re.assign(10, 0.5);
    src.im.assign(10, 0.5);
    auto model = encoderModel(codeParams(3, 0.75), src);
    model->initialize();
    model->step();
    try {
        model->step();
        ADD_FAILURE() << "accepted";
    } catch (const sim::BlockError& e) {
        EXPECT_EQ(e.id(), "comm:system:sigInLenNotMult");
        EXPECT_EQ(e.args(), (std::vector<std::string>{"3"}));
    }
}

TEST(OstbcEncoderVariableSize, RuleIsRegisteredOnlyForVariableSize) {
    sim::SourceSpec fixed = complexSource({4, 1}, {1, 2, 3, 4}, {0, 0, 0, 0});
    auto model = encoderModel(codeParams(2, 1.0), fixed);
    model->initialize();
    EXPECT_TRUE(model->block("enc").record()->outputDimsRules.empty());
}

namespace {

using EncDims = std::vector<int>;

// The refusal (identifier and text) or the current output of a model's last step.
struct EncoderFrameOutcome {
    std::string id, text;
    EncDims dims;
    std::vector<double> out;
};

EncoderFrameOutcome encoderFrameOutcome(sim::Model& model, int steps) {
    EncoderFrameOutcome o;
    try {
        model.initialize();
        model.run(steps);
    } catch (const sim::BlockError& e) {
        o.id = e.id();
        o.text = e.text();
        return o;
    }
    o.dims = model.block("enc").currentOutputDims(0);
    o.out = model.block("enc").outputValues(0);
    return o;
}

int countOf(const EncDims& dims) {
    int n = 1;
    for (int d : dims) n *= d;
    return n;
}

}  // namespace

// The layout (column or matrix) is the compiled one; within it each current
// frame gives what the same frame gives as a fixed-size input: the same
// refusal, identifier and text, or the same output. A matrix frame of one
// row is a row vector, refused as one.
TEST(OstbcEncoderVariableSize, EachFrameGivesWhatItGivesAsAFixedSizeInput) {
    struct Case {
        int numTx;
        double rate;
        EncDims max;
        EncDims now;
        EncDims out;  // current output of the second frame; empty: refused
        std::string error;
    };
    const Case cases[] = {
        {3, 0.75, {6, 1}, {3, 1}, {4, 3}, ""},
        {3, 0.75, {6, 1}, {4, 1}, {}, "comm:system:sigInLenNotMult"},
        {3, 0.75, {3, 6}, {2, 3}, {2, 4, 3}, ""},
        {3, 0.75, {2, 6}, {1, 6}, {}, "comm:system:inputNotColVecOrMat"},
        {2, 1.0, {4, 4}, {1, 2}, {}, "comm:system:inputNotColVecOrMat"},
        {3, 0.75, {2, 6}, {2, 4}, {}, "comm:system:sigInNumColsNotMult"},
        // A column in a matrix layout (fixed size, a column of the other
        // layout): one column is not a multiple of K.
        {3, 0.75, {2, 6}, {2, 1}, {}, "comm:system:sigInNumColsNotMult"},
        // Empty frames (no fixed-size counterpart): empty outputs.
        {3, 0.75, {2, 6}, {0, 6}, {0, 8, 3}, ""},
        {3, 0.75, {2, 6}, {2, 0}, {2, 0, 3}, ""},
        {2, 1.0, {4, 4}, {1, 0}, {1, 0, 2}, ""},
        // ... but no row leaves the column count to the K rule.
        {3, 0.75, {2, 6}, {0, 2}, {}, "comm:system:sigInNumColsNotMult"},
        // The column layout's length is the row count, columns or none.
        {2, 1.0, {4, 1}, {2, 0}, {2, 0}, ""},
        {2, 1.0, {4, 1}, {1, 0}, {}, "comm:system:sigInLenNotMult"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.numTx << " tx, frame " << c.now[0] << "x" << c.now[1]);
        const int first = countOf(c.max), second = countOf(c.now);
        sim::SourceSpec src;
        src.complex = true;
        src.frameBased = true;
        src.dims = c.max;
        src.frameSize = first;
        src.variableDims = {c.max, c.now};
        for (int k = 0; k < first + second; ++k) {
            src.re.push_back(k + 1);
            src.im.push_back(0.5 - k);
        }
        auto variable = encoderModel(codeParams(c.numTx, c.rate), src);
        const EncoderFrameOutcome v = encoderFrameOutcome(*variable, 2);
        EXPECT_EQ(v.id, c.error);
        if (c.error.empty()) {
            EXPECT_EQ(v.dims, c.out);
        }
        if (second == 0 || (c.now[1] == 1) != (c.max[1] == 1)) continue;
        const std::vector<double> re(src.re.begin() + first, src.re.end());
        const std::vector<double> im(src.im.begin() + first, src.im.end());
        auto fixed = encoderModel(codeParams(c.numTx, c.rate), complexSource(c.now, re, im));
        const EncoderFrameOutcome f = encoderFrameOutcome(*fixed, 1);
        EXPECT_EQ(v.id, f.id);
        EXPECT_EQ(v.text, f.text);
        EXPECT_EQ(v.dims, f.dims);
        EXPECT_EQ(v.out, f.out);
    }
}
