// The sample kernel (one-sample input) and the frame kernel of the
// integrate-and-dump caches, written once for every element view: element
// i of a view is view[i], assignments copy (converting to the target's
// type for fixed point), `+=` adds in the target's type, and zero is the
// integer 0.
#pragma once

#include <cstdint>

#include "callbackbridge/bs.h"
#include "runtime/IntegDumpSFcnCache.h"

namespace boxcar {

template <class In, class Out>
void accumulateSample(IntegDumpSFcnCache<In, Out>* c) {
    if (c->offsetCntr[0] >= c->offset) {
        (*c->cumsum)[0] += (*c->input)[0];
        c->integCntr[0] += 1;
    } else {
        c->offsetCntr[0] += 1;
    }
}

template <class In, class Out>
void dumpWhenComplete(IntegDumpSFcnCache<In, Out>* c) {
    if (c->integCntr[0] == c->N) {
        (*c->lastInteg)[0] = (*c->cumsum)[0];
        (*c->cumsum)[0] = 0;
        c->integCntr[0] = 0;
    }
}

// One-sample input. With one output per period the input task integrates
// and the output task (N times slower) shows the last completed integral;
// otherwise every sample outputs the running sum.
template <class In, class Out>
void sampleStep(IntegDumpSFcnCache<In, Out>* c, int taskId) {
    if (c->onePerPeriod) {
        if (sysobj::bsIsSampleHit(c->block, c->inSampleTimeIndex, taskId)) {
            accumulateSample(c);
            dumpWhenComplete(c);
        }
        if (sysobj::bsIsSampleHit(c->block, c->outSampleTimeIndex, taskId)) {
            (*c->output)[0] = (*c->lastInteg)[0];
        }
        return;
    }
    accumulateSample(c);
    (*c->output)[0] = (*c->cumsum)[0];
    dumpWhenComplete(c);
}

// Integrates count samples of channel ch from input position in, writing
// from output position out; k is the channel's integrated-sample counter.
template <class In, class Out>
void integrateChannel(IntegDumpSFcnCache<In, Out>* c, std::int32_t& k, std::int32_t o, std::int32_t count,
                      std::int32_t in, std::int32_t out, std::int32_t ch) {
    Out& cumsum = *c->cumsum;
    Out& acc = *c->tmpAcc;
    Out& output = *c->output;
    const In& input = *c->input;
    acc[0] = (*c->lastInteg)[ch];
    const std::int32_t periods = count / c->N;
    for (std::int32_t p = 0; p < periods; ++p) {
        std::int32_t j = 0;
        while (k < c->N) {
            cumsum[j] = acc[0];
            cumsum[j] += input[in];
            acc[0] = cumsum[j];
            ++k;
            ++in;
            ++j;
            --count;
        }
        if (c->onePerPeriod) {
            output[out] = cumsum[j - 1];
            ++out;
        } else {
            for (std::int32_t i = 0; i < j; ++i) {
                output[out + i] = cumsum[i];
            }
            out += j;
        }
        k = 0;
        acc[0] = 0;
    }
    if (count != 0) {
        acc[0] = 0;
        for (std::int32_t j = 0; j < count; ++j) {
            cumsum[j] = acc[0];
            cumsum[j] += input[in + j];
            acc[0] = cumsum[j];
        }
        k += count;
        if (!c->onePerPeriod) {
            for (std::int32_t i = 0; i < count; ++i) {
                output[out + i] = cumsum[i];
            }
        }
    }
    if (o % c->N != 0) {
        (*c->lastInteg)[ch] = acc[0];
    }
}

// Frame input: F rows, C channels; each channel first discards whole
// frames, then the start of its first partial frame, then integrates.
template <class In, class Out>
void frameStep(IntegDumpSFcnCache<In, Out>* c, int /*taskId*/) {
    Out& output = *c->output;
    for (std::int32_t ch = 0; ch < c->channels; ++ch) {
        std::int32_t count = c->inRows;
        std::int32_t in = ch * c->inRows;
        std::int32_t out = ch * c->outRows;
        if (c->frameOffset[ch] != 0) {
            c->offsetCntr[ch] += c->inRows;
            c->frameOffset[ch] -= 1;
            for (std::int32_t i = 0; i < c->outRows; ++i) {
                output[out + i] = 0;
            }
            continue;
        }
        if (c->offsetCntr[ch] < c->chanOffset[ch]) {
            const std::int32_t skip = c->chanOffset[ch] - c->offsetCntr[ch];
            c->offsetCntr[ch] = c->chanOffset[ch];
            while (c->samplesOffset[ch] != 0) {
                output[out] = 0;
                ++out;
                c->samplesOffset[ch] -= 1;
            }
            in += skip;
            count -= skip;
        }
        integrateChannel(c, c->integCntr[ch], c->chanOffset[ch], count, in, out, ch);
    }
}

template <class In, class Out>
typename IntegDumpSFcnCache<In, Out>::Step chooseStep(std::int32_t inRows) {
    return inRows < 2 ? &sampleStep<In, Out> : &frameStep<In, Out>;
}

}  // namespace boxcar
