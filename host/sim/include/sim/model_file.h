// Model files: a model described in JSON, as `corvan run` reads it. The
// format is described in full in docs/model-files.md; in short:
//
//   {
//     "name": "demo",                          model name (optional, "model")
//     "steps": 8,  or  "stopTime": 3.5,        exactly one of the two
//     "solverMode": "single" | "multi" | "auto",            (optional)
//     "proposalOrder": "inputsFirst" | "outputsFirst" | "defaultsFirst",
//     "dataTypeOverride": 0,                                (optional)
//     "variables": {"t": "fngentostates(3, [7 5])", "p": "[1 0 1]"},
//     "blocks": [
//       {"name": "src", "source": {"values": "[1 2 3 4]" | "file": "in.txt",
//                                  "sampleTime": 1, "offset": 0, "frameSize": 2,
//                                  "frameBased": false, "complex": false,
//                                  "cyclic": false, "dims": [3, 2], "dataType": DATATYPE,
//                                  "variableFrameSizes": [2, 1], "variableDims": [[3, 1], [1, 2]],
//                                  "repeatFirstFrame": false, "triggerSteps": [0, 4] (instead of
//                                  "sampleTime" and "offset"; "sampleTime": "inf" is a constant rate)}},
//       {"name": "k", "constant": {"value": "[1; 2]", "sampleTime": 1, "dataType": DATATYPE}},
//       {"name": "g", "block": "deliverable", "parameters": ["2", "t.nextStates", "'text'"]},
//       {"name": "out", "sink": {"print": true, "file": "out.txt", "sampleTime": -1, "keep": true,
//                                "dataType": DATATYPE, "complex": false, "frameBased": false, "dims": [4]}}
//     ],
//     "connections": [{"from": "src", "to": "g"}, {"from": "g:0", "to": "out:0"}]
//   }
//
// DATATYPE is "double", "single", "int8" ... "uint32", "boolean", or
// {"signed": true, "wordLength": 16, "fractionLength": 15}. Dialog
// parameters and values are host-array literals or model variables (a
// variable, or a struct field of one). Files named in the model are found
// relative to the model file. Unknown and duplicate keys, values nested past
// yx::kMaxNesting and names or paths that hold a NUL are refused; JSON errors
// name their line and column; positions in messages count from 1.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/model.h"

namespace sim {

// A model file that cannot be used: names the file, the block and the field.
class ModelFileError : public ModelError {
public:
    ModelFileError(const std::string& file, const std::string& block, const std::string& field, const std::string& what,
                   std::string missingPlugin = {}, DeliverableKind missingKind = DeliverableKind::block);
    ~ModelFileError() override;
    // The block or function the file names that is not on the plug-in
    // search path, when that is the error ("" otherwise), and which it is.
    const std::string& missingPlugin() const { return missingPlugin_; }
    DeliverableKind missingKind() const { return missingKind_; }

private:
    std::string missingPlugin_;
    DeliverableKind missingKind_;
};

// The most base steps one run may take, given as "steps" or implied by
// "stopTime".
inline constexpr std::int64_t kMaxRunSteps = 1000000000;

struct LoadedModel {
    std::unique_ptr<Model> model;
    std::string file;            // named in errors
    std::int64_t steps = -1;     // when the file gives "steps"
    double stopTime = -1.0;      // when it gives "stopTime"
    std::vector<std::string> printedSinks;  // in file order
    bool keepsSamples = false;  // a sink keeps its samples in memory until the run ends (every printed one does)

    // Runs the steps (or up to the stop time); returns the steps run.
    std::int64_t run();
    // The base steps the run takes: "steps", or the steps at 0, base, ... up
    // to "stopTime". Initializes the model (to know its base step); a stop
    // time that implies more than kMaxRunSteps throws ModelFileError.
    std::int64_t totalSteps();
};

// Dialog parameters from host-array literals ("2", "[1 0 1]", "'text'").
// Throws ModelError naming the literal that does not parse.
std::vector<ArrayPtr> literalParams(const std::vector<std::string>& literals);

// Reads and builds the model (nothing is run). Throws ModelFileError.
LoadedModel loadModelFile(const std::string& path);
// The same from text; fileName names it in errors, baseDir resolves files.
LoadedModel parseModel(const std::string& text, const std::string& fileName, const std::string& baseDir);

}  // namespace sim
