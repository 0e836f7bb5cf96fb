// The generated code, compiled (-Werror) and run beside the simulation: the
// start function alone fills the stored sequences as the start build does,
// and the frames that follow are equal bit for bit across index pairs,
// resets, frames, sizes and output types; a rejected size fails in the same
// step on both sides.
#include <emit/portable_c.h>
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "KsSettings.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Register {
    std::string poly, start;
    int N;
};
// N is 2^n - 1 for n cells: 4, 6, 7 and 10 cells give 15, 63, 127 and 1023. The last start value
// is the scalar form of the initial state.
const Register kRegisters[] = {
    {"[1 0 0 1 1]", "[0 0 0 1]", 15},
    {"[1 0 0 0 0 1 1]", "[0 0 0 0 0 1]", 63},
    {"[1 0 0 0 1 0 0 1]", "[1 0 1 1 0 0 1]", 127},
    {"[1 0 0 0 0 0 0 1 0 0 1]", "1", 1023},
};

// Builds the model and compares simulation and generated code, first after initialization and then
// over the given steps. The map's key is the input port. The checks are EXPECTs, so an
// initialization difference does not hide those of the run.
void expectParity(const std::string& name, const KsSettings& s, const std::map<int, sim::SourceSpec>& inputs,
                  int steps) {
    SCOPED_TRACE(name);
    auto model = ksModel(s, inputs);
    emit::SimParity parity(*model, "ks");
    const emit::Difference init = parity.checkInitialization();
    EXPECT_FALSE(init.found) << init.describe();
    const emit::Difference d = parity.run(steps);
    EXPECT_FALSE(d.found) << d.describe();
}

TEST(KasamiGeneratedCode, StartFunctionAloneBuildsTheStoredSequences) {
    for (const Register& r : kRegisters) {
        // No shift, one step, a whole period and a little more than a period; for N = 15 these are
        // 0, 1, 15 and 22.
        for (long s : {0L, 1L, static_cast<long>(r.N), static_cast<long>(r.N) + 7}) {
            SCOPED_TRACE(r.poly + " shift " + std::to_string(s));
            const KsSettings settings = KsSettings{}.set(0, r.poly).set(1, r.start).index(3, 1).shift(s);
            auto started = ksModel(settings);
            // Stops after the start stage, so the work vectors compared below hold what start
            // alone left in them.
            started->initializeThrough(sim::Stage::start);
            auto model = ksModel(settings);
            emit::SimParity parity(*model, "ks");
            emit::BlockStorage& gen = parity.generatedStorage();
            // Clears the generated side first, so a match below can come only from the compiled
            // start function and not from values already in the storage.
            for (auto& d : gen.dworks) std::memset(d.data, 0, d.bytes);
            parity.compiled().start();
            for (int w : {0, 1, 2, 4}) {
                const std::vector<double> sim = started->block("ks").dworkValues(w);
                // The generated code stores one byte per element; the bytes are widened to double
                // to compare with dworkValues, whose size gives the element count.
                const auto* bytes = static_cast<const std::uint8_t*>(gen.dworks.at(static_cast<std::size_t>(w)).data);
                EXPECT_EQ(std::vector<double>(bytes, bytes + sim.size()), sim) << "work vector " << w;
            }
            EXPECT_FALSE(parity.checkInitialization().found);
        }
    }
}

TEST(KasamiGeneratedCode, FramesEqualTheSimulation) {
    const std::vector<std::pair<int, int>> pairs = {{-2, -1}, {-2, 2}, {-1, -1}, {-1, 5}, {4, -1}, {3, 2}, {70, 9}};
    for (const auto& [k, m] : pairs) {
        expectParity("index [" + std::to_string(k) + " " + std::to_string(m) + "]",
                     KsSettings{}.index(k, m).shift(5).frames(10), {}, 3);
    }
    expectParity("index [1e308 1e300]", KsSettings{}.set(2, "[1e308 1e300]").shift(5).frames(10), {}, 3);
    expectParity("sample-based boolean", KsSettings{}.index(2, 1).boolean(), {}, 5);
    // The shift exceeds the period of 1023, so it acts as 1500 - 1023 = 477.
    expectParity("n = 10", KsSettings{}.set(0, "[1 0 0 0 0 0 0 1 0 0 1]").set(1, "1").index(7, 3).shift(1500).frames(40),
                 {}, 2);
    for (int type : {0, 8}) {
        const std::string t = type == 0 ? " double" : " boolean";
        expectParity("per-frame reset" + t, KsSettings{}.index(2, 1).reset().frames(4),
                     {{0, ksSource({{0}, {1}, {0}}, type, 4)}}, 3);
        // Resets fall inside a frame here: at the third sample of the first frame and at the first
        // sample of the last.
        expectParity("per-sample reset" + t, KsSettings{}.index(2, 1).reset().frames(4).boolean(),
                     {{0, ksSource({{0, 0, 1, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}}, type, 4)}}, 3);
    }
    // Covers the limits 0 and 8 as well as a fractional size, 2.5, which both sides have to treat
    // alike.
    expectParity("size input", KsSettings{}.index(2, 1).sizeInput(8), {{0, ksSource({{5, 1}, {0, 1}, {8, 1}, {2.5, 1}})}}, 4);
    expectParity("scalar size input with reset", KsSettings{}.index(-1, 2).sizeInput(8).reset(),
                 {{0, ksSource({{3}, {8}, {1}})}, {1, ksSource({{0}, {1}, {0}})}}, 3);
    sim::SourceSpec reference;
    reference.re = std::vector<double>(40, 0.0);
    reference.frameSize = 6;
    // Only the frame lengths matter, as the samples are all zero. They stay within frameSize 6 and
    // include an empty frame.
    reference.variableFrameSizes = {2, 6, 0, 4};
    expectParity("reference input", KsSettings{}.index(2, 1).referenceInput(), {{0, reference}}, 4);
}

TEST(KasamiGeneratedCode, RejectedSizes) {
    struct Case {
        std::string name;
        std::vector<double> size;
    };
    // With a maximum of 8 x 1, -1 lies below the range, 9 above it, and [5 2] has a second
    // dimension other than 1.
    const Case cases[] = {{"-1", {-1, 1}}, {"NaN", {kNaN, 1}}, {"9", {9, 1}}, {"[5 2]", {5, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first step's size, 3 x 1, is valid, so the failure has to come in the second step,
        // after normal output.
        auto model = ksModel(KsSettings{}.index(2, 1).sizeInput(8), {{0, ksSource({{3, 1}, c.size})}});
        emit::SimParity parity(*model, "ks");
        EXPECT_FALSE(parity.checkInitialization().found);
        const emit::Difference d = parity.run(2);
        EXPECT_FALSE(d.found) << d.describe();
        // No difference is not enough, since both sides could have accepted the size; the
        // generated code must report exactly one error.
        EXPECT_EQ(parity.compiled().status().errorCount, 1);
    }
}

// n = 6 with a shift of 5 N + 3: the rotations are reduced while generating
// (5 for v with k = 2, 6 for w with m = 3), and the sequences still match.
TEST(KasamiGeneratedCode, ReducedRotationCounts) {
    // 318 = 5 * 63 + 3. For v, (318 + 2) mod 63 = 5; for w, whose period is 7, (318 + 3) mod 7 =
    // 6.
    auto model = ksModel(KsSettings{}.index(2, 3).shift(318).frames(8));
    emit::SimParity parity(*model, "ks");
    EXPECT_FALSE(parity.checkInitialization().found);
    EXPECT_FALSE(parity.run(2).found);
    const std::string& code = parity.source();
    // Matches the emitted text exactly, including the trailing comment, so a change in the
    // generator's loop format also fails here.
    EXPECT_NE(code.find("i < 5; ++i) { /* toolbox/comm/src/sfun/sblkcodesetgen:1357 */"), std::string::npos);
    EXPECT_NE(code.find("i < 6; ++i) { /* toolbox/comm/src/sfun/sblkcodesetgen:1371 */"), std::string::npos);
}

}  // namespace

namespace {

// Strict C99 with gcc and clang, and a 32-bit freestanding target.
TEST(KasamiGeneratedCode, PortableC) {
    auto model = ksModel(KsSettings{}.index(2, 1).sizeInput(8).reset(),
                         {{0, ksSource({{3, 1}})}, {1, ksSource({{0}})}});
    // The size and reset inputs are both connected, so the source checked includes the handling of
    // the two ports together.
    emit::SimParity parity(*model, "ks");
    EXPECT_EQ(emit::portabilityErrors(parity.source()), "");
}

}  // namespace
