// The seeded random parity sweep of the fixed-point filter: settings drawn
// from consecutive seeds, each compiled and run beside the simulation,
// outputs and work vectors bit for bit. A setting the block refuses counts
// as refused; every other must agree. CORVAN_SWEEP_SEED and
// CORVAN_SWEEP_CASES choose the first seed and the number of settings
// (docs/development.md, "Random parity sweeps"); setting i of a sweep is
// setting 0 of seed + i, so one setting reruns alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "random_parity_sweep.h"
#include "random_sweep.h"
#include "sim/errors.h"

namespace {

constexpr std::uint64_t kSweepSeed = 126;
constexpr std::uint64_t kSweepCases = 200;
constexpr int kSweepSlices = 4;  // tests that share the settings, so that they run side by side

class RandomParitySweep : public testing::TestWithParam<int> {};

TEST_P(RandomParitySweep, GeneratedCodeEqualsTheSimulation) {
    const std::uint64_t seed = sweep::fromEnvironment("CORVAN_SWEEP_SEED", kSweepSeed);
    const std::uint64_t cases = sweep::fromEnvironment("CORVAN_SWEEP_CASES", kSweepCases);
    int agreed = 0, refused = 0;
    std::map<std::string, int> refusals;  // by identifier
    for (std::uint64_t index = static_cast<std::uint64_t>(GetParam()); index < cases; index += kSweepSlices) {
        const SweepSetting s = sweepSetting(seed + index);
        const std::string rerun = "seed " + std::to_string(seed) + ", index " + std::to_string(index) +
                                  " (alone: CORVAN_SWEEP_SEED=" + std::to_string(seed + index) +
                                  " CORVAN_SWEEP_CASES=1)\n" + s.description;
        try {
            FilterRun run(s.filter);
            run.model().initialize();
            const std::string difference = parityDifference(run, s.options, kUnoptimizedCompiler);
            if (difference.empty()) {
                ++agreed;
            } else {
                ADD_FAILURE() << rerun << "\n" << difference;
            }
        } catch (const sim::BlockError& e) {
            ++refused;  // the setting is refused (by the simulation or the generator), not run
            ++refusals[e.id()];
            if (std::getenv("CORVAN_SWEEP_DEBUG")) std::printf("%s\n%s\n\n", rerun.c_str(), e.text().c_str());
        } catch (const std::exception& e) {
            ADD_FAILURE() << rerun << "\n" << e.what();
        }
    }
    std::printf("random parity sweep, slice %d: %d agree, %d refused\n", GetParam(), agreed, refused);
    for (const auto& [id, count] : refusals) std::printf("  refused %d: %s\n", count, id.c_str());
    // Most settings run: a sweep of refusals would prove nothing.
    EXPECT_GE(agreed, 2 * refused);
}

INSTANTIATE_TEST_SUITE_P(Slices, RandomParitySweep, testing::Range(0, kSweepSlices));

}  // namespace
