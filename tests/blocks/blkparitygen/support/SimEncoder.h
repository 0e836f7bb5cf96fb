// The encoder in a simulator model: a frame-based source of K bits per step
// in the given data type, the block and a sink.
#pragma once

#include <memory>
#include <random>
#include <vector>

#include "EncoderTestCode.h"
#include "sim/model.h"
#include "sim/model_file.h"

inline std::unique_ptr<sim::Model> encoderModel(const EncoderTestCode& code, const std::vector<double>& bits,
                                                int type) {
    auto model = std::make_unique<sim::Model>("ldpc_enc");
    sim::SourceSpec source;
    source.re = bits;
    source.dataType = type;
    source.frameSize = code.K;
    source.frameBased = true;
    model->addSource("u", source);
    model->addBlock("enc", "blkparitygen", sim::literalParams(code.literals()));
    model->addSink("c");
    model->connect("u", 0, "enc", 0);
    model->connect("enc", 0, "c", 0);
    return model;
}

inline std::vector<double> randomBits(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<double> v(n);
    for (double& b : v) b = static_cast<double>(rng() & 1u);
    return v;
}
