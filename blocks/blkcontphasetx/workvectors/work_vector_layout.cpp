/*
 * Turns the modulator's dimensions into the width of each work vector, or into the first rule they
 * break. The symbols per step come first, since the prehistory check and the frame count both rest
 * on them; the factors are then bounded, multiplied, and the finished widths checked once more. A
 * caller must look at the fault before it uses any width.
 */
#include "workvectors/work_vector_layout.h"

#include <algorithm>

std::int64_t symbolsPerInputStep(const CpmModDimensions& dims) {
    const std::int64_t k = std::max<std::int64_t>(dims.k, 1);
    return (dims.singleRate ? dims.rows : dims.inWidth) / k;
}

std::int64_t prehistoryFrameCount(std::int64_t n, std::int64_t l) {
    if (n <= 0 || n > l - 1) {
        return 1;
    }
    return (l - 1 + n - 1) / n;
}

// With 4 symbols per frame, a prehistory of 3 or 8 passes and one of 6 fails.
bool prehistoryFitsFrames(std::int64_t n, std::int64_t numPre) {
    return !(n > 1 && numPre > 1 && n < numPre && numPre % n != 0);
}

CpmModWorkWidths computeCpmModWorkWidths(const CpmModDimensions& dims) {
    CpmModWorkWidths w;
    const std::int64_t sps = std::max<std::int64_t>(dims.sps, 1);
    const std::int64_t k = std::max<std::int64_t>(dims.k, 1);
    const std::int64_t n = symbolsPerInputStep(dims);
    w.symbolsPerFrame = n;
    if (dims.singleRate && !prehistoryFitsFrames(n, dims.numPre)) {
        w.fault = CpmModSizeFault::prehistoryNotFrames;
        return w;
    }
    // Each factor is bounded before a product is formed, so no product
    // exceeds 2^53.
    const std::int64_t limit = kMaxCpmModBufferEntries;
    if (n > limit || sps > limit || dims.l > limit + 1 || dims.outWidth > limit || dims.rows > limit) {
        w.fault = CpmModSizeFault::frameSize;
        return w;
    }
    w.prehistoryFrames = prehistoryFrameCount(n, dims.l);
    const std::int64_t ring = 2 * (dims.rows / k) * sps;
    w.width[kOutBuff] = ring;
    // This is (numCoef - 1) / sps rounded up: 24 coefficients at 8 samples give 3. With no
    // coefficients and sps 1 the quotient is -1, which the maximum lifts to 0.
    w.width[kTapDelayBuff] = std::max<std::int64_t>(0, (dims.numCoef - 1 + sps - 1) / sps);
    w.width[kPhaseState] = 1;
    w.width[kPhaseVector] = ring;
    w.width[kBin2IntVector] = dims.rows / k;
    w.width[kTapDelayIndex] = 1;
    w.width[kWriteIndex] = 1;
    w.width[kReadIndex] = 1;
    w.width[kPrehistory] = n * w.prehistoryFrames;
    w.width[kTmpOut] = dims.outWidth;
    w.width[kHCurrentIndex] = 1;
    for (std::int64_t width : w.width) {
        if (width > limit) {
            w.fault = CpmModSizeFault::frameSize;
            return w;
        }
    }
    return w;
}
