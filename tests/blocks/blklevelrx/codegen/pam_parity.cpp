/*
 * Turns a Config into a small model, a complex source feeding the demodulator and then a sink, and
 * compares the block's generated code with its simulation. The real samples come from the Config
 * or are built for its input type, and the other fields become the block's dialog texts. Each
 * entry point builds its own model, so nothing is shared between calls. Samples are seeded from
 * the configuration's name, which lets separate calls for one Config agree on the sequence and its
 * length.
 */
#include "pam_parity.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>

#include "callbackbridge/host_services.h"
#include "codegen/types.h"
#include "random_parity_sweep.h"
#include "sim/model_file.h"

namespace pamtest {

namespace {

// The scale 2/d of the dialog (for the half-way points only).
double scaleOf(const Config& c) {
    // Multiplying by the scale puts the levels on odd integers. With M=4, average power 5 gives d
    // = sqrt(5 * 12 / 15) = 2, and peak power 9 gives d = 3 * 2 / 3 = 2, so both have scale 1.
    const double v = std::atof(c.norm.c_str());
    const double M = c.M;
    switch (c.normalisation) {
        case 2: return 2.0 / std::sqrt(v * 12.0 / (M * M - 1.0));
        case 3: return 2.0 / (std::sqrt(v) * 2.0 / (M - 1.0));
        default: return 2.0 / v;
    }
}

std::vector<double> floatingSamples(const Config& c, std::mt19937& rng) {
    const double scale = scaleOf(c);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The large values straddle the limits of int32: 2147483648 is one above its maximum and
    // -2147483649 one below its minimum.
    std::vector<double> s = {0.0, -0.0, inf, -inf, nan, 1e300, -1e300, 2147483648.0, -2147483648.0,
                             4294967296.0, -2147483649.0, 1e-310};
    // For M=4 at unit scale this gives -4, -2, 0, 2, 4 and 6: the three boundaries between levels,
    // plus points outside them that must clamp.
    for (int j = -1; j <= c.M; ++j) s.push_back((2.0 * j + 1.0 - (c.M - 1)) / scale);  // half-way points
    for (int j = 0; j < c.M; ++j) s.push_back((2.0 * j - (c.M - 1)) / scale);          // the levels
    // The range reaches past the outermost levels (5 against 3 for M=4 at unit scale), so random
    // values hit both clamps. Filling continues to at least six whole frames.
    std::uniform_real_distribution<double> u(-(c.M + 1.0) / scale, (c.M + 1.0) / scale);
    while (s.size() % kFrame != 0 || s.size() < 6 * kFrame) s.push_back(u(rng));
    return s;
}

// Returns real-world values, that is stored integers times the weight of the last bit. The bounds
// are those of a signed type.
std::vector<double> fixedSamples(const Config& c, std::mt19937& rng) {
    sysobj::host::DataTypeInfo info;
    if (!sysobj::host::findDataType(c.inputType, info)) throw std::invalid_argument("unknown input type");
    const double lsb = std::ldexp(1.0, -info.fracLength);
    const double lo = -std::ldexp(1.0, info.wordLength - 1);
    std::vector<double> s;
    if (info.wordLength <= 8) {
        for (double x = lo; x < -lo; ++x) s.push_back(x * lsb);  // every value
    } else {
        s = {lo * lsb, (-lo - 1) * lsb, 0.0, lsb, -lsb, 1e12, -1e12};
        const double scale = scaleOf(c);
        // Half-way points are rounded to the input's grid, since the type may not hold them
        // exactly. With d = 0.3 on an integer input, 0.3 itself becomes 0.
        for (int j = -1; j <= c.M; ++j) s.push_back(std::round((2.0 * j + 1.0 - (c.M - 1)) / scale / lsb) * lsb);
        std::uniform_real_distribution<double> small(-(c.M + 1.0) / scale, (c.M + 1.0) / scale);
        // These limits are stored integers, while those of small are real-world values; hence only
        // small is divided by lsb before rounding.
        std::uniform_real_distribution<double> any(lo, -lo - 1);
        while (s.size() % kFrame != 0 || s.size() < 8 * kFrame) {
            s.push_back(rng() % 2 ? std::round(small(rng) / lsb) * lsb : std::round(any(rng)) * lsb);
        }
    }
    while (s.size() % kFrame != 0) s.push_back(0.0);
    return s;
}

// The block reads its parameters by position, so the order is fixed. The popup goes to the
// selected form only, and the other form keeps "1".
std::vector<std::string> dialogOf(const Config& c) {
    std::vector<std::string> p = {std::to_string(c.M),
                                  std::to_string(c.form),
                                  std::to_string(c.mapping),
                                  std::to_string(c.normalisation),
                                  "2",
                                  "1",
                                  "1",
                                  c.form == 1 ? c.popup : "1",
                                  c.form == 2 ? c.popup : "1",
                                  "1",
                                  "16",
                                  std::to_string(c.productMode),
                                  std::to_string(c.productWordLength),
                                  std::to_string(c.roundingPopup),
                                  std::to_string(c.overflowPopup),
                                  std::to_string(c.sumMode),
                                  std::to_string(c.sumWordLength)};
    // Positions 4, 5 and 6 hold the minimum distance, average power and peak power; normalisation
    // 2 therefore writes position 5.
    p[static_cast<std::size_t>(3 + c.normalisation)] = c.norm;
    return p;
}

int framesOf(const Config& c, std::size_t samples) {
    if (c.variableSizes.empty()) return static_cast<int>(samples / kFrame);
    // enough hits to pass over every sample once
    std::size_t taken = 0;
    // The sizes must include a positive one, or the count below never reaches the number of
    // samples.
    int hits = 0;
    while (taken < samples) taken += static_cast<std::size_t>(c.variableSizes[hits++ % c.variableSizes.size()]);
    return hits;
}

}  // namespace

std::vector<double> samplesFor(const Config& c) {
    if (!c.samples.empty()) return c.samples;
    std::mt19937 rng(static_cast<unsigned>(std::hash<std::string>{}(c.name)));
    return c.inputType == 0 || c.inputType == 1 ? floatingSamples(c, rng) : fixedSamples(c, rng);
}

std::unique_ptr<sim::Model> pamModel(const Config& c) {
    auto model = std::make_unique<sim::Model>("pamdemod");
    sim::SourceSpec source;
    source.re = samplesFor(c);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    // The decision uses the real part only, so this noise must not change any output. The fixed
    // seed keeps it repeatable.
    for (std::size_t i = 0; i < source.re.size(); ++i) source.im.push_back(u(rng));
    source.complex = true;
    source.dataType = c.inputType;
    source.frameSize = kFrame;
    source.frameBased = !c.oneDimensional;
    source.variableFrameSizes = c.variableSizes;
    model->addSource("src", source);
    model->addBlock("rx", "blklevelrx", sim::literalParams(dialogOf(c)));
    model->addSink("out");
    model->connect("src", 0, "rx", 0);
    model->connect("rx", 0, "out", 0);
    return model;
}

emit::Difference parityOf(const Config& c) {
    auto model = pamModel(c);
    emit::SimParity parity(*model, "rx");
    // For saturating configurations the generated source is also checked before the run, as equal
    // outputs alone would not show how the arithmetic is written.
    if (c.overflowPopup == 2) sweep::expectNoWrappedValueArithmetic(parity.source());
    return parity.run(framesOf(c, samplesFor(c).size()));
}

std::string sourceOf(const Config& c) {
    auto model = pamModel(c);
    emit::SimParity parity(*model, "rx");
    return parity.source();
}

// Takes at most kFrame samples: shorter input is padded with zeros to fill the frame, and only the
// outputs of the given samples are returned.
std::vector<double> generatedOutputsOf(Config c, const std::vector<double>& samples) {
    c.samples = samples;
    c.samples.resize(kFrame, 0.0);
    auto model = pamModel(c);
    emit::SimParity parity(*model, "rx");
    const emit::Difference d = parity.run(1);
    if (d.found) throw std::runtime_error(d.describe());
    const emit::Buffer& out = parity.generatedStorage().outputs.at(0);
    const CG::ScalarType* t = out.elem;
    // Word lengths round up to whole bytes, so 12 bits take (12 + 7) / 8 = 2.
    const std::size_t size = t->isFloat() ? (t == CG::TypeFactory::doubleT() ? 8u : 4u)
                                          : (t->isBool() ? 1u : static_cast<std::size_t>(t->wordLength() + 7) / 8);
    // One for integer output, log2(M) for bits: 48 bytes of uint8 over 16 samples give 3 for M=8.
    const std::size_t perSample = out.bytes / size / kFrame;
    std::vector<double> values;
    for (std::size_t i = 0; i < samples.size() * perSample; ++i) {
        const auto* p = static_cast<const unsigned char*>(out.data) + i * size;
        if (t == CG::TypeFactory::doubleT()) {
            double v;
            std::memcpy(&v, p, 8);
            values.push_back(v);
        } else if (t == CG::TypeFactory::singleT()) {
            float v;
            std::memcpy(&v, p, 4);
            values.push_back(v);
        } else {
            // Starting from zero clears the bytes a narrower container does not fill; on a
            // little-endian host the copy then yields its unsigned value.
            std::uint64_t v = 0;
            std::memcpy(&v, p, size);
            values.push_back(static_cast<double>(v));  // the unsigned outputs of these tests
        }
    }
    return values;
}

}  // namespace pamtest
