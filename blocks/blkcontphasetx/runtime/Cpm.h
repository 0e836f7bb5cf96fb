// The modulator's state in host storage and its two stages: the polyphase
// pulse filter (input rate) and the phase integration (output rate).
#pragma once

#include <complex>
#include <cstdint>

#include "callbackbridge/bs.h"
#include "runtime/CpmSFcnCache.h"
#include "runtime/cpm_trig.h"
#include "velnumeric/Fltpt.h"
#include "velshared/rtp.h"
#include "workvectors/work_vector_layout.h"

template <typename In, typename OutView, typename Out>
class Cpm : public CpmSFcnCache {
public:
    // Work vectors 2, 3, 1, 0; run-time parameters 0, 3, 1, 2; the index
    // work vectors come with the start record.
    struct Storage {
        Out* phaseState;
        Out* phaseVector;
        Out* tapDelayBuff;
        Out* outBuff;
        const Out* filterArg;
        const Out* modIdx;
        const Out* phaseOffset;
        const Out* initialFilterData;
    };

    Cpm(const CpmStartParams& start, const Storage& s)
        : CpmSFcnCache(start),
          phaseState(s.phaseState),
          phaseVector(s.phaseVector),
          tapDelayBuff(s.tapDelayBuff),
          outBuff(s.outBuff),
          filterArg(s.filterArg),
          modIdx(s.modIdx),
          phaseOffset(s.phaseOffset),
          initialFilterData(s.initialFilterData),
          tapDelayIndex(start.tapDelayIndex),
          hCurrentIndex(start.hCurrentIndex),
          readIndex(start.readIndex),
          writeIndex(start.writeIndex) {}

    void initializeConditions(SysObjAdaptorSFun* block) override {
        *writeIndex = 0;
        *tapDelayIndex = 0;
        *hCurrentIndex = 0;
        *readIndex = isMultirate && isMultitasking ? ringLength - outputWidth : 0;
        for (std::int32_t i = 0; i < outBuffLength; ++i) outBuff[i] = Out(0);
        for (std::int32_t i = 0; i < tapDelayLength; ++i) tapDelayBuff[i] = Out(0);
        for (std::int32_t i = 0; i < outputWidth; ++i) phaseVector[i] = Out(0);
        *phaseState = Out(0);
        if (pulseLength > 1) {
            runPrehistory(block);
        }
        *phaseState = phaseOffset[0];
    }

    // N scaled symbols through the filter: sps samples each into OutBuff.
    void filterSymbols(const Out* x) {
        const std::int32_t d = filterMemory;
        const std::int32_t sps = samplesPerSymbol;
        std::int32_t p = *tapDelayIndex;
        std::int32_t w = *writeIndex;
        for (std::int32_t j = 0; j < symbolsPerFrame; ++j) {
            const Out a = x[j];
            const Out* c = filterArg;
            for (std::int32_t phase = 0; phase < sps; ++phase) {
                Out y = a * c[0];
                // The D past symbols, newest first: p down to 0, then D - 1
                // down to p + 1.
                std::int32_t t = 1;
                for (std::int32_t m = p; m >= 0; --m, ++t) y = y + c[t] * tapDelayBuff[m];
                for (std::int32_t m = d - 1; m > p; --m, ++t) y = y + c[t] * tapDelayBuff[m];
                outBuff[w++] = y;
                c += d + 1;
            }
            p = p + 1 == d ? 0 : p + 1;
            tapDelayBuff[p] = a;
        }
        *tapDelayIndex = p;
        *writeIndex = w >= ringLength ? 0 : w;
    }

    // outW samples of the running phase. The phase is reduced modulo 2 pi
    // (fmod, exact, sign kept) at every sample and the next sample's phase
    // advances from the reduced one, so within a long frame as over long
    // runs it never grows past one sample's advance and single precision
    // keeps its resolution.
    void emitPhaseSamples(const Out*, const OutView& view) {
        using Trig = CpmTrig<Out>;
        const Out sps = static_cast<Out>(samplesPerSymbol);
        const Out* d = outBuff + *readIndex;
        Out phi = *phaseState;
        for (std::int32_t i = 0; i < outputWidth; ++i) {
            const Out reduced = Trig::remainder(phi, Trig::twoPi);
            phaseVector[i] = reduced;
            view[i] = {Trig::cos(reduced), Trig::sin(reduced)};
            phi = reduced + d[i] / sps;
        }
        *phaseState = Trig::remainder(phi, Trig::twoPi);
        const std::int32_t r = *readIndex + outputWidth;
        *readIndex = r >= ringLength ? 0 : r;
    }

    Out* phaseState;
    Out* phaseVector;
    Out* tapDelayBuff;
    Out* outBuff;
    const Out* filterArg;
    const Out* modIdx;
    const Out* phaseOffset;
    const Out* initialFilterData;
    std::int32_t* tapDelayIndex;
    std::int32_t* hCurrentIndex;
    std::int32_t* readIndex;
    std::int32_t* writeIndex;

private:
    // The prehistory, scaled by the indices that lead up to MOD_IDX[0],
    // through the filter and the phase steps; its samples go to TmpOut and
    // its phase is discarded.
    void runPrehistory(SysObjAdaptorSFun* block) {
        Out* pre = static_cast<Out*>(sysobj::bsGetDWork(block, kPrehistory));
        const std::int32_t w = sysobj::bsGetDWorkWidth(block, kPrehistory);
        const std::int32_t nh = modIndexCount;
        std::int32_t h = (nh - w % nh) % nh;
        Out x = modIdx[h];
        OutView tmp(static_cast<typename OutView::value_type*>(sysobj::bsGetDWork(block, kTmpOut)), outputWidth);
        std::int32_t s = prehistoryCount - 1;
        for (std::int32_t j = 0; j < w; ++j) {
            pre[j] = x * initialFilterData[s];
            h = h + 1 == nh ? 0 : h + 1;
            x = modIdx[h];
            if (j % symbolsPerFrame >= symbolsPerFrame - pulseLength + 1 && prehistoryCount > 1) {
                --s;
            }
        }
        const std::int32_t steps = isSingleRate ? 1 : samplesPerSymbol;
        for (std::int32_t f = 0; f < prehistoryFrames; ++f) {
            filterSymbols(pre + static_cast<std::int64_t>(f) * symbolsPerFrame);
            for (std::int32_t k = 0; k < steps; ++k) emitPhaseSamples(nullptr, tmp);
        }
    }
};
