// The filter plug-in run by the simulator: a source (fixed-point or
// floating), optional coefficient sources, the filter and a sink, stepped
// frame by frame; the outputs as complex samples, and the statistics
// records published at terminate.
#pragma once

#include <complex>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "filter_fixture.h"
#include "sim/model.h"
#include "velnumeric/FixptLog.h"

using Cx = std::complex<double>;
using CxVec = std::vector<Cx>;

// A signal of one port: every step's frame of C channels x F samples, the
// samples of channel ch at ch * F + j (column-major, one column a channel).
struct PortSignal {
    int dataType = 0;  // any registered id
    bool complex = false;
    int frameLength = 1;
    int channels = 1;
    CxVec samples;     // steps * channels * frameLength
    bool frameBased = true;
};

struct FilterRunSpec {
    FilterDialog dialog;
    PortSignal input;
    std::vector<PortSignal> coefficientPorts;  // ports 1 (and 2)
    int logging = 0;
    int simMode = 0;
    bool continuousRate = false;
};

struct LoggedRecord {
    std::string label;
    VELDSPFixpt::FixptLogRecord record;
};

// A model of the setup, initialized; the log sink installed until destroyed.
class FilterRun {
public:
    explicit FilterRun(const FilterRunSpec& setup);
    ~FilterRun();
    FilterRun(const FilterRun&) = delete;
    FilterRun& operator=(const FilterRun&) = delete;

    sim::Model& model() { return *model_; }
    sim::Block& filter() { return model_->block("filt"); }
    // Runs `steps` steps; the outputs of each appended to outputs().
    void run(int steps);
    const CxVec& outputs() const { return outputs_; }
    // Terminates; the records published since the run was made.
    const std::vector<LoggedRecord>& terminate();
    std::vector<LoggedRecord> recordsOf(const std::string& label) const;
    void tune(int index, const std::string& literal);

private:
    std::unique_ptr<sim::Model> model_;
    CxVec outputs_;
    std::vector<LoggedRecord> records_;
};

// The samples of channel ch over all steps, in time order.
CxVec channelSamples(const CxVec& frames, int channels, int frameLength, int ch);
// Channels' sequences back into frames (the inverse of channelSamples).
CxVec framesOf(const std::vector<CxVec>& channels, int frameLength);

// A dialog value from its literal; "zeros(5,0)" is the empty 5 x 0 matrix.
sim::ArrayPtr parseParam(const std::string& literal);

// Registered signed fixed-point type id.
int sfixType(int wordLength, int fracLength);

// A dialog of wide, lossless formats: coefficients Q(16, 8), products,
// accumulators, states, output, tap sum, multiplicand and section values
// with 62 bits and 40 fraction bits; rounding floor, saturation.
FilterDialog losslessDialog();

// The dialog's formats set around accumulators of 24 bits with 20 fraction
// bits (-8..8) that are narrower than the values they feed: products of 32
// bits with 20 fraction bits; tap sum, multiplicand, section input and
// output and states of 32 bits with 12 (denominator fraction lengths the
// same); output 16 bits with 12. Rounding floor; overflow popup 1 wrap, 2
// saturate.
FilterDialog withNarrowAccumulators(FilterDialog d, int overflowPopup);

// Real samples.
CxVec reals(std::initializer_list<double> v);
// A row-vector literal of the values (complex ones as a+bi).
std::string literalOf(const CxVec& v);

// Random integer samples in -8..8 (both parts when complex).
CxVec randomIntegers(std::size_t n, bool complex, unsigned seed);

// One input of `channels` x `frameLength` random integer samples for
// `steps` steps, of type inputType.
FilterRunSpec simpleSpec(const FilterDialog& dialog, int inputType, int channels = 1, int frameLength = 4,
                         int steps = 3, bool complex = false);

// The identifier of the error that ends initialize(), or "".
std::string initializeError(FilterRun& run);
