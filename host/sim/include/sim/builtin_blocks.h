// The host's own blocks: a signal source (from an array or a file), a
// constant, and a sink (to an array or a file).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace sim {

struct SourceSpec {
    std::vector<double> re;     // samples in order (a column per frame)
    std::vector<double> im;     // imaginary parts when complex (same length as re)
    bool complex = false;
    int dataType = 0;           // any registered id; values are converted to it
    double period = 1.0;        // sample time of the output
    double offset = 0.0;
    int frameSize = 1;          // samples per hit (the maximum when variable-size)
    bool frameBased = false;    // frameSize x 1 frame-based column, else a 1-D vector
    std::vector<int> dims;      // explicit output dimensions instead (product = frameSize)
    bool constant = false;      // repeat the first frame at every hit
    bool cyclic = false;        // start again at the end of the data (else zeros)
    // Variable-size output: the current frame size at each hit, cycled.
    std::vector<int> variableFrameSizes;

    // Reads whitespace-separated samples from a text file ("re" or, when
    // complex, "re im" pairs). Throws sim::ModelError on a bad file.
    static SourceSpec fromFile(const std::string& path, bool complex);
};

struct SinkSpec {
    double period = -1.0;       // -1: the driving rate
    double offset = 0.0;
    std::string path;           // when set, terminate writes the samples there
};

// What a sink collected: one frame per hit, samples as real values.
struct SinkData {
    std::vector<double> re;
    std::vector<double> im;     // empty unless the input is complex
    bool complex = false;
    int dataType = -1;
    std::vector<int> frameSizes;            // samples per hit
    std::vector<std::int64_t> hitSteps;     // base step of each hit
    std::vector<int> frameDims;             // dimensions of the input port

    // Writes one frame per line ("re" or "re+imi" per sample).
    void writeText(std::ostream& out) const;
};

}  // namespace sim
