// The filter inside a simulated model: the host's propagation settles its
// ports, its states are registered and written, and a reset puts every
// circular index back at 0 with the initial states.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "filter_fixture.h"
#include "libyx/literal.h"
#include "sim/model.h"

namespace {

std::unique_ptr<sim::Model> filterModel(const FilterDialog& dialog, int frameSize, bool frameBased = true) {
    auto model = std::make_unique<sim::Model>("model");
    sim::SourceSpec source;
    source.frameSize = frameSize;
    source.frameBased = frameBased;
    source.re = std::vector<double>(static_cast<std::size_t>(frameSize), 1.0);
    model->addSource("src", source);
    std::vector<sim::ArrayPtr> params;
    for (const std::string& literal : dialog.p) params.emplace_back(yx::parseLiteral(literal));
    model->addBlock("filt", "blkdiffeq", std::move(params));
    model->addSink("snk");
    model->connect("src", 0, "filt", 0);
    model->connect("filt", 0, "snk", 0);
    return model;
}

TEST(FilterModel, ResetPutsTheCircularIndexBackWithTheStates) {
    // IIR direct form II: max(Lb, La) - 1 = 2 initial values, then a zero.
    // Logging on: the double input runs on the fixed-point objects (in
    // double), whose direct form II keeps its newest state first.
    auto model = filterModel(FilterDialog().set(2, "4").set(10, "[5 6]"), 4);
    model->settings().minMaxOverflowLogging = 1;
    model->initialize();
    sim::Block& filter = model->block("filt");
    EXPECT_EQ(filter.output(0).dataType, 0);
    EXPECT_EQ(filter.output(0).dims, (std::vector<int>{4, 1}));
    ASSERT_EQ(filter.numDWorks(), 2);
    EXPECT_EQ(filter.dwork(1).name, "CIRCBUFFIDX");
    EXPECT_EQ(filter.dworkValues(0), (std::vector<double>{0, 5, 6}));
    static_cast<std::int32_t*>(filter.dworkData(1))[0] = 2;
    static_cast<double*>(filter.dworkData(0))[0] = -1.0;
    model->resetBlock("filt");
    EXPECT_EQ(filter.dworkValues(1), (std::vector<double>{0}));
    EXPECT_EQ(filter.dworkValues(0), (std::vector<double>{0, 5, 6}));
}

TEST(FilterModel, RegistersUnderEveryProposalOrder) {
    const sim::ProposalOrder orders[] = {sim::ProposalOrder::inputsFirst, sim::ProposalOrder::outputsFirst,
                                         sim::ProposalOrder::defaultsFirst};
    for (sim::ProposalOrder order : orders) {
        auto model = filterModel(FilterDialog().set(2, "2").set(13, "3"), 2);
        model->setProposalOrder(order);
        model->initializeThrough(sim::Stage::allocation);
        sim::Block& filter = model->block("filt");
        EXPECT_EQ(filter.dwork(0).name, "FILT_STATES");
        EXPECT_EQ(filter.dwork(0).width, 5);
        EXPECT_EQ(filter.runTimeParam(3)->name, std::string("IC2RTP"));
    }
}

TEST(FilterModel, SampleBasedVectorsGetTheFrameUpgradeWarning) {
    // Parameter 13 at 3 treats a sample-based vector as one frame: the host
    // warns once, naming the filter; a frame-based input passes quietly.
    for (bool frameBased : {false, true}) {
        auto model = filterModel(FilterDialog().set(2, "2").set(13, "3"), 2, frameBased);
        model->initializeThrough(sim::Stage::allocation);
        int upgrades = 0;
        for (const auto& w : model->warnings()) {
            if (w.message.id == "host:system:frameUpgrade") ++upgrades;
        }
        EXPECT_EQ(upgrades, frameBased ? 0 : 1) << frameBased;
    }
}

}  // namespace
