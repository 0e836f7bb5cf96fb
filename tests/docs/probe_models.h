// Models that probe one block of a reference page with inputs its page does
// not show: the page's complete model is kept up to the block (the blocks
// that drive it), one input is replaced by a probe source, and every output
// of the block goes to a sink of its own.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/builtin_blocks.h"
#include "sim/model_file.h"

namespace shapes {

using Json = nlohmann::ordered_json;

// What an input of the block received in the page's own model.
struct InputSeen {
    std::vector<int> dims;
    int dataType = 0;
    bool complex = false;
    bool frameBased = false;
    double period = 1.0;
    double offset = 0.0;
    std::vector<double> frame;  // its first frame (interleaved when complex)
    int width() const;
};

// A complete model of the page that holds the block, and what the block
// looked like when that model ran: its ports, and whether it opted in to
// signals of more than two dimensions and to a dimensions mode.
struct Page {
    std::string deliverable;
    std::string block;  // its name in the model
    Json model;
    double baseStep = 1.0;
    int numOutputs = 0;
    std::vector<InputSeen> inputs;
    bool allowsMoreThan2D = false;
    bool hasDimsModeCallback = false;
    std::vector<int> inputDimsModes;  // as the block set them at registration (-1 open)
};

// The deliverables that have a page in docs/blocks, sorted.
std::vector<std::string> blockPages(const std::string& docsDir);

// Reads docs/blocks/<deliverable>.md and runs each of its models that holds
// the block once (throws std::runtime_error when there is none).
std::vector<Page> readPages(const std::string& docsDir, const std::string& deliverable);
// The first of those models and the block's name in it, read without
// running anything.
struct PageModel {
    std::string block;
    Json model;
};
PageModel firstModelOfPage(const std::string& docsDir, const std::string& deliverable);
Page readModel(const std::string& docsDir, const std::string& deliverable, Json model);

// The probe source of one input (named "probe_src<port>").
struct Probe {
    int port = 0;
    std::vector<int> dims;                    // explicit dimensions (N-D), or empty
    std::vector<int> variableFrameSizes;      // a variable-size vector, or empty
    std::vector<std::vector<int>> variableDims;  // a variable-size matrix, or empty
    std::vector<double> values;               // interleaved when complex
    int frameSize = 0;
};

struct ProbeModel {
    std::vector<Probe> probes;  // at most one per input
    int steps = 1;
    std::string proposalOrder = "inputsFirst";
    // A typed sink on one output (the others get plain sinks).
    int typedOutput = -1;
    Json sinkType;
};

// The model as text, and the names of the sinks of the block's outputs.
std::string probeModelText(const Page& page, const ProbeModel& probeModel);
std::string outputSink(int port);

// Frame `hit` of a sink: its samples, real parts then imaginary parts.
std::vector<double> frameOf(const sim::SinkData& d, std::size_t hit);
// Equal values, a NaN equal to a NaN.
bool sameValues(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace shapes
