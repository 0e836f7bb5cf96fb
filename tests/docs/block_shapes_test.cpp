// Every block plug-in, fed what its reference page's model does not show:
//  (a) 3-D inputs [F,1,2] and [1,1,F] on each input, in all three proposal
//      orders (and, for a block that takes them, the page's frame as [R,C,1]),
//  (b) a variable-size input whose frames shrink, grow back and are empty,
//  (c) every data type a typed sink can propose on each output,
//  (d) the page's model itself in all three proposal orders (one result).
// A block that did not opt in must be refused by the host's own rule, naming
// the port (before any step, and before any callback of the block can object
// to the signal); a block that opted in either refuses with an error of
// its own or runs, and a variable-size run gives, frame by frame, what the
// same frame gives alone. Under the sanitizers, nothing may touch memory it
// does not own. One test per block, all cases of a block in one process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "probe_models.h"

namespace {

using shapes::Json;
using shapes::Page;
using shapes::frameOf;
using shapes::sameValues;
using shapes::ProbeModel;

// Models whose block carries state from one frame to the next: a
// variable-size run is compared with the frames alone by its sizes only.
const std::set<std::string> kCarriesState = {
    "blkbitcount: model 1",     // error counts accumulate
    "blkconvdecoder: model 2",  // continuous mode: paths run on across frames
};

struct Outcome {
    bool ok = true;
    std::string id, block, text;
    std::vector<std::string> args;
    std::vector<sim::SinkData> sinks;  // of the block's outputs
};

Outcome run(const Page& page, const ProbeModel& probeModel) {
    Outcome o;
    sim::LoadedModel loaded = sim::parseModel(shapes::probeModelText(page, probeModel), page.deliverable + "_probe.json",
                                              DOCS_DIR "/blocks");
    try {
        loaded.model->run(probeModel.steps);
    } catch (const sim::BlockError& e) {
        o = {false, e.id(), e.block(), e.text(), e.args(), {}};
    }
    if (std::getenv("CORVAN_SHAPES_TRACE")) std::cout << "  " << (o.ok ? std::string("ran") : o.id + ": " + o.text) << std::endl;
    for (int j = 0; j < page.numOutputs; ++j) o.sinks.push_back(loaded.model->block(shapes::outputSink(j)).sinkData());
    return o;
}

std::string describe(const Outcome& o) { return o.ok ? "ran" : o.block + ": " + o.id + ": " + o.text; }

std::string shapeText(const std::vector<int>& dims) {
    std::string s = "[";
    for (std::size_t k = 0; k < dims.size(); ++k) s += (k ? "x" : "") + std::to_string(dims[k]);
    return s + "]";
}

// The host refused the probed input by its rule (not as a contradiction on
// the connection, nor through an error of the block), before any step.
void expectHostRefusal(const Outcome& o, const Page& page, const std::string& rule,
                       const std::vector<std::string>& ruleArgs, const std::string& row) {
    ASSERT_FALSE(o.ok) << row;
    EXPECT_EQ(o.block, page.block) << row << ": " << describe(o);
    EXPECT_EQ(o.id, "host:system:" + rule) << row << ": " << describe(o);
    EXPECT_EQ(o.args, ruleArgs) << row << ": " << describe(o);
    for (const auto& s : o.sinks) EXPECT_EQ(s.hits, 0) << row;
}

void expectClearError(const Outcome& o, const std::string& row) {
    if (o.ok) return;
    EXPECT_FALSE(o.id.empty()) << row;
    EXPECT_FALSE(o.text.empty()) << row << ": " << o.id;
}

class BlockShapes : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { pages_ = shapes::readPages(DOCS_DIR, GetParam()); }

    // Every row runs; CORVAN_SHAPES_TRACE=1 names each row before it runs.
    bool runs(const std::string& row) const {
        if (std::getenv("CORVAN_SHAPES_TRACE")) std::cout << "row: " << GetParam() << ": " << row << std::endl;
        return true;
    }
    static int stepsPerHit(const Page& page, const shapes::InputSeen& in) {
        return std::max(1, static_cast<int>(std::lround(in.period / page.baseStep)));
    }
    // Row names start with the model's place among the page's models.
    static std::string model(std::size_t m) { return "model " + std::to_string(m + 1) + ", "; }

    void moreThanTwoDimensions(const Page& page, const std::string& where);
    void sameWithTrailingOne(const Page& page, int k, const std::string& where);
    void variableSizeFrames(const Page& page, const std::string& where);
    void variableSizeRow(const Page& page, const std::vector<int>& ports, const std::string& row);
    void sinkDataTypes(const Page& page, const std::string& where);
    void sameInEveryProposalOrder(const Page& page, const std::string& where);

    std::vector<Page> pages_;
};

std::vector<double> repeated(const std::vector<double>& frame, std::size_t count) {
    std::vector<double> v;
    for (std::size_t i = 0; i < count; ++i) v.insert(v.end(), frame.begin(), frame.end());
    return v;
}

void BlockShapes::moreThanTwoDimensions(const Page& page, const std::string& where) {
    for (int k = 0; k < static_cast<int>(page.inputs.size()); ++k) {
        const shapes::InputSeen& in = page.inputs[static_cast<std::size_t>(k)];
        const int f = in.width();
        for (const std::vector<int>& dims : {std::vector<int>{f, 1, 2}, std::vector<int>{1, 1, f}})
            for (const char* order : {"inputsFirst", "outputsFirst", "defaultsFirst"}) {
                const std::string row = where + "input " + std::to_string(k) + " " + shapeText(dims) + " " + order;
                if (!runs(row)) continue;
                ProbeModel probeModel;
                const std::size_t copies = static_cast<std::size_t>(dims[0] * dims[1] * dims[2] / std::max(1, f));
                probeModel.probes = {shapes::Probe{k, dims, {}, {}, repeated(in.frame, copies), 0}};
                probeModel.steps = 2 * stepsPerHit(page, in);
                probeModel.proposalOrder = order;
                const Outcome o = run(page, probeModel);
                if (page.allowsMoreThan2D) {
                    expectClearError(o, row);
                } else {
                    expectHostRefusal(o, page, "moreThan2DRefused", {"input", std::to_string(k), shapeText(dims)},
                                      row);
                }
            }
        if (page.allowsMoreThan2D && in.dims.size() == 2) sameWithTrailingOne(page, k, where);
    }
}

// A block that takes more than two dimensions, given the page's frame with a
// trailing dimension of 1: refused with its own error, or the same outputs.
void BlockShapes::sameWithTrailingOne(const Page& page, int k, const std::string& where) {
    const shapes::InputSeen& in = page.inputs[static_cast<std::size_t>(k)];
    std::vector<int> dims = in.dims;
    dims.push_back(1);
    const std::string row = where + "input " + std::to_string(k) + " " + shapeText(dims);
    if (!runs(row)) return;
    ProbeModel probeModel, plain;
    probeModel.probes = {shapes::Probe{k, dims, {}, {}, in.frame, 0}};
    plain.probes = {shapes::Probe{k, in.dims, {}, {}, in.frame, 0}};
    probeModel.steps = plain.steps = stepsPerHit(page, in);
    const Outcome o = run(page, probeModel);
    expectClearError(o, row);
    if (!o.ok) return;
    const Outcome p = run(page, plain);
    ASSERT_TRUE(p.ok) << row << ": " << describe(p);
    for (std::size_t j = 0; j < o.sinks.size(); ++j) {
        EXPECT_EQ(o.sinks[j].frameSizes, p.sinks[j].frameSizes) << row;
        EXPECT_TRUE(sameValues(o.sinks[j].re, p.sinks[j].re) && sameValues(o.sinks[j].im, p.sinks[j].im)) << row;
    }
}

// Rows and columns of an input (a vector is a column).
int rowsOf(const shapes::InputSeen& in) { return in.dims.empty() ? in.width() : in.dims[0]; }
int colsOf(const shapes::InputSeen& in) { return rowsOf(in) > 0 ? in.width() / rowsOf(in) : 1; }
bool isMatrix(const shapes::InputSeen& in) { return in.dims.size() == 2 && colsOf(in) > 1; }

// The first r rows of the input's first frame, in column order.
std::vector<double> topRows(const shapes::InputSeen& in, int r) {
    const std::size_t per = in.complex ? 2 : 1, rows = static_cast<std::size_t>(rowsOf(in));
    std::vector<double> v;
    for (std::size_t c = 0; c < static_cast<std::size_t>(colsOf(in)); ++c)
        for (std::size_t i = 0; i < static_cast<std::size_t>(r); ++i)
            for (std::size_t q = 0; q < per; ++q) {
                const std::size_t at = ((c * rows) + i) * per + q;
                v.push_back(at < in.frame.size() ? in.frame[at] : 0.0);
            }
    return v;
}

// The rows of input k when the first of the given inputs has r of its rows
// (inputs shrink in proportion).
int rowsFor(const Page& page, const std::vector<int>& ports, int k, int r) {
    return rowsOf(page.inputs[static_cast<std::size_t>(k)]) * r / rowsOf(page.inputs[static_cast<std::size_t>(ports[0])]);
}

// The given inputs with fixed-size frames, the first of r rows.
ProbeModel fixedRows(const Page& page, const std::vector<int>& ports, int r0) {
    ProbeModel probeModel;
    for (int k : ports) {
        const shapes::InputSeen& in = page.inputs[static_cast<std::size_t>(k)];
        const int r = rowsFor(page, ports, k, r0);
        shapes::Probe p{k, {}, {}, {}, topRows(in, r), r * colsOf(in)};
        if (isMatrix(in)) p.dims = {r, colsOf(in)};
        probeModel.probes.push_back(p);
    }
    return probeModel;
}

void BlockShapes::variableSizeRow(const Page& page, const std::vector<int>& ports, const std::string& row) {
    if (!runs(row)) return;
    const shapes::InputSeen& first = page.inputs[static_cast<std::size_t>(ports[0])];
    const int rows = rowsOf(first);
    // The shrunk frame: the most rows below the whole frame that the block
    // takes as a fixed-size frame (a divisor of the rows; else no shrinking).
    int shrunk = rows;
    auto whole = [&](int r) {
        for (int k : ports)
            if (rowsOf(page.inputs[static_cast<std::size_t>(k)]) * r % rows) return false;
        return rows % r == 0;
    };
    for (int r = rows - 1; r >= 1 && shrunk == rows; --r)
        if (whole(r) && run(page, fixedRows(page, ports, r)).ok) shrunk = r;
    // Frames: whole, shrunk, whole again, empty.
    ProbeModel probeModel;
    for (int k : ports) {
        const shapes::InputSeen& in = page.inputs[static_cast<std::size_t>(k)];
        const int c = colsOf(in), f = in.width(), r = rowsFor(page, ports, k, shrunk);
        shapes::Probe p{k, {}, {}, {}, in.frame, f};
        const std::vector<double> small = topRows(in, r);
        p.values.insert(p.values.end(), small.begin(), small.end());
        p.values.insert(p.values.end(), in.frame.begin(), in.frame.end());
        if (isMatrix(in)) p.variableDims = {{rowsOf(in), c}, {r, c}, {rowsOf(in), c}, {0, c}};
        else p.variableFrameSizes = {f, r, f, 0};
        probeModel.probes.push_back(p);
    }
    const int per = stepsPerHit(page, first);
    probeModel.steps = 3 * per + 1;
    const Outcome o = run(page, probeModel);
    const int k = ports[0];
    const int mode = page.inputDimsModes[static_cast<std::size_t>(k)];
    if (mode == 0 || (mode == -1 && !page.hasDimsModeCallback)) {
        expectHostRefusal(o, page, "varSizeRefused", {std::to_string(k)}, row);
        for (const char* order : {"outputsFirst", "defaultsFirst"}) {
            probeModel.proposalOrder = order;
            expectHostRefusal(run(page, probeModel), page, "varSizeRefused", {std::to_string(k)}, row + " " + order);
        }
        return;
    }
    expectClearError(o, row);
    if (!o.ok) return;
    // Each frame alone, as a fixed-size input: the same sizes and samples.
    for (const auto& [hit, r] : {std::pair{0, rows}, std::pair{1, shrunk}}) {
        ProbeModel alone = fixedRows(page, ports, r);
        alone.steps = 1;
        const Outcome a = run(page, alone);
        ASSERT_TRUE(a.ok) << row << ", frame " << hit + 1 << " alone: " << describe(a);
        for (std::size_t j = 0; j < o.sinks.size(); ++j) {
            const std::string what = row + ", output " + std::to_string(j) + ", frame " + std::to_string(hit + 1);
            ASSERT_GE(o.sinks[j].frameSizes.size(), 4u) << what;
            ASSERT_GE(a.sinks[j].frameSizes.size(), 1u) << what;
            EXPECT_EQ(o.sinks[j].frameSizes[static_cast<std::size_t>(hit)], a.sinks[j].frameSizes[0]) << what;
            if (!kCarriesState.count(GetParam() + ": " + row.substr(0, row.find(',')))) {
                EXPECT_TRUE(sameValues(frameOf(o.sinks[j], static_cast<std::size_t>(hit)), frameOf(a.sinks[j], 0)))
                    << what;
            }
        }
    }
}

void BlockShapes::variableSizeFrames(const Page& page, const std::string& where) {
    std::vector<int> inherited;
    for (int k = 0; k < static_cast<int>(page.inputs.size()); ++k) {
        variableSizeRow(page, {k}, where + "input " + std::to_string(k) + " variable-size");
        if (page.inputDimsModes[static_cast<std::size_t>(k)] == -1) inherited.push_back(k);
    }
    // Inputs whose block sets one mode on all of them vary together.
    if (page.hasDimsModeCallback && inherited.size() > 1)
        variableSizeRow(page, inherited, where + "inputs variable-size together");
}

void BlockShapes::sinkDataTypes(const Page& page, const std::string& where) {
    const std::vector<std::pair<std::string, Json>> types = {
        {"double", "double"}, {"single", "single"}, {"int8", "int8"},     {"uint8", "uint8"},
        {"int16", "int16"},   {"uint16", "uint16"}, {"int32", "int32"},   {"uint32", "uint32"},
        {"boolean", "boolean"},
        {"sfix16_En10", Json{{"signed", true}, {"wordLength", 16}, {"fractionLength", 10}}},
        {"ufix8", Json{{"signed", false}, {"wordLength", 8}, {"fractionLength", 0}}},
        {"sfix40_En20", Json{{"signed", true}, {"wordLength", 40}, {"fractionLength", 20}}},
    };
    const int steps = 2 * (page.inputs.empty() ? 1 : stepsPerHit(page, page.inputs[0]));
    for (int j = 0; j < page.numOutputs; ++j)
        for (const auto& [name, type] : types) {
            const std::string row = where + "output " + std::to_string(j) + " as " + name;
            if (!runs(row)) continue;
            ProbeModel probeModel;
            probeModel.steps = steps;
            probeModel.proposalOrder = "outputsFirst";
            probeModel.typedOutput = j;
            probeModel.sinkType = type;
            const Outcome o = run(page, probeModel);
            expectClearError(o, row);
        }
}

// The page's model (up to the block) settles alike in every proposal order:
// the same end and the same outputs.
void BlockShapes::sameInEveryProposalOrder(const Page& page, const std::string& where) {
    ProbeModel written;
    written.steps = 2 * (page.inputs.empty() ? 1 : stepsPerHit(page, page.inputs[0]));
    const Outcome first = run(page, written);  // a source run dry may end it with the block's error
    for (const char* order : {"outputsFirst", "defaultsFirst"}) {
        const std::string row = where + order;
        if (!runs(row)) continue;
        ProbeModel probeModel = written;
        probeModel.proposalOrder = order;
        const Outcome o = run(page, probeModel);
        EXPECT_EQ(describe(o), describe(first)) << row;
        ASSERT_EQ(o.sinks.size(), first.sinks.size()) << row;
        for (std::size_t j = 0; j < o.sinks.size(); ++j) {
            EXPECT_EQ(o.sinks[j].frameSizes, first.sinks[j].frameSizes) << row << ", output " << j;
            EXPECT_TRUE(sameValues(o.sinks[j].re, first.sinks[j].re) && sameValues(o.sinks[j].im, first.sinks[j].im))
                << row << ", output " << j;
        }
    }
}

TEST_P(BlockShapes, PageModelsSettleAlikeInEveryProposalOrder) {
    for (std::size_t m = 0; m < pages_.size(); ++m) sameInEveryProposalOrder(pages_[m], model(m));
}

TEST_P(BlockShapes, MoreThanTwoDimensionsOnEveryInput) {
    for (std::size_t m = 0; m < pages_.size(); ++m) moreThanTwoDimensions(pages_[m], model(m));
}

TEST_P(BlockShapes, VariableSizeFramesOnEveryInput) {
    for (std::size_t m = 0; m < pages_.size(); ++m) variableSizeFrames(pages_[m], model(m));
}

TEST_P(BlockShapes, EveryDataTypeASinkProposesOnEveryOutput) {
    for (std::size_t m = 0; m < pages_.size(); ++m) sinkDataTypes(pages_[m], model(m));
}

std::vector<std::string> deliverables() { return shapes::blockPages(DOCS_DIR); }

INSTANTIATE_TEST_SUITE_P(Pages, BlockShapes, ::testing::ValuesIn(deliverables()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

TEST(BlockShapesPages, EveryBlockHasAPage) { EXPECT_EQ(deliverables().size(), 33u); }

}  // namespace
