// A trellis from the host-callable fngentostates, as the dialog literals of a
// trellis decoder (S rows by 2^k columns, states and outputs as decimals).
//
//   TrellisLiterals t = trellisFromHost("3", "[7 5]");   // constraint length, generators
//   t.numStates;  t.outputs;  t.nextStates;               // "[0 3; 3 0; ...]"
#pragma once

#include <string>

namespace hosttrellis {

struct TrellisLiterals {
    int numStates = 0;
    std::string outputs;
    std::string nextStates;
};

// Calls fngentostates through the call driver (once per code and process).
TrellisLiterals trellisFromHost(const std::string& constraintLength, const std::string& generators);

}  // namespace hosttrellis
