// The TCM decoder plug-in in a model: a complex source of received symbols
// (and a reset source), the decoder "dec" and a sink "out". Codes: [7 5] from
// fngentostates on four points, the 8-PSK code of TcmCodes.h, or one state
// with k = n = 2 on four points.
#pragma once

#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "TcmCodes.h"
#include "sim/model.h"
#include "sim/model_file.h"
#include "trellis_from_host.h"

namespace tcmtest {

enum class TcmCode { conv75, psk8, oneState };

struct TcmSetup {
    TcmCode code = TcmCode::conv75;
    int mode = 1;
    int depth = 3;
    int outputPopup = 2;  // 1 boolean, 2 double
    int inputType = 0;    // 0 double, 1 single
    int resetType = -1;   // -1 no reset port, 0 double, 8 boolean
    int frame = 8;
};

inline const std::vector<double> kQpskRe = {1, 1, -1, -1}, kQpskIm = {1, -1, 1, -1};

inline Code codeOf(TcmCode which) {
    if (which == TcmCode::psk8) return ungerboeck8psk();
    Code c;
    c.k = which == TcmCode::conv75 ? 1 : 2;
    c.n = 2;
    c.re = kQpskRe;
    c.im = kQpskIm;
    if (which == TcmCode::oneState) {
        c.numStates = 1;
        c.outputs = {0, 1, 2, 3};
        c.nextStates = {0, 0, 0, 0};
    }
    return c;
}

inline std::vector<std::string> literals(const TcmSetup& s) {
    const Code c = codeOf(s.code);
    std::string states = std::to_string(c.numStates), outputs, next;
    if (s.code == TcmCode::conv75) {
        const auto t = hosttrellis::trellisFromHost("3", "[7 5]");
        states = std::to_string(t.numStates);
        outputs = t.outputs;
        next = t.nextStates;
    } else {
        outputs = tableLiteral(c.outputs, c.numStates);
        next = tableLiteral(c.nextStates, c.numStates);
    }
    return {std::to_string(c.k), std::to_string(c.n), states, outputs, next, vectorLiteral(c.re), vectorLiteral(c.im),
            std::to_string(s.depth), std::to_string(s.mode), s.resetType >= 0 ? "1" : "0",
            std::to_string(s.outputPopup)};
}

inline std::unique_ptr<sim::Model> tcmModel(const TcmSetup& s, const std::vector<std::complex<double>>& symbols,
                                            const std::vector<double>& resets = {}) {
    auto m = std::make_unique<sim::Model>("model");
    sim::SourceSpec in;
    for (const auto& y : symbols) {
        in.re.push_back(y.real());
        in.im.push_back(y.imag());
    }
    in.complex = true;
    in.dataType = s.inputType;
    in.frameSize = s.frame;
    in.frameBased = true;
    m->addSource("src", in);
    m->addBlock("dec", "blktrellisdecoder", sim::literalParams(literals(s)));
    m->addSink("out");
    m->connect("src", 0, "dec", 0);
    if (s.resetType >= 0) {
        sim::SourceSpec r;
        r.re = resets;
        r.dataType = s.resetType;
        m->addSource("rst", r);
        m->connect("rst", 0, "dec", 1);
    }
    m->connect("dec", 0, "out", 0);
    return m;
}

// The [7 5] encoder: the first generator gives the high bit of the output
// index, from state 0.
inline std::vector<int> encode75(const std::vector<int>& bits) {
    std::vector<int> out;
    unsigned reg = 0;
    for (int b : bits) {
        const unsigned window = (static_cast<unsigned>(b) << 2) | reg;
        out.push_back(2 * __builtin_parity(window & 7u) + __builtin_parity(window & 5u));
        reg = window >> 1;
    }
    return out;
}

inline std::vector<std::complex<double>> qpskPoints(const std::vector<int>& points) {
    std::vector<std::complex<double>> y;
    for (int p : points) y.emplace_back(kQpskRe[static_cast<size_t>(p)], kQpskIm[static_cast<size_t>(p)]);
    return y;
}

}  // namespace tcmtest
