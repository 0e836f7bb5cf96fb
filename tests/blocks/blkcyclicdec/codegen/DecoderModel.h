// A decoder model for the generated-code tests: a source of received frames
// (and erasure flags), the decoder "dec" and sinks, with frames built from
// an independent encoder (tests/blocks/blkcyclicdec/support) and random
// errors and erasures.
#pragma once

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CodeEncoder.h"
#include "DecoderSettings.h"
#include "RefField.h"
#include "sim/model.h"
#include "sim/model_file.h"

struct CodeConfig {
    std::string name;
    bool bch = false;
    int N = 15, K = 11, m = 4, t = 2, poly = 19, b = 1, S = 0;
    std::vector<int> punctureVector;  // empty: not punctured
    bool erasures = false;
    int erasureType = 0;  // 0 double, 8 boolean
    bool counts = true;
    int inputType = 0;
    int words = 3;  // codewords per frame
    int steps = 4;
    int maxErrors = -1;  // per codeword, drawn from 0 .. maxErrors (-1: t + 2)
    int erased = -1;     // with erasures: this many per codeword (-1: drawn from 0 .. 2t - punctures)
};

struct Frames {
    std::vector<double> symbols, flags;
    int frameLength = 0;  // received symbols per frame
};

// The received length of a codeword: N minus the punctured parity symbols.
inline int receivedLength(const CodeConfig& c)
{
    int kept = 0;
    for (int v : c.punctureVector) kept += v != 0;
    return c.punctureVector.empty() ? c.N : c.K + kept;
}

// Random messages, encoded, punctured, with errors and erasures: at most 2t
// erased and punctured symbols per codeword (the simulation refuses more).
inline Frames makeFrames(const CodeConfig& c, unsigned seed)
{
    RefField field(c.m, c.poly);
    CodeEncoder encoder(field, c.t, c.b, c.bch);
    std::mt19937 rng(seed);
    const int alphabet = c.bch ? 2 : (1 << c.m);
    const int received = receivedLength(c);
    const int punctures = c.N - received;
    const int maxErrors = c.maxErrors < 0 ? c.t + 2 : c.maxErrors;
    Frames f;
    f.frameLength = received * c.words;
    for (int w = 0; w < c.words * c.steps; ++w) {
        std::vector<int> message(static_cast<size_t>(c.K));
        for (int& s : message) s = static_cast<int>(rng() % static_cast<unsigned>(alphabet));
        std::vector<int> codeword = encoder.encode(message);
        std::vector<int> word(message);
        for (int j = 0; j < c.N - c.K; ++j) {
            if (c.punctureVector.empty() || c.punctureVector[static_cast<size_t>(j)] != 0) {
                word.push_back(codeword[static_cast<size_t>(c.K + j)]);
            }
        }
        std::vector<int> positions(static_cast<size_t>(received));
        for (int i = 0; i < received; ++i) positions[static_cast<size_t>(i)] = i;
        std::shuffle(positions.begin(), positions.end(), rng);
        const int errors = static_cast<int>(rng() % static_cast<unsigned>(maxErrors + 1));
        int erased = 0;
        if (c.erasures) {
            erased = c.erased >= 0 ? c.erased : static_cast<int>(rng() % static_cast<unsigned>(2 * c.t - punctures + 1));
        }
        std::vector<double> flags(static_cast<size_t>(received), 0.0);
        int at = 0;
        for (int e = 0; e < errors && at < received; ++e, ++at) {
            int& v = word[static_cast<size_t>(positions[static_cast<size_t>(at)])];
            v ^= 1 + static_cast<int>(rng() % static_cast<unsigned>(alphabet - 1));
        }
        for (int e = 0; e < erased && at < received; ++e, ++at) {
            const auto p = static_cast<size_t>(positions[static_cast<size_t>(at)]);
            flags[p] = 1.0;
            word[p] = static_cast<int>(rng() % static_cast<unsigned>(alphabet));
        }
        for (int v : word) f.symbols.push_back(v);
        f.flags.insert(f.flags.end(), flags.begin(), flags.end());
    }
    return f;
}

inline DecoderSettings settingsOf(const CodeConfig& c)
{
    DecoderSettings s = c.bch ? DecoderSettings::bch(c.N, c.K, c.m, c.t, c.poly, c.b, c.S)
                              : DecoderSettings::rs(c.N, c.K, c.m, c.t, c.poly, c.b, c.S);
    if (!c.punctureVector.empty()) {
        std::string v = "[";
        for (size_t i = 0; i < c.punctureVector.size(); ++i) v += (i ? " " : "") + std::to_string(c.punctureVector[i]);
        s.punctured(v + "]");
    }
    if (c.erasures) s.erasures();
    if (c.counts) s.counts();
    return s;
}

// source "rx" (and "erased") -> "dec" -> sinks "msg" (and "cnt").
inline std::unique_ptr<sim::Model> decoderModel(const CodeConfig& c, const Frames& f)
{
    auto model = std::make_unique<sim::Model>(c.name);
    const auto addSource = [&](const std::string& name, const std::vector<double>& samples, int type) {
        sim::SourceSpec source;
        source.re = samples;
        source.dataType = type;
        source.frameSize = f.frameLength;
        source.frameBased = true;
        model->addSource(name, source);
    };
    addSource("rx", f.symbols, c.inputType);
    if (c.erasures) addSource("erased", f.flags, c.erasureType);
    model->addBlock("dec", "blkcyclicdec", sim::literalParams(settingsOf(c).literals()));
    model->addSink("msg");
    model->connect("rx", 0, "dec", 0);
    if (c.erasures) model->connect("erased", 0, "dec", 1);
    model->connect("dec", 0, "msg", 0);
    if (c.counts) {
        model->addSink("cnt");
        model->connect("dec", 1, "cnt", 0);
    }
    return model;
}
