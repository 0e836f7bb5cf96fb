// What the OSTBC blocks' random parity sweeps share: sample values of a
// signed format drawn with its extremes among them, and the tally of
// settings that agreed or that the block refused. Local to these two sweeps
// (the shared sweep support may come to offer the same).
#pragma once

#include <emit/parity.h>
#include <gtest/gtest.h>
#include <sim/errors.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>

namespace ostbc_sweep {

// The value of stored integer `stored` in a signed format of fraction
// length fl (a double: wide formats keep their leading 53 bits).
inline double valueOf(double stored, int fl) { return std::ldexp(stored, -fl); }

// A sample of a signed format of wl bits, fraction length fl: one of its
// extremes (most negative, most positive, most negative + 1, zero) one time
// in three, else a random stored integer of its range, drawn from `gen`.
inline double extremeOrRandom(std::mt19937_64& gen, int wl, int fl) {
    const double lo = -std::ldexp(1.0, wl - 1), hi = std::ldexp(1.0, wl - 1) - 1;
    switch (gen() % 12) {
        case 0: return valueOf(lo, fl);
        case 1: return valueOf(hi, fl);
        case 2: return valueOf(lo + 1, fl);
        case 3: return 0.0;
        default: return valueOf(std::floor(std::uniform_real_distribution<double>(lo, hi + 1)(gen)), fl);
    }
}

// Settings that agreed and that the block refused (a sim::BlockError, from
// the simulation or the generator: the setting is not run), by identifier.
class Tally {
public:
    // Runs one setting's parity: a refusal counts as refused and no difference.
    emit::Difference run(const std::function<emit::Difference()>& parity) {
        try {
            emit::Difference d = parity();
            if (!d.found) ++agreed_;
            return d;
        } catch (const sim::BlockError& e) {
            ++refused_[e.id()];
            if (std::getenv("CORVAN_SWEEP_DEBUG")) std::printf("refused: %s %s\n", e.id().c_str(), e.text().c_str());
            return emit::Difference{};
        }
    }
    // Prints the counts; most settings must run, or the sweep proves nothing.
    void report(const char* sweep) const {
        int refused = 0;
        for (const auto& [id, count] : refused_) refused += count;
        std::printf("%s: %d agree, %d refused\n", sweep, agreed_, refused);
        for (const auto& [id, count] : refused_) std::printf("  refused %d: %s\n", count, id.c_str());
        EXPECT_GE(agreed_, 2 * refused) << sweep;
    }

private:
    int agreed_ = 0;
    std::map<std::string, int> refused_;
};

}  // namespace ostbc_sweep
