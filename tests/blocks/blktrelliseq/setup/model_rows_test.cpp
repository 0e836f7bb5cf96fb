// Propagation in a model: a complex source, the equalizer and a sink whose
// input carries a data type and dimensions, settled from the output side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mlse_harness.h"

namespace {

using Dims = std::vector<int>;

// Dimensions and type are compared only when error is empty, so the failing rows leave them blank.
struct ModelCase {
    const char* what;
    MlseModelSpec spec;
    sim::ProposalOrder order;
    std::string error;
    Dims input0;  // compared on success
    Dims output0;
    int type;
};

// The type codes used by the rows are 0 for double, 1 for single and 2 for int8. Frame size and
// sink dimensions must be chosen to agree at 4 samples per symbol, for example 12 samples with 3
// rows.
MlseModelSpec spec(MlseParams params, int frameSize, Dims sinkDims, int sourceType = 0, int sinkType = -1) {
    MlseModelSpec s;
    s.params = std::move(params);
    s.frameSize = frameSize;
    s.dataType = sourceType;
    s.sink.dims = std::move(sinkDims);
    s.sink.dataType = sinkType;
    return s;
}

const MlseParams kPreamble1 = MlseParams().set(7, "1").set(8, "1");

// With D 2 and a preamble of one symbol a frame needs 3 symbols, so a sink of 2 rows fails and one
// of 3 rows settles 12 input samples. That failure carries the id of the output side because
// outputs propose first.
TEST(MlseModel, RowsAndTypesFromEitherSide) {
    const ModelCase cases[] = {
        {"8 samples forward", spec(MlseParams(), 8, {}), sim::ProposalOrder::inputsFirst, "", {8, 1}, {2, 1}, 0},
        {"sink of 2 rows, preamble of 1", spec(kPreamble1, 8, {2, 1}), sim::ProposalOrder::outputsFirst,
         "comm:system:tracebackDepthGTOutRows", {}, {}, 0},
        {"sink of 3 rows, preamble of 1", spec(kPreamble1, 12, {3, 1}), sim::ProposalOrder::outputsFirst, "",
         {12, 1}, {3, 1}, 0},
        {"single sink types the input", spec(MlseParams(), 8, {2, 1}, 1, 1), sim::ProposalOrder::outputsFirst, "",
         {8, 1}, {2, 1}, 1},
        {"int8 source", spec(MlseParams(), 8, {}, 2), sim::ProposalOrder::inputsFirst,
         "dspshared:system:inDataTypeNotFloat", {}, {}, 0},
        {"6 samples", spec(MlseParams(), 6, {}), sim::ProposalOrder::inputsFirst,
         "comm:system:lenDataNotMultSampsPerSym", {}, {}, 0},
    };
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = buildMlseModel(c.spec);
        // The order has to be set before propagationError, which runs the propagation that uses
        // it.
        model->setProposalOrder(c.order);
        EXPECT_EQ(propagationError(*model), c.error);
        if (c.error.empty()) {
            const sim::Block& eq = model->block("eq");
            EXPECT_EQ(eq.input(0).dims, c.input0);
            EXPECT_EQ(eq.output(0).dims, c.output0);
            EXPECT_EQ(eq.input(0).dataType, c.type);
            EXPECT_EQ(eq.output(0).dataType, c.type);
            EXPECT_EQ(eq.output(0).complexity, 1);
        }
    }
}

}  // namespace
