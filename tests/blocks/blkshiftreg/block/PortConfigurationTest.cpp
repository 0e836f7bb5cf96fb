// Ports, options, run-time parameters and work vectors over the port
// configurations, through the simulator.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "PnSettings.h"

namespace {

// Says what an input port is for. A port's index depends on which options are on, so the tables
// list roles in index order instead of fixed numbers.
enum Role { kIniState, kMask, kSize, kReference, kReset };

struct Row {
    std::string name;
    PnSettings settings;
    std::vector<Role> ports;            // in index order
    std::vector<std::string> rtpNames;  // in index order
};

// Gives each role a signal the block accepts with the default three-cell register: three values
// for states or mask, a [rows columns] pair for the size, a scalar for the reset.
sim::SourceSpec sourceFor(Role role) {
    switch (role) {
        case kIniState: return frameSource({{0, 0, 1}});
        case kMask: return frameSource({{0, 0, 1}});
        case kSize: return frameSource({{4, 1}});
        case kReference: {
            sim::SourceSpec s;
            s.re = std::vector<double>(20, 0.0);
            s.frameSize = 4;
            // The frame size of 4 is the upper bound, and the actual frames have 3 or 4 samples,
            // which makes this the one source of variable size.
            s.variableFrameSizes = {3, 4};
            return s;
        }
        case kReset: return frameSource({{0}});
    }
    // Every role returns inside the switch; this line only gives the function a value on the path
    // after it.
    return {};
}

// Each row lists the inputs and run-time parameters its settings must produce. Moving the states
// or the mask to a port adds an input and removes the run-time parameter of that name, a size
// input adds MaxOutSize, and a reset adds a port but no parameter. With the states on a port the
// reset option yields no port at all.
TEST(PnSeqPorts, ConfigurationTable) {
    const std::vector<Row> rows = {
        {"no inputs", PnSettings{}, {}, {"Polynomial", "IniState", "Mask"}},
        {"shift", PnSettings{}.shift(3), {}, {"Polynomial", "IniState", "Mask"}},
        {"initial states port", PnSettings{}.initialStatesFromPort(), {kIniState}, {"Polynomial", "Mask"}},
        {"mask port", PnSettings{}.maskFromPort(), {kMask}, {"Polynomial", "IniState"}},
        {"reset", PnSettings{}.reset(), {kReset}, {"Polynomial", "IniState", "Mask"}},
        {"reset ignored with a states port", PnSettings{}.initialStatesFromPort().reset(), {kIniState},
         {"Polynomial", "Mask"}},
        {"size input", PnSettings{}.sizeInput(10), {kSize}, {"Polynomial", "IniState", "Mask", "MaxOutSize"}},
        {"reference input", PnSettings{}.referenceInput(), {kReference}, {"Polynomial", "IniState", "Mask"}},
        {"every option, states port", PnSettings{}.initialStatesFromPort().maskFromPort().sizeInput(10).reset(),
         {kIniState, kMask, kSize}, {"Polynomial", "MaxOutSize"}},
        {"every option, dialog states", PnSettings{}.maskFromPort().sizeInput(10).reset(), {kMask, kSize, kReset},
         {"Polynomial", "IniState", "MaxOutSize"}},
        {"mask port and reference", PnSettings{}.maskFromPort().referenceInput(), {kMask, kReference},
         {"Polynomial", "IniState"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::map<int, sim::SourceSpec> sources;
        for (std::size_t i = 0; i < row.ports.size(); ++i) sources[static_cast<int>(i)] = sourceFor(row.ports[i]);
        auto model = pnModel(row.settings, sources);
        model->initialize();
        sim::Block& pn = model->block("pn");
        // Fatal, because the loop below reads one input per listed role.
        ASSERT_EQ(pn.numInputs(), static_cast<int>(row.ports.size()));
        for (std::size_t i = 0; i < row.ports.size(); ++i) {
            const auto& in = pn.input(static_cast<int>(i));
            // Only the reference input has variable dimensions; the other inputs stay at mode 0
            // even when the output is of variable size.
            EXPECT_EQ(in.dimsMode, row.ports[i] == kReference ? 1 : 0) << "port " << i;
            // The frame flag of a reset input is left unchecked; the other inputs must not be
            // frame-based.
            if (row.ports[i] != kReset) {
                EXPECT_EQ(in.frame, 0) << "port " << i;
            }
        }
        // The two option words differ in two bits: 0x20 is set only without inputs and 0x04000000
        // only with them.
        EXPECT_EQ(pn.record()->options, row.ports.empty() ? 0x21281022u : 0x25281002u);
        ASSERT_EQ(pn.record()->numRunTimeParams, static_cast<int>(row.rtpNames.size()));
        for (std::size_t i = 0; i < row.rtpNames.size(); ++i) {
            EXPECT_EQ(std::string(pn.runTimeParam(static_cast<int>(i))->name), row.rtpNames[i]);
        }
        // Parameter 5 at "1" selects the variable-size output, whether its size comes from a size
        // input or from a reference input.
        const bool variable = row.settings.p[5] == "1";
        EXPECT_EQ(pn.output(0).dimsMode, variable ? 1 : 0);
    }
}

// Seven polynomial coefficients make a register of six cells, so shiftReg is 6 wide, and packing 5
// bits per output makes pnBits 5 wide. The size input supplies the frame length and is fed [2 1],
// within the maximum of 12.
TEST(PnSeqPorts, WorkVectorsAndRunTimeParameters) {
    auto model = pnModel(PnSettings{}.polynomial({1, 0, 0, 0, 0, 1, 1}).initialStates({1}).mask({0, 1, 0, 0, 1, 1})
                             .sizeInput(12).packed(5, true, 2),
                         {{0, frameSource({{2, 1}})}});
    model->initialize();
    sim::Block& pn = model->block("pn");
    ASSERT_EQ(pn.numDWorks(), 2);
    EXPECT_EQ(pn.dwork(0).name, "shiftReg");
    EXPECT_EQ(pn.dwork(0).width, 6);
    EXPECT_EQ(pn.dwork(0).dataType, 3);
    EXPECT_EQ(pn.dwork(0).usage, 1);
    EXPECT_EQ(pn.dwork(1).name, "pnBits");
    EXPECT_EQ(pn.dwork(1).width, 5);
    EXPECT_EQ(pn.dwork(1).dataType, 3);
    EXPECT_EQ(pn.dwork(1).usage, 2);
    EXPECT_EQ(pn.dworkValues(0), std::vector<double>(6, 1.0));  // the scalar state in every cell

    // The run-time parameter keeps the initial state as the scalar 1, although the register above
    // holds it in six cells. The maximum size 12 appears as the pair [12 1], in type 7 where the
    // other three parameters have type 3.
    const std::vector<std::vector<double>> values = {{1, 0, 0, 0, 0, 1, 1}, {1}, {0, 1, 0, 0, 1, 1}, {12, 1}};
    const std::vector<int> types = {3, 3, 3, 7};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pn.runTimeParam(i)->dataTypeId, types[static_cast<std::size_t>(i)]) << "parameter " << i;
        EXPECT_EQ(pn.runTimeParamValues(i), values[static_cast<std::size_t>(i)]) << "parameter " << i;
    }
}

// Period -1 with offset -1 marks a triggered signal. The source fires at steps 0 and 2 of the
// four, so the sink must hold two values, not four: the generator advances only when triggered.
TEST(PnSeqPorts, TriggeredReset) {
    sim::SourceSpec trigger = frameSource({{0}});
    trigger.triggered = true;
    trigger.period = -1.0;
    trigger.offset = -1.0;
    trigger.triggerSteps = {0, 2};
    auto model = pnModel(PnSettings{}.reset(), {{0, trigger}});
    model->run(4);
    EXPECT_EQ(asBits(model->block("out").sinkData().re), (std::vector<int>{1, 0}));
}

// The output type: the override decides first (singles refused), then the
// popups.
TEST(PnSeqPorts, OutputDataTypes) {
    struct Case {
        std::string name;
        PnSettings settings;
        // Model-wide override: 0 leaves the popups in charge, 1 asks for true doubles, 2 for true
        // singles and 3 for scaled doubles.
        int override;
        int type;          // -1: refused
        std::string id;
    };
    // Packed integers take the smallest type that holds the bits: 12 signed bits need int16 (code
    // 4) and 20 unsigned bits need uint32 (code 7). Under override 1 both the boolean popup and
    // the packed output become double (code 0).
    const std::vector<Case> cases = {
        {"double popup", PnSettings{}.outputType(1), 0, 0, ""},
        {"boolean popup", PnSettings{}.outputType(2), 0, 8, ""},
        {"unsigned popup", PnSettings{}.outputType(3), 0, 3, ""},
        {"packed double", PnSettings{}.packed(12, true, 1), 0, 0, ""},
        {"packed signed 12 bits", PnSettings{}.packed(12, true, 2), 0, 4, ""},
        {"packed unsigned 20 bits", PnSettings{}.packed(20, false, 2), 0, 7, ""},
        {"true doubles", PnSettings{}.outputType(2), 1, 0, ""},
        {"true doubles over packed", PnSettings{}.packed(8, true, 2), 1, 0, ""},
        {"true singles", PnSettings{}.outputType(1), 2, -1, "comm:system:dtTrueSinglesNotSupported"},
        {"scaled doubles", PnSettings{}.outputType(1), 3, -1, "dspshared:system:scaledDoublesNotSupported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = pnModel(c.settings);
        // The override has to be in place before initialization, where the output type is decided.
        model->settings().dataTypeOverride = c.override;
        // A refused row must throw from initialize. If it doesn't, the failure is recorded and the
        // loop goes on to the next row, since there is no output type to compare.
        if (c.type < 0) {
            try {
                model->initialize();
                ADD_FAILURE() << "should be refused";
            } catch (const sim::BlockError& e) {
                EXPECT_EQ(e.id(), c.id);
            }
            continue;
        }
        model->initialize();
        EXPECT_EQ(model->block("pn").output(0).dataType, c.type);
    }
}

}  // namespace
