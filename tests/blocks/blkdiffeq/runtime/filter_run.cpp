/*
 * Builds a small model around the filter block, steps it, and collects its outputs and fixed-point
 * log records for the tests. The constructor connects a signal source, any coefficient sources,
 * the filter and a sink, and installs a callback that receives the log records. Each run adds to
 * the same list of outputs, so tests can tune or reset between runs and then compare parts of it.
 * Records are normally read after terminate. The free functions make dialogs, repeatable input and
 * type numbers, and convert between frames and single channels.
 */
#include "filter_run.h"

#include <cmath>
#include <random>
#include <sstream>

#include "callbackbridge/host_services.h"
#include "libyx/literal.h"
#include "libyx/yx.h"

namespace {

// Dimensions are given only for a frame-based signal; otherwise the source knows just the total
// number of values. Imaginary parts are passed on only when the signal is marked complex.
sim::SourceSpec sourceOf(const PortSignal& s, bool continuous) {
    sim::SourceSpec setup;
    setup.dataType = s.dataType;
    setup.complex = s.complex;
    setup.frameSize = s.frameLength * s.channels;
    setup.frameBased = s.frameBased;
    if (s.frameBased) setup.dims = {s.frameLength, s.channels};
    if (continuous) setup.period = 0.0;
    for (const Cx& v : s.samples) {
        setup.re.push_back(v.real());
        if (s.complex) setup.im.push_back(v.imag());
    }
    return setup;
}

}  // namespace

sim::ArrayPtr parseParam(const std::string& literal) {
    // This exact spelling stands for an empty matrix of 5 rows and is built directly; other text
    // goes to the literal parser.
    if (literal == "zeros(5,0)") return sim::ArrayPtr(yxCreateDoubleMatrix_730(5, 0, 0));
    return sim::ArrayPtr(yx::parseLiteral(literal));
}

FilterRun::FilterRun(const FilterRunSpec& setup) : model_(std::make_unique<sim::Model>("model")) {
    model_->settings().minMaxOverflowLogging = setup.logging;
    model_->settings().simMode = setup.simMode;
    model_->addSource("src", sourceOf(setup.input, setup.continuousRate));
    std::vector<sim::ArrayPtr> params;
    // The literals are passed in dialog order, so a position in p is the block's parameter index.
    for (const std::string& literal : setup.dialog.p) params.push_back(parseParam(literal));
    model_->addBlock("filt", "blkdiffeq", std::move(params));
    model_->addSink("snk");
    model_->connect("src", 0, "filt", 0);
    for (std::size_t i = 0; i < setup.coefficientPorts.size(); ++i) {
        const std::string name = "coef" + std::to_string(i + 1);
        model_->addSource(name, sourceOf(setup.coefficientPorts[i], setup.continuousRate));
        // Port 0 takes the signal, so the first coefficient source, coef1, goes to port 1.
        model_->connect(name, 0, "filt", static_cast<int>(i) + 1);
    }
    model_->connect("filt", 0, "snk", 0);
    // The callback holds a pointer to this object, so it has to be removed before the object goes
    // away.
    VELDSPFixpt::setFixptLogSink(
        [this](SysObjAdaptorSFun*, const std::string& label, const VELDSPFixpt::FixptLogRecord& record) {
            records_.push_back({label, record});
        });
}

// Terminate runs while the callback is still installed, so records sent then still find their
// list. Exceptions are swallowed because one leaving a destructor would end the program.
FilterRun::~FilterRun() {
    try {
        model_->terminate();
    } catch (...) {
    }
    VELDSPFixpt::setFixptLogSink(nullptr);
}

void FilterRun::run(int steps) {
    for (int k = 0; k < steps; ++k) {
        model_->step();
        const sim::Block& f = model_->block("filt");
        const std::vector<double> v = f.outputValues(0);
        // A complex output alternates real and imaginary parts, so two values make one sample.
        if (f.output(0).complexity == 1) {
            for (std::size_t i = 0; i + 1 < v.size(); i += 2) outputs_.emplace_back(v[i], v[i + 1]);
        } else {
            for (double d : v) outputs_.emplace_back(d, 0.0);
        }
    }
}

const std::vector<LoggedRecord>& FilterRun::terminate() {
    model_->terminate();
    return records_;
}

// Copies the matches in the order they arrived, which matters to callers that tell two records
// with the same label apart by position.
std::vector<LoggedRecord> FilterRun::recordsOf(const std::string& label) const {
    std::vector<LoggedRecord> found;
    for (const LoggedRecord& r : records_) {
        if (r.label == label) found.push_back(r);
    }
    return found;
}

void FilterRun::tune(int index, const std::string& literal) {
    model_->tuneParameter("filt", index, parseParam(literal));
}

// A frame holds the channels one after another. With 2 channels of 4 samples, channel 1 is at
// positions 4 to 7 of each 8. An incomplete frame at the end is left out.
CxVec channelSamples(const CxVec& frames, int channels, int frameLength, int ch) {
    CxVec out;
    const std::size_t frame = static_cast<std::size_t>(channels) * static_cast<std::size_t>(frameLength);
    for (std::size_t start = 0; start + frame <= frames.size(); start += frame) {
        for (int j = 0; j < frameLength; ++j) out.push_back(frames[start + static_cast<std::size_t>(ch * frameLength + j)]);
    }
    return out;
}

// The reverse of channelSamples. The first channel sets the length for all, so the channels must
// be equally long, and that length must be a multiple of frameLength, or the inner loop reads past
// the end.
CxVec framesOf(const std::vector<CxVec>& channels, int frameLength) {
    CxVec out;
    const std::size_t n = channels.empty() ? 0 : channels[0].size();
    for (std::size_t start = 0; start < n; start += static_cast<std::size_t>(frameLength)) {
        for (const CxVec& c : channels) {
            for (int j = 0; j < frameLength; ++j) out.push_back(c[start + static_cast<std::size_t>(j)]);
        }
    }
    return out;
}

int sfixType(int wordLength, int fracLength) {
    return sysobj::host::registerFixptType(true, wordLength, fracLength);
}

FilterDialog losslessDialog() {
    FilterDialog d;
    // A signed 62-bit word with 40 fraction bits leaves 21 integer bits, ample for the small
    // values used in the tests, so results can be compared for equality.
    const char* wide = "62";
    const char* frac = "40";
    // Coefficients keep 8 fraction bits, so test coefficients should be multiples of 1/256 to be
    // held exactly.
    d.set(34, "0").set(35, "16").set(36, "8");  // coefficients
    d.set(17, "8").set(18, "8");                // denominator, scale-value fraction lengths
    d.set(37, "0").set(38, wide).set(39, frac).set(31, frac);
    d.set(40, "0").set(41, wide).set(42, frac).set(32, frac);
    d.set(43, "0").set(44, wide).set(45, frac).set(33, frac);
    d.set(46, "0").set(47, wide).set(48, frac);
    d.set(19, "2").set(20, wide).set(21, frac);
    d.set(22, "2").set(23, wide).set(24, wide).set(25, frac).set(26, wide).set(27, frac);
    d.set(28, "2").set(29, wide).set(30, frac);
    d.set(49, "3").set(50, "2");  // floor, saturate
    return d;
}

// The dialog is taken by value, so the caller's copy stays as it was, and the coefficient formats
// are kept. The accumulator has 24 bits with 20 fraction bits, a range of -8 to just under 8,
// which inputs of up to 8 can easily exceed.
FilterDialog withNarrowAccumulators(FilterDialog d, int overflowPopup) {
    d.set(37, "0").set(38, "32").set(39, "20").set(31, "20");
    d.set(40, "0").set(41, "24").set(42, "20").set(32, "20");
    d.set(43, "0").set(44, "32").set(45, "12").set(33, "12");
    d.set(46, "0").set(47, "16").set(48, "12");
    d.set(19, "2").set(20, "32").set(21, "12");
    d.set(22, "2").set(23, "32").set(24, "32").set(25, "12").set(26, "32").set(27, "12");
    d.set(28, "2").set(29, "32").set(30, "12");
    return d.set(49, "3").set(50, std::to_string(overflowPopup));
}

CxVec randomIntegers(std::size_t n, bool complex, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> d(-8, 8);
    CxVec v;
    for (std::size_t i = 0; i < n; ++i) {
        // The real part is drawn in a statement of its own because the order in which function
        // arguments are evaluated is not fixed.
        const int re = d(gen);
        v.emplace_back(re, complex ? d(gen) : 0);
    }
    return v;
}

FilterRunSpec simpleSpec(const FilterDialog& dialog, int inputType, int channels, int frameLength, int steps,
                         bool complex) {
    FilterRunSpec setup;
    setup.dialog = dialog;
    setup.input.dataType = inputType;
    setup.input.complex = complex;
    setup.input.channels = channels;
    setup.input.frameLength = frameLength;
    // The seed is fixed, so two calls with the same sizes give the same input and their runs can
    // be compared.
    setup.input.samples = randomIntegers(static_cast<std::size_t>(channels * frameLength * steps), complex, 5u);
    return setup;
}

// An empty string means that initialization succeeded. Only block errors are turned into their id;
// other exceptions go on to the test.
std::string initializeError(FilterRun& run) {
    try {
        run.model().initialize();
    } catch (const sim::BlockError& e) {
        return e.id();
    }
    return "";
}

CxVec reals(std::initializer_list<double> v) {
    CxVec out;
    for (double d : v) out.emplace_back(d, 0.0);
    return out;
}

std::string literalOf(const CxVec& v) {
    std::ostringstream s;
    s << "[";
    for (const Cx& c : v) {
        // The stream prints six significant digits by default, so 0.1234567 would be written as
        // 0.123457; use values that need no more.
        s << c.real();
        // The sign is written separately from the size, so 1 - 2i becomes 1-2i; a zero imaginary
        // part is left out.
        if (c.imag() != 0.0) s << (c.imag() < 0 ? "-" : "+") << std::abs(c.imag()) << "i";
        s << " ";
    }
    s << "]";
    return s.str();
}
