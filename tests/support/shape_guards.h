// The shape guards a block keeps in its own callbacks, whatever host drives
// it: a port that takes one- or two-dimensional signals refuses a proposal
// of more dimensions, and a block that processes whole fixed frames refuses
// variable-size inputs before it runs. Each row runs on a freshly registered
// block record, so one row's refusal never hides another's.
//
//   for (const auto& row : cbtest::moreThan2DRows({{Side::input, 0}, {Side::output, 0}}, 4))
//       EXPECT_EQ(cbtest::refusalOf("blkperm", params, row), cbtest::moreThan2DRefusal(row));
#pragma once

#include <ostream>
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

// The first error a block recorded: its identifier and arguments.
struct Refusal {
    std::string id;
    std::vector<std::string> args;
    bool operator==(const Refusal&) const = default;
};
inline void PrintTo(const Refusal& r, std::ostream* os) {
    *os << (r.id.empty() ? "(no error)" : r.id);
    for (const std::string& a : r.args) *os << " '" << a << "'";
}

// Registers the block (dialog literals by index) and makes one proposal
// through its own dimension callback.
Refusal refusalOf(const std::string& deliverable, const std::vector<std::string>& params, const ShapeProposal& p);

// Registers the block, proposes the variable-size mode at an input (through
// the block's own dimensions-mode callback when it registers one) and calls
// mdlSetWorkWidths.
Refusal variableSizeRefusalOf(const std::string& deliverable, const std::vector<std::string>& params, int inputPort);

// "input 0 [4 1 2]", for a trace.
std::string describe(const ShapeProposal& p);

// Three-dimensional proposals at every port listed: [n 1 2] (two columns
// hidden in a third dimension) and [1 1 n] (every element there).
std::vector<ShapeProposal> moreThan2DRows(const std::vector<PortRef>& ports, int n);

// What the guards report: the port's side and index in the arguments.
Refusal moreThan2DRefusal(const PortRef& at);
Refusal variableSizeRefusal(int inputPort);

}  // namespace cbtest
