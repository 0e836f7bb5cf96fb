// The host's own blocks: a signal source (from an array or a file), a
// constant, and a sink (to an array or a file).
//
// Sample times of a source: a period > 0 (discrete), 0 (continuous: every
// base step), +infinity (a constant rate: the source writes its first frame
// once, at step 0, and blocks that inherit the rate run only then), or a
// triggered rate (triggered = true: period and offset are -1, the blocks
// it drives inherit the triggered rate and run only on its trigger steps).
// Every base step and trigger steps count the step of the model's rates
// without the sinks' own sample times (a finer base step that a sink's
// sample time brings leaves them at their times).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace sim {

// The longest sample time of a source (apart from a constant rate). The host
// takes two sample times for one rate when they agree to 12 significant
// digits (exact_time.h), so with the default step of 1 a longer period
// could no longer be told from one a step longer.
inline constexpr double kMaxSourcePeriod = 1e12;

struct SourceSpec {
    std::vector<double> re;     // samples in order (a column per frame)
    std::vector<double> im;     // imaginary parts when complex (same length as re)
    // For a type wider than a double (fixed point whose values a double does
    // not all hold: more than 53 bits, such as a 64-bit integer, or
    // magnitudes from 2^1024 on), the samples exactly as that type holds them, read
    // from their texts (real and imaginary parts interleaved when complex);
    // sent where the output has dataType (an override that makes it double or
    // single sends re and im, the doubles nearest the texts). Empty: the
    // samples are re and im converted to the output's type.
    std::vector<unsigned char> stored;
    bool complex = false;
    int dataType = 0;           // any registered id; values are converted to it
    double period = 1.0;        // sample time of the output (see above)
    double offset = 0.0;
    // Triggered rate: the source and the blocks that inherit its rate run
    // on these base steps only (ascending, each >= 0).
    bool triggered = false;
    std::vector<std::int64_t> triggerSteps;
    int frameSize = 1;          // samples per hit (the maximum when variable-size)
    bool frameBased = false;    // frameSize x 1 frame-based column, else a 1-D vector
    std::vector<int> dims;      // explicit output dimensions instead (product = frameSize)
    bool constant = false;      // repeat the first frame at every hit
    bool cyclic = false;        // start again at the end of the data (else zeros)
    // Variable-size output: the current frame size at each hit, cycled.
    std::vector<int> variableFrameSizes;
    // Variable-size matrix or N-D output: the current dimensions at each hit,
    // cycled; each as many as dims (the maximum), none larger. A hit takes
    // as many samples as its current dimensions hold, in column-major order.
    std::vector<std::vector<int>> variableDims;

    // Reads whitespace-separated samples from a text file, each number read
    // as an array literal reads it ("re", or when complex "re+imi" or the
    // pair "re im"). The path must name a regular file; a token or number
    // longer than its limit (below), a token that is no number, a complex number for
    // a real source, a pair without its imaginary part or a read error
    // throws sim::ModelError naming the file (and the line). With an
    // exactType (a type whose values a double does not all hold; -1: none)
    // the samples are also read exactly into stored, and one the type cannot
    // hold throws so too.
    static SourceSpec fromFile(const std::string& path, bool complex, int exactType = -1);
    // The longest number (each of a complex sample's two): every digit of a
    // 128-bit fixed-point value (up to 762 characters at fraction length 1024).
    static constexpr std::size_t kMaxTokenLength = 1024;
    // The longest token of a complex source: two numbers, a sign and the unit.
    static constexpr std::size_t kMaxComplexTokenLength = 2 * kMaxTokenLength + 2;
};

struct SinkSpec {
    double period = -1.0;       // -1: the driving rate
    double offset = 0.0;
    // When set, each hit's frame is written as a line as it arrives, to a
    // temporary beside the file made at the start of the run; the file takes
    // the temporary's place when the run ends well (Model::terminate) and
    // stays as it was otherwise. A file that cannot be made or written is
    // the error host:system:sinkWriteFailed.
    std::string path;
    // Whether the samples are kept in SinkData. A sink that keeps nothing
    // and writes no file counts its hits only (memory stays flat).
    bool keep = true;
    // Typed input (output-first propagation): what is set here is fixed on
    // the sink's input at registration and proposed back to the driving
    // output. -1 / empty leave the attribute to the driver.
    int dataType = -1;
    int complexity = -1;        // 0 real, 1 complex
    int frame = -1;             // 0 sample-based, 1 frame-based
    std::vector<int> dims;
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
    std::int64_t hits = 0;                  // hits so far (also when nothing is kept)
    // For a type wider than a double (sysobj::host::beyondDouble: more than
    // 53 bits, such as a 64-bit integer, or magnitudes from 2^1024 on), the
    // kept samples also as the input held them
    // (real and imaginary parts interleaved), so that they print exactly;
    // re and im hold them rounded.
    std::vector<unsigned char> stored;

    // Writes one frame per line ("re" or "re+imi" per sample), each value
    // exactly (sysobj::host::elementText).
    void writeText(std::ostream& out) const;
};

}  // namespace sim
