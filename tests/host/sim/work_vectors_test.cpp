// Work vectors: zero-filled at allocation, persistent across steps, stable
// in place; initial conditions again on a reset.
#include <gtest/gtest.h>

#include "sim_test_util.h"

using namespace simtest;

TEST(WorkVectors, ZeroFilledPersistentAndResettable) {
    sim::Model m;
    sim::Block& b = m.addBlock("w", "fxwork", params(10));
    m.initialize();  // mdlStart reports an error unless both were zero-filled
    EXPECT_EQ(b.numDWorks(), 2);
    EXPECT_EQ(b.dwork(0).name, "Count");
    EXPECT_EQ(b.dworkValues(0), (std::vector<double>{10, 0, 0}));
    EXPECT_EQ(b.dworkValues(1), std::vector<double>(10, 0.0));
    void* count = b.dworkData(0);
    m.run(3);
    EXPECT_EQ(b.dworkData(0), count);
    EXPECT_EQ(b.dworkValues(0), (std::vector<double>{13, 6, 0}));
    EXPECT_EQ(b.outputValues(0), std::vector<double>{13});
    m.resetBlock("w");
    EXPECT_EQ(b.dworkValues(0), (std::vector<double>{10, 6, 0}));
    m.step();
    EXPECT_EQ(b.dworkValues(0), (std::vector<double>{11, 8, 0}));
}
