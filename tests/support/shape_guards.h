// The shape guards a block keeps in its own callbacks, whatever host drives
// it: a port that takes one- or two-dimensional signals refuses a proposal
// of more dimensions (dspshared:system:portMoreThan2D), and a block that
// processes whole fixed frames refuses variable-size inputs before it runs
// (dspshared:system:portVarSizeNotSupported); both name the port. Each row
// runs on a freshly registered block record, so one row's refusal never
// hides another's.
//
//   EXPECT_EQ(cbtest::shapeGuardFaults({"blkperm", {"[3 1 2]", "1"}, {{Side::input, 0}, {3, 1}},
//                                       {{Side::input, 0}, {Side::output, 0}}, 3, {0}}),
//             std::vector<std::string>{});
#pragma once

#include <string>
#include <vector>

namespace cbtest {

enum class Side { input, output };

struct PortRef {
    Side side;
    int port;
};

// A dimensions proposal at one port.
struct ShapeProposal {
    PortRef at;
    std::vector<int> dims;
};

struct ShapeGuardCase {
    std::string deliverable;
    std::vector<std::string> params;  // dialog literals by index
    ShapeProposal accepted;           // a frame the block takes without an error
    std::vector<PortRef> ports;       // each gets [n 1 2] and [1 1 n]
    int n;
    std::vector<int> fixedSizeInputs;  // inputs that refuse variable-size data
};

// The rows whose outcome differs from the guard's, each described
// ("input 0 [4 1 2]: dspshared:system:multChanNotSupport"); empty when every
// row holds.
std::vector<std::string> shapeGuardFaults(const ShapeGuardCase& c);

}  // namespace cbtest
