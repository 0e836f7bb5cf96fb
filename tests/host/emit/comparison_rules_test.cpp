// The parity runner's comparison rules on fixture generators: tolerances per
// buffer (+0 equal to -0 under one), elements left out, variable-size outputs
// over their current size, bit for bit by default.
#include "fixture_bench.h"

#include <gtest/gtest.h>

#include <cmath>

using fixture::Bench;
using fixture::CompiledReference;
using fixture::Gen;
using fixture::kPath;

namespace {

// y0 = u * scale, y1 = zeroSign * (u - u), y2 = u as int32 (+ bump at element 2)
Gen::Body body(double scale, double zeroSign, int bump)
{
    // The parameters are captured by value because the lambda outlives this call: Sides hands it
    // to generate() later.
    return [=](Gen& g) {
        auto u = g.getInputNumRef(0);
        auto y0 = g.getOutputNumRef(0);
        auto y1 = g.getOutputNumRef(1);
        auto y2 = g.getOutputIdxRef(2);
        auto k = g.localIdxVar(g.sint32T(), "k");
        g.beginCFor(k = 0, k < 4, ++k, kPath, 1);
        g.append(y0[k] = u[k] * scale, kPath, 2);
        // For finite u the difference is +0, and negating it gives -0. The two compare equal as
        // numbers but differ in their sign bit, so a bitwise comparison tells the sides apart.
        if (zeroSign < 0) g.append(y1[k] = -(u[k] - u[k]), kPath, 3);
        else g.append(y1[k] = u[k] - u[k], kPath, 3);
        g.append(y2[k] = g.cast(u[k], g.sint32T()), kPath, 4);
        g.endCFor(kPath, 5);
        // Emitted after the loop, because the loop assigns y2[2] and would overwrite an earlier
        // bump. A bump of 0 emits no statement at all.
        if (bump) g.append(y2[2] = y2[2] + bump, kPath, 6);
    };
}

// Both benches have the same port layout, so code generated for gen can run on a copy of ref's
// storage.
struct Sides {
    Bench ref{"ref", {{0, 4}}, {{0, 4}, {0, 4}, {6, 4}}};
    Bench gen{"gen", {{0, 4}}, {{0, 4}, {0, 4}, {6, 4}}};
    Sides(Gen::Body r, Gen::Body g)
    {
        ref.generate(std::move(r));
        gen.generate(std::move(g));
    }
    // Only gen's C text is used here; the compiled block works on a copy of ref's storage taken at
    // the start of the call. Anything set up on ref, such as a current size, must therefore be in
    // place before run() is called.
    emit::Difference run(const emit::ComparisonRules& rules, int steps = 3)
    {
        CompiledReference sim(ref);
        emit::StorageCopy copy(ref.storage());
        emit::CompiledBlock blk(gen.c(), "gen");
        blk.bind(copy.view());
        emit::Schedule s;
        // One entry per step, each with a single task that is hit.
        s.hits.assign(static_cast<size_t>(steps), {1});
        // powers of two: u * (1 + 2^-52) is one ulp above u
        auto feed = [&](long step) {
            // Step 0 feeds 1 2 4 8 and step 2 feeds 4 8 16 32, all of which convert exactly to
            // int32 for y2.
            for (int i = 0; i < 4; ++i) ref.in<double>(0)[i] = std::ldexp(1.0, i + static_cast<int>(step));
        };
        return emit::runParity(sim, blk, copy, s, feed, rules);
    }
};

// The next double above 1. Multiplying a power of two by it is exact, so y0 is off by one ulp with
// no rounding involved.
const double kOneUlp = 1.0 + std::ldexp(1.0, -52);

// The sides differ in two buffers at once. y0 is reported ahead of y1, so the zero signs in y1
// come to light only in cases whose rule lets y0 pass.
TEST(ParityRules, OneUlpPassesOnlyWithAToleranceOnThatBuffer)
{
    Sides s(body(1.0, 1, 0), body(kOneUlp, -1, 0));
    using emit::Tolerance;
    struct Case {
        const char* name;
        emit::ComparisonRules rules;
        const char* buffer;  // nullptr: no difference
    };
    // With the bound 1e-15 the first step has errors of about 2.2e-16, 4.4e-16 and 8.9e-16 for u =
    // 1, 2 and 4, which pass, and 1.8e-15 for u = 8, which fails. The largest error, 2^-47, is
    // about 7.1e-15 and stays under 1e-14.
    const Case cases[] = {
        {"bit for bit by default", {}, "y0"},
        {"tolerance on another buffer", emit::ComparisonRules().tolerate("y1", Tolerance::ulps(0)), "y0"},
        {"half an ulp is not enough", emit::ComparisonRules().tolerate("y0", Tolerance::ulps(0.5)).tolerate("y1", Tolerance::ulps(0)), "y0"},
        {"one ulp, but -0 differs from +0 without a tolerance", emit::ComparisonRules().tolerate("y0", Tolerance::ulps(1)), "y1"},
        {"one ulp and +0 equal to -0", emit::ComparisonRules().tolerate("y0", Tolerance::ulps(1)).tolerate("y1", Tolerance::ulps(0)), nullptr},
        // the largest u (2^5 in step 2) is off by 2^-47
        {"absolute above the step", emit::ComparisonRules().tolerate("y0", Tolerance::absolute(1e-14)).tolerate("y1", Tolerance::absolute(0)), nullptr},
        {"absolute below the step", emit::ComparisonRules().tolerate("y0", Tolerance::absolute(1e-15)).tolerate("y1", Tolerance::absolute(0)), "y0"},
    };
    for (const Case& c : cases) {
        const emit::Difference d = s.run(c.rules);
        if (!c.buffer) {
            EXPECT_FALSE(d.found) << c.name << ": " << d.describe();
            continue;
        }
        ASSERT_TRUE(d.found) << c.name;
        EXPECT_EQ(d.buffer, c.buffer) << c.name;
        // Shows that the reported difference is the sign of zero, with the negative one on the
        // generated side.
        if (std::string(c.buffer) == "y1") {
            EXPECT_EQ(d.genValue, "-0") << c.name;
        }
        if (std::string(c.name) == "absolute below the step") {
            EXPECT_EQ(d.step, 0) << c.name;  // u = 8 is off by 2^-49
            EXPECT_EQ(d.element, 3) << c.name;
        } else {
            EXPECT_EQ(d.step, 0) << c.name;
            EXPECT_EQ(d.element, 0) << c.name;
        }
    }
}

TEST(ParityRules, IntegerToleranceCountsStoredSteps)
{
    // At step 0, y2[2] is 4 on one side and 6 on the other. A tolerance of 1 fails and 2 passes,
    // so the bound is inclusive.
    Sides s(body(1.0, 1, 0), body(1.0, 1, 2));
    using emit::Tolerance;
    EXPECT_TRUE(s.run(emit::ComparisonRules().tolerate("y2", Tolerance::ulps(1))).found);
    EXPECT_FALSE(s.run(emit::ComparisonRules().tolerate("y2", Tolerance::ulps(2))).found);
    EXPECT_FALSE(s.run(emit::ComparisonRules().tolerate("y2", Tolerance::absolute(2))).found);
}

TEST(ParityRules, ExcludedElementsMayDiffer)
{
    Sides s(body(1.0, 1, 0), body(1.0, 1, 5));
    struct Case {
        emit::ComparisonRules rules;
        bool found;
    };
    // The arguments after the name are the first element and a count. Without a count the
    // exclusion runs to the end of the buffer, and without both it covers the whole buffer. Only
    // y2[2] differs, so a case passes just when its range holds element 2.
    const Case cases[] = {
        {{}, true},
        {emit::ComparisonRules().exclude("y2", 2, 1), false},
        {emit::ComparisonRules().exclude("y2"), false},
        {emit::ComparisonRules().exclude("y2", 3), true},     // elements 3.. only
        {emit::ComparisonRules().exclude("y2", 0, 2), true},  // elements 0 and 1 only
        {emit::ComparisonRules().exclude("y1"), true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const emit::Difference d = s.run(cases[i].rules);
        EXPECT_EQ(d.found, cases[i].found) << "case " << i << ": " << d.describe();
        if (d.found) {
            EXPECT_EQ(d.buffer + "[" + std::to_string(d.element) + "]", "y2[2]") << "case " << i;
        }
    }
}

TEST(ParityRules, UnknownBufferNamesAreRefused)
{
    // Identical sides, so an exception can come only from the rules and not from a difference. u0
    // exists, but as an input it is not a buffer that is compared.
    Sides s(body(1.0, 1, 0), body(1.0, 1, 0));
    EXPECT_THROW(s.run(emit::ComparisonRules().exclude("y7")), std::invalid_argument);
    EXPECT_THROW(s.run(emit::ComparisonRules().tolerate("u0", emit::Tolerance::ulps(1))), std::invalid_argument);
    // No run follows in this check or the next, so the bad argument has to be refused while the
    // rules are being built.
    EXPECT_THROW(emit::ComparisonRules().tolerate("y0", emit::Tolerance::absolute(NAN)), std::invalid_argument);
    EXPECT_THROW(emit::ComparisonRules().exclude("y0", -1), std::invalid_argument);
}

TEST(ParityRules, VariableSizeOutputsComparedOverTheirCurrentSize)
{
    for (int current : {2, 3}) {
        // the generated side writes element 2 differently; the simulation's
        // current size decides whether it counts
        Sides s(body(1.0, 1, 0), body(1.0, 1, 9));
        // Has to precede run(), which copies ref's storage. With a current size of 2, elements 0
        // and 1 count and the bump at element 2 is ignored; with 3 it is found.
        s.ref.setDims(false, 2, {current});
        const emit::Difference d = s.run({});
        if (current == 2) {
            EXPECT_FALSE(d.found) << d.describe();
        } else {
            ASSERT_TRUE(d.found);
            EXPECT_EQ(d.buffer, "y2");
            EXPECT_EQ(d.element, 2);
        }
    }
}

}  // namespace
