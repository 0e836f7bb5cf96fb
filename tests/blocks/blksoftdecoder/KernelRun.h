// Runs the APP decoder's frame kernel on storage of the test's own: the
// record, work vectors and constants as the plug-in would set them up.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "AppCodes.h"
#include "appdec/AppKernels.h"

namespace apptest {

struct KernelSetup {
    int algorithm = 1;    // 1 true APP, 2 max*, 3 max
    int termination = 1;  // 2 terminated
    std::vector<double> maxStarTable;
    // Passed to the record as it stands, not taken from maxStarTable.size(), so a test that fills
    // the table must set the length as well.
    int maxStarTableLength = 0;
    int maxStarScale = 1;
};

template <class T>
struct KernelResult {
    std::vector<T> uOut, cOut, beta, alpha, branchMetrics;
    std::int8_t flag = 0;
};

// Decodes one frame of T = uIn.size() / k symbols. Outputs start at a
// sentinel value, so that positions left unwritten show.
template <class T>
KernelResult<T> runKernel(const Code& c, const KernelSetup& s, const std::vector<T>& uIn, const std::vector<T>& cIn,
                          T sentinel = static_cast<T>(777)) {
    const bool isDouble = sizeof(T) == 8;
    // Integer division drops an incomplete last symbol: 7 values with k = 2 give 3 symbols, while
    // uWidth below still says 7. Callers pass whole symbols.
    const std::int32_t numSymbols = static_cast<std::int32_t>(uIn.size()) / c.k;
    KernelResult<T> r;
    r.uOut.assign(uIn.size(), sentinel);
    r.cOut.assign(cIn.size(), sentinel);
    // beta has room for a value per state for every symbol of the frame, alpha for just two sets
    // of states whatever the frame length.
    r.beta.assign(static_cast<std::size_t>(numSymbols * c.numStates), 0);
    r.alpha.assign(static_cast<std::size_t>(2 * c.numStates), 0);
    r.branchMetrics.assign(c.outputs.size(), 0);
    std::vector<T> uScaled(uIn.size()), cScaled(cIn.size());
    std::vector<T> table(s.maxStarTable.begin(), s.maxStarTable.end());
    // Both limits keep their exponentials representable in T: e^600 is about 1e260 and e^85 about
    // 8e36, both finite, while e^-740 and e^-100 are subnormal but still above zero.
    const T intMax = isDouble ? static_cast<T>(600) : static_cast<T>(85);
    const T floor = isDouble ? static_cast<T>(-740) : static_cast<T>(-100);
    const T intMaxExp = static_cast<T>(std::exp(static_cast<double>(intMax)));
    const T floorExp = static_cast<T>(std::exp(static_cast<double>(floor)));

    // The record only points at storage: the vectors of r, the locals of this function and the
    // caller's inputs. All of them must outlive the decodeAppFrame call, and none may be resized
    // after its address is taken here.
    AppDecoderRecord rec{};
    rec.branchMetrics = r.branchMetrics.data();
    rec.beta = r.beta.data();
    rec.alpha = r.alpha.data();
    rec.uIn = uIn.data();
    rec.cIn = cIn.data();
    rec.uWidth = static_cast<std::int32_t>(uIn.size());
    rec.cWidth = static_cast<std::int32_t>(cIn.size());
    rec.k = static_cast<std::int8_t>(c.k);
    rec.n = static_cast<std::int8_t>(c.n);
    rec.numSymbols = numSymbols;
    rec.currAlphaFlag = &r.flag;
    rec.termination = s.termination;
    rec.algorithm = s.algorithm;
    rec.maxStarTable = table.data();
    rec.maxStarTableLength = s.maxStarTableLength;
    rec.maxStarScale = s.maxStarScale;
    rec.intMax = &intMax;
    rec.floor = &floor;
    rec.intMaxExp = &intMaxExp;
    rec.floorExp = &floorExp;
    rec.uOut = r.uOut.data();
    rec.cOut = r.cOut.data();

    AppTrellisView v;
    v.k = c.k;
    v.n = c.n;
    v.numStates = c.numStates;
    v.numInputs = 1 << c.k;
    // With k = 2 and 4 states this is 4 * 4 = 16. nextStates and outputs must hold that many
    // entries, since branchMetrics takes its size from outputs.
    v.numBranches = v.numInputs * c.numStates;
    v.nextStates = c.nextStates.data();
    v.outputs = c.outputs.data();
    decodeAppFrame<T>(v, rec, uScaled.data(), cScaled.data());
    return r;
}

}  // namespace apptest
