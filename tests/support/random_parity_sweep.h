// A seeded random parity sweep of a block's generated code: configurations
// drawn from consecutive seeds, each run beside the simulation by the parity
// runner. The test suite runs a fixed seed and a few cases; the environment
// chooses others (docs/development.md, "Random parity sweeps"):
//
//   CORVAN_SWEEP_SEED  the first seed (case i draws from seed + i)
//   CORVAN_SWEEP_CASES the number of cases
//
// A failure names the seed, the index, the command that reruns the case
// alone (CORVAN_SWEEP_SEED=seed+i CORVAN_SWEEP_CASES=1) and the configuration.
#pragma once

#include <emit/parity.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <functional>
#include <random>
#include <string>

namespace sweep {

// A non-negative integer from the environment, or the default when unset.
inline std::uint64_t fromEnvironment(const char* name, std::uint64_t fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text, &end, 10);
    if (*end != '\0') {
        ADD_FAILURE() << name << "=" << text << " is not a non-negative integer";
        return fallback;
    }
    return static_cast<std::uint64_t>(v);
}

// The draws of one case.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : rng_(seed) {}
    // an integer in lo..hi
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool coin() { return between(0, 1) == 1; }
    template <class T>
    T pick(std::initializer_list<T> from) { return from.begin()[between(0, static_cast<int>(from.size()) - 1)]; }
    std::mt19937_64& engine() { return rng_; }

private:
    std::mt19937_64 rng_;
};

// Runs the sweep: draw(d) makes case i's configuration from seed + i, and
// describe and parity give its text and its first difference (a harness
// that checks by itself returns none). An exception of the configuration's
// run fails the case like a difference.
template <class Config>
void run(std::uint64_t defaultSeed, std::uint64_t defaultCases, const std::function<Config(Draw&)>& draw,
         const std::function<std::string(const Config&)>& describe,
         const std::function<emit::Difference(const Config&)>& parity)
{
    const std::uint64_t seed = fromEnvironment("CORVAN_SWEEP_SEED", defaultSeed);
    const std::uint64_t cases = fromEnvironment("CORVAN_SWEEP_CASES", defaultCases);
    for (std::uint64_t i = 0; i < cases; ++i) {
        Draw d(seed + i);
        const Config c = draw(d);
        auto where = [&] {
            return "seed " + std::to_string(seed) + ", index " + std::to_string(i) + " (alone: CORVAN_SWEEP_SEED=" +
                   std::to_string(seed + i) + " CORVAN_SWEEP_CASES=1): " + describe(c);
        };
        SCOPED_TRACE(where());  // printed with every failure of the case
        try {
            const emit::Difference diff = parity(c);
            if (diff.found) ADD_FAILURE() << diff.describe();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

}  // namespace sweep
