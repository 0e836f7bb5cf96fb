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
// A case the block refuses (the simulation or its generator) counts as
// refused, not failed; each sweep prints how many agreed and were refused
// (by identifier; CORVAN_SWEEP_DEBUG=1 prints every refusal's message).
//
// Draws reach the ends of a format as well as its inside: extremesOf gives a
// format's most negative, most positive, most negative + 1 and zero, and
// Draw::putExtremes and Draw::valueOf place them among random values.
#pragma once

#include <emit/parity.h>
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "callbackbridge/host_services.h"
#include "sim/errors.h"
#include "sim/model.h"
#include "wrapped_value_arithmetic.h"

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

// A binary-point format (a built-in integer is one of fraction length 0).
struct Format {
    bool isSigned = true;
    int wordLength = 16;
    int fractionLength = 0;
};

// The data type of a format: the built-in integer of its length (int8 ..
// uint32) when asked for and one exists, else the registered fixed-point
// type (which the simulator keeps apart from the built-in one).
inline int dataTypeOf(const Format& f, bool builtin)
{
    const int w = f.wordLength;
    if (builtin && f.fractionLength == 0 && (w == 8 || w == 16 || w == 32))
        return (w == 8 ? 2 : w == 16 ? 4 : 6) + (f.isSigned ? 0 : 1);
    return sysobj::host::registerFixptType(f.isSigned, w, f.fractionLength);
}

// The real-world values at the ends of a format: its most negative, its
// most positive, its most negative + 1 (one step above) and zero. Past the
// 53 bits of a double, the doubles nearest to them within the range.
inline std::vector<double> extremesOf(const Format& f)
{
    const int integerBits = f.wordLength - f.fractionLength - (f.isSigned ? 1 : 0);
    const double top = std::ldexp(1.0, integerBits);  // the range's bound
    const double step = std::max(std::ldexp(1.0, -f.fractionLength), std::ldexp(top, -53));
    const double lowest = f.isSigned ? -top : 0.0;
    return {lowest, top - step, lowest + step, 0.0};
}

// A drawn input type: its format, whether it is the built-in integer of
// that format, and its registered data type.
struct DrawnType {
    Format format;
    bool builtin = false;
    int dataType = 0;
    // "type 6" for a built-in integer, else "sfix16 fraction 3" ("ufix" unsigned)
    std::string text() const
    {
        if (builtin) return "type " + std::to_string(dataType);
        return std::string(format.isSigned ? "sfix" : "ufix") + std::to_string(format.wordLength) + " fraction " +
               std::to_string(format.fractionLength);
    }
};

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

    // A built-in integer type: int8 .. uint32.
    DrawnType builtinInteger()
    {
        DrawnType t;
        t.format.isSigned = coin();
        t.format.wordLength = pick({8, 16, 32});
        t.builtin = true;
        t.dataType = dataTypeOf(t.format, true);
        return t;
    }
    // An input type: a built-in integer of 8, 16 or 32 bits one time in
    // builtinOneIn, otherwise fixed point of a word length from `lengths`
    // and a fraction length from -below to the word length + above.
    DrawnType inputType(bool isSigned, std::initializer_list<int> lengths, int below, int above, int builtinOneIn)
    {
        DrawnType t;
        t.format.isSigned = isSigned;
        t.builtin = between(1, builtinOneIn) == 1;
        t.format.wordLength = t.builtin ? pick({8, 16, 32}) : pick(lengths);
        t.format.fractionLength = t.builtin ? 0 : between(-below, t.format.wordLength + above);
        t.dataType = dataTypeOf(t.format, t.builtin);
        return t;
    }

    // A value of the format: one of its extremes one time in oneIn,
    // otherwise a value on its grid over its whole range.
    double valueOf(const Format& f, int oneIn = 4)
    {
        const std::vector<double> ends = extremesOf(f);
        if (between(1, oneIn) == 1) return ends[static_cast<size_t>(between(0, 3))];
        const double lowest = ends[0], highest = ends[1];
        const double step = ends[2] - ends[0];
        const double x = std::uniform_real_distribution<double>(lowest, highest)(rng_);
        return std::clamp(std::floor(x / step) * step, lowest, highest);
    }
    // The format's four extremes put at drawn places among the values
    // (each at a place of its own while there are places), the other
    // values kept.
    void putExtremes(std::vector<double>& values, const Format& f)
    {
        std::vector<size_t> places(values.size());
        for (size_t i = 0; i < places.size(); ++i) places[i] = i;
        std::shuffle(places.begin(), places.end(), rng_);
        const std::vector<double> ends = extremesOf(f);
        for (size_t k = 0; k < ends.size() && k < places.size(); ++k) values[places[k]] = ends[k];
    }
    // The same for each part of complex values, the parts placed apart.
    void putExtremes(std::vector<std::complex<double>>& values, const Format& f)
    {
        std::vector<double> re, im;
        for (const auto& x : values) {
            re.push_back(x.real());
            im.push_back(x.imag());
        }
        putExtremes(re, f);
        putExtremes(im, f);
        for (size_t k = 0; k < values.size(); ++k) values[k] = {re[k], im[k]};
    }

private:
    std::mt19937_64 rng_;
};

// For a setting that saturates: the generated unit forms no value sum,
// difference, product or negation through unsigned wrapping casts, which
// could not saturate (wrapped_value_arithmetic.h); each one found fails the
// case.
inline void expectNoWrappedValueArithmetic(const std::string& cSource)
{
    for (const std::string& e : wrappedValueArithmetic(cSource))
        ADD_FAILURE() << "value arithmetic wraps through unsigned casts: " << e;
}

// The first difference of a model's block beside its generated code: its
// initialisation, then `steps` base steps (none on agreement); for a
// saturating setting, the static check of its unit as well.
inline emit::Difference initializedParity(sim::Model& model, const std::string& block, long steps, bool saturating = false)
{
    emit::SimParity parity(model, block);
    if (saturating) expectNoWrappedValueArithmetic(parity.source());
    const emit::Difference d = parity.checkInitialization();
    return d.found ? d : parity.run(steps);
}

// Runs the sweep: draw(d) makes case i's configuration from seed + i, and
// describe and parity give its text and its first difference (a harness
// that checks by itself returns none). A block error of the run (the block
// or its generator refusing the setting) counts the case as refused; any
// other exception fails it like a difference. Most cases of a sweep of four
// or more must run: a sweep of refusals would prove little.
template <class Config>
void run(std::uint64_t defaultSeed, std::uint64_t defaultCases, const std::function<Config(Draw&)>& draw,
         const std::function<std::string(const Config&)>& describe,
         const std::function<emit::Difference(const Config&)>& parity)
{
    const std::uint64_t seed = fromEnvironment("CORVAN_SWEEP_SEED", defaultSeed);
    const std::uint64_t cases = fromEnvironment("CORVAN_SWEEP_CASES", defaultCases);
    std::uint64_t ran = 0, refused = 0;
    std::map<std::string, int> refusals;  // by identifier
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
            ++ran;
            if (diff.found) ADD_FAILURE() << diff.describe();
        } catch (const sim::BlockError& e) {
            ++refused;
            ++refusals[e.id()];
            if (std::getenv("CORVAN_SWEEP_DEBUG")) std::printf("refused: %s\n%s\n\n", where().c_str(), e.what());
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
    std::printf("random parity sweep from seed %llu: %llu ran, %llu refused\n", static_cast<unsigned long long>(seed),
                static_cast<unsigned long long>(ran), static_cast<unsigned long long>(refused));
    for (const auto& [id, count] : refusals) std::printf("  refused %d: %s\n", count, id.c_str());
    if (cases >= 4) {
        EXPECT_GE(ran, refused) << "most settings of the sweep were refused";
    }
}

}  // namespace sweep
