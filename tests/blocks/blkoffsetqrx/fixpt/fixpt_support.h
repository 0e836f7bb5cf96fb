// Fixed-point inputs of the OQPSK demodulator tests: the types, random
// frames of stored integers, and the run of a frame through a model.
#pragma once

#include <complex>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "callbackbridge/host_services.h"
#include "oqpsk_demod_harness.h"
#include "oqpsk_fixpt_reference.h"

struct FixInput {
    std::string name;
    int id;
    int wl;
    int fl;
};

inline FixInput int16Input() { return {"int16", 4, 16, 0}; }
inline FixInput sfix16En8() { return {"sfix16_En8", sysobj::host::registerFixptType(true, 16, 8), 16, 8}; }

// Stored integers of the real and imaginary parts.
struct StoredFrame {
    std::vector<oqref::Int> re;
    std::vector<oqref::Int> im;
};

// n samples, a quarter of them zero parts, the others small or anywhere in
// the type's range.
inline StoredFrame randomStored(unsigned seed, int n, int wl) {
    std::mt19937 rng(seed);
    const std::int64_t top = std::int64_t{1} << (wl - 1);
    std::uniform_int_distribution<std::int64_t> any(-top, top - 1);
    std::uniform_int_distribution<std::int64_t> small(-top / 16, top / 16);
    StoredFrame f;
    for (int i = 0; i < 2 * n; ++i) {
        const unsigned pick = rng() % 4;
        const std::int64_t v = pick == 0 ? 0 : (pick == 1 ? any(rng) : small(rng));
        (i % 2 == 0 ? f.re : f.im).push_back(v);
    }
    return f;
}

// The real-world samples of stored integers with fraction length fl.
inline std::vector<std::complex<double>> samplesOf(const StoredFrame& f, int fl) {
    std::vector<std::complex<double>> x;
    for (std::size_t i = 0; i < f.re.size(); ++i) {
        x.emplace_back(std::ldexp(static_cast<double>(f.re[i]), -fl), std::ldexp(static_cast<double>(f.im[i]), -fl));
    }
    return x;
}

// Bits (first bit first) of reference symbols.
inline std::vector<double> bitsOf(const std::vector<oqref::Symbol>& symbols) {
    std::vector<double> bits;
    for (const oqref::Symbol& s : symbols) {
        bits.push_back(s.msb ? 1 : 0);
        bits.push_back(s.lsb ? 1 : 0);
    }
    return bits;
}
