// The decoder's work arrays for one code, sized as the block sizes its work
// vectors, each between guard zones that must stay untouched, and the field
// tables; runs COMM_DoBerlekamp or fills a state record for the kernels.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "cyclicdec/Berlekamp.h"
#include "cyclicdec/BerlekampDecoderState.h"
#include "galois/GFTables.h"

// Gives the decoder tests one object that owns the buffers a decode needs, sized from a code's
// parameters. CodeSpec holds those parameters, GuardedArray surrounds each buffer with sentinel
// elements, and EngineHarness joins them. A test builds a harness for a code and a number of
// words, calls run() to copy a frame in and decode it, then reads messages, counts or raw work
// arrays and checks the guards. A kernel test instead fills the arrays itself and takes a state()
// record that points at the same storage.
struct CodeSpec {
    // Tests fill these by position, so their order is part of the interface: {11, 7, 4, 2, 1, 4,
    // 19} means N = 11, K = 7, m = 4, t = 2, b = 1, S = 4, p = 19.
    int32_t N, K, m, t, b, S, p;
    bool bch = false;
    std::vector<uint8_t> puncture = {};  // empty: not punctured (N - K ones)

    // A zero entry marks a parity symbol that is not sent. {1, 1, 0, 1} gives 1, so received() is
    // 14 for N = 15; an empty vector gives 0.
    int32_t punctures() const {
        int32_t P = 0;
        for (uint8_t v : puncture) P += (v == 0);
        return P;
    }
    int32_t received() const { return N - punctures(); }
};

// Storage is 16 sentinels, then n usable elements, then 16 more sentinels. Indexing has no bounds
// check, so a write up to 16 elements outside the usable range lands in a guard zone, where
// guardsIntact() can find it.
template <typename T>
class GuardedArray {
public:
    static constexpr std::size_t kGuard = 16;
    explicit GuardedArray(std::size_t n, T fill = T(0)) : n_(n), storage_(n + 2 * kGuard, fill) {
        // The vector starts with the fill value everywhere; the sentinels then overwrite both
        // ends, leaving the fill value in the middle only.
        std::fill(storage_.begin(), storage_.begin() + kGuard, sentinel());
        std::fill(storage_.end() - kGuard, storage_.end(), sentinel());
    }
    T* data() { return storage_.data() + kGuard; }
    const T* data() const { return storage_.data() + kGuard; }
    T& operator[](std::size_t i) { return data()[i]; }
    std::vector<T> values() const { return {data(), data() + n_}; }
    // Resets the usable elements only, so damage already done to a guard zone stays visible.
    void fill(T v) {
        for (std::size_t i = 0; i < n_; ++i) data()[i] = v;
    }
    bool guardsIntact() const {
        for (std::size_t i = 0; i < kGuard; ++i) {
            // The rear zone begins at kGuard + n_: for n_ = 5 the front zone is 0 to 15 and the
            // rear one 21 to 36.
            if (storage_[i] != sentinel() || storage_[kGuard + n_ + i] != sentinel()) return false;
        }
        return true;
    }

private:
    // Nonzero, so a stray clearing loop that runs past an array changes it.
    static T sentinel() { return static_cast<T>(0x5A); }
    std::size_t n_;
    std::vector<T> storage_;
};

class EngineHarness {
public:
    // For RS(15,11) with t = 2 and one word, syndrome has 4 elements, psiZ 5, dz 6, omegaZ 10 and
    // cCode N + S = 15. The work arrays serve one codeword at a time, while input, erasures and
    // the outputs grow with numWords. An empty puncture setting becomes N - K ones here, so the
    // decoder gets a full-length vector either way.
    EngineHarness(const CodeSpec& codeSettings, int32_t numWords)
        : code(codeSettings),
          words(numWords),
          tables(codeSettings.m, codeSettings.p),
          width(static_cast<std::size_t>(codeSettings.received()) * static_cast<std::size_t>(numWords)),
          puncture(codeSettings.puncture.empty() ? std::vector<uint8_t>(static_cast<std::size_t>(codeSettings.N - codeSettings.K), 1)
                                         : codeSettings.puncture),
          erasPuncVec(n(codeSettings.N)),
          syndrome(n(2 * codeSettings.t)),
          gammaZ(n(2 * codeSettings.t + 1)),
          gammaZTemp(2),
          psiZ(n(2 * codeSettings.t + 1)),
          psiZStar(n(2 * codeSettings.t + 1)),
          dz(n(2 * codeSettings.t + 2)),
          errloc(n(2 * codeSettings.t)),
          omegaZ(n(4 * codeSettings.t + 2)),
          omegaZActual(n(2 * codeSettings.t)),
          tempVec2t1(n(2 * codeSettings.t + 1)),
          cCode(n(codeSettings.N + codeSettings.S)),
          psiZDeriv(n(2 * codeSettings.t)),
          d(n(2 * codeSettings.t + 1)),
          tmp(n(2 * codeSettings.t + 1)),
          tmpQuotient(n(2 * codeSettings.t + 1)),
          input(width),
          erasures(width),
          outMsg(static_cast<std::size_t>(codeSettings.K) * static_cast<std::size_t>(numWords)),
          outCNumErr(n(numWords)),
          outCorrCode(width) {}

    // Decodes the frame; flags empty means no erasure.
    void run(const std::vector<int32_t>& frame, const std::vector<uint8_t>& flags = {}) {
        // A frame or a non-empty flags vector shorter than width throws from at(); elements beyond
        // width are ignored. Only the inputs are rewritten, so a second run() starts with whatever
        // the first left in the work arrays.
        for (std::size_t i = 0; i < width; ++i) {
            input[i] = frame.at(i);
            erasures[i] = flags.empty() ? 0 : flags.at(i);
        }
        COMM_DoBerlekamp(code.N, code.K, code.m, code.t, code.b, code.S, puncture.data(), code.punctures(),
                         erasPuncVec.data(), true, words, tables.antilog, tables.log, syndrome.data(), gammaZ.data(),
                         gammaZTemp.data(), psiZ.data(), psiZStar.data(), dz.data(), errloc.data(), omegaZ.data(),
                         omegaZActual.data(), tempVec2t1.data(), cCode.data(), psiZDeriv.data(), d.data(),
                         tmp.data(), tmpQuotient.data(), input.data(), erasures.data(), outMsg.data(),
                         outCNumErr.data(), outCorrCode.data(), code.bch);
    }

    // Word w occupies K consecutive symbols: with K = 11, word 2 is elements 22 to 32. w must be
    // below words, since the iterators are not checked.
    std::vector<int32_t> message(int32_t w) const {
        const auto all = outMsg.values();
        return {all.begin() + code.K * w, all.begin() + code.K * (w + 1)};
    }
    int32_t count(int32_t w) const { return outCNumErr.values().at(static_cast<std::size_t>(w)); }

    // The plain puncture vector has no guards and is left out. A new GuardedArray member has to be
    // added to this chain, or an overrun of it goes unreported.
    bool guardsIntact() const {
        return erasPuncVec.guardsIntact() && syndrome.guardsIntact() && gammaZ.guardsIntact() &&
               gammaZTemp.guardsIntact() && psiZ.guardsIntact() && psiZStar.guardsIntact() && dz.guardsIntact() &&
               errloc.guardsIntact() && omegaZ.guardsIntact() && omegaZActual.guardsIntact() &&
               tempVec2t1.guardsIntact() && cCode.guardsIntact() && psiZDeriv.guardsIntact() && d.guardsIntact() &&
               tmp.guardsIntact() && tmpQuotient.guardsIntact() && input.guardsIntact() && erasures.guardsIntact() &&
               outMsg.guardsIntact() && outCNumErr.guardsIntact() && outCorrCode.guardsIntact();
    }

    // A record over these arrays for the kernels; the ports are the caller's.
    BerlekampDecoderState state(bool hasErasureInput, bool hasErrorCountOutput) {
        // The record borrows the harness's buffers and owns nothing, so it must not be used after
        // the harness is destroyed.
        BerlekampDecoderState s;
        // The same coding as the encoder's dialog setting: 1 for BCH, 2 for Reed-Solomon.
        s.codeType = code.bch ? 1 : 2;
        s.codewordLength = code.N;
        s.messageLength = code.K;
        s.extensionField = code.m;
        s.errorCorrectingCapability = code.t;
        s.powerOfAlpha = code.b;
        s.shortenedLength = code.S;
        s.punctureVector = puncture.data();
        s.numPunctures = code.punctures();
        s.hasErasureInput = hasErasureInput;
        s.erasPuncVec = erasPuncVec.data();
        s.hasErrorCountOutput = hasErrorCountOutput;
        // The whole frame, not one codeword: three unpunctured words of 15 symbols give 45.
        s.inputWidth = static_cast<int32_t>(width);
        s.syndrome = syndrome.data();
        s.gammaZ = gammaZ.data();
        s.gammaZTemp = gammaZTemp.data();
        s.psiZ = psiZ.data();
        s.psiZStar = psiZStar.data();
        s.dz = dz.data();
        s.errloc = errloc.data();
        s.omegaZ = omegaZ.data();
        s.omegaZActual = omegaZActual.data();
        s.tempVec2t1 = tempVec2t1.data();
        s.cCode = cCode.data();
        s.psiZDeriv = psiZDeriv.data();
        s.d = d.data();
        s.tmp = tmp.data();
        s.tmpQuotient = tmpQuotient.data();
        s.antilogTable = tables.antilog;
        s.logTable = tables.log;
        s.inputWork = input.data();
        s.erasureWork = erasures.data();
        s.outMsg = outMsg.data();
        s.outCNumErr = outCNumErr.data();
        s.outCorrCode = outCorrCode.data();
        return s;
    }

    // Every int32 work array, in the record's order, for before/after comparisons.
    std::vector<std::vector<int32_t>> intArrays() const {
        // The two uint8 arrays, erasPuncVec and erasures, have another element type and must be
        // compared separately. The values are copies, so a snapshot taken before a kernel call
        // stays unchanged by it.
        return {syndrome.values(), gammaZ.values(),     gammaZTemp.values(), psiZ.values(),
                psiZStar.values(), dz.values(),         errloc.values(),     omegaZ.values(),
                omegaZActual.values(), tempVec2t1.values(), cCode.values(),  psiZDeriv.values(),
                d.values(),        tmp.values(),        tmpQuotient.values(), input.values(),
                outMsg.values(),   outCNumErr.values(), outCorrCode.values()};
    }

    // Members are initialised in declaration order. width must stay above the arrays that are
    // sized from it: input, erasures and outCorrCode.
    CodeSpec code;
    int32_t words;
    GFTables tables;
    std::size_t width;
    std::vector<uint8_t> puncture;
    GuardedArray<uint8_t> erasPuncVec;
    GuardedArray<int32_t> syndrome, gammaZ, gammaZTemp, psiZ, psiZStar, dz, errloc, omegaZ, omegaZActual,
        tempVec2t1, cCode, psiZDeriv, d, tmp, tmpQuotient, input;
    GuardedArray<uint8_t> erasures;
    GuardedArray<int32_t> outMsg, outCNumErr, outCorrCode;

private:
    static std::size_t n(int32_t v) { return static_cast<std::size_t>(v); }
};
