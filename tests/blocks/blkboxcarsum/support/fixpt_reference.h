// The integrate-and-dump block in exact integer arithmetic: each sum is
// formed exactly and requantised to the accumulator (its rounding, its
// overflow), each output converted from the accumulator to the output
// format. It also counts what the block's value library should log.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "exact_fixpt.h"

namespace boxcar_test {

struct FixptSetting {
    Format input;
    Format accum;
    Format output;
    int rounding;  // code (not popup)
    int overflow;  // code
};

// Statistics of one label: wraps, saturations, precision losses, range.
struct Tally {
    std::uint32_t counters[3] = {0, 0, 0};
    bool any = false;
    double minimum = 0;
    double maximum = 0;
    void note(double v) {
        minimum = any ? std::min(minimum, v) : v;
        maximum = any ? std::max(maximum, v) : v;
        any = true;
    }
    void count(const Events& e, int overflowMode) {
        if (e.overflow) counters[overflowMode == 1 ? 1 : 0] += 1;
        if (e.precisionLoss) counters[2] += 1;
    }
};

struct FixptResult {
    std::vector<std::int64_t> outputs;  // output stored integers, in output order
    Tally accum;
    Tally output;
};

// One channel: stored input integers in, stored output integers out.
inline void channelFixpt(const FixptSetting& s, const std::vector<std::int64_t>& stream, int N, long long offset,
                         bool intermediate, FixptResult& r) {
    const std::size_t L = stream.size();
    std::vector<std::int64_t> perSample;  // output of each position (intermediate)
    std::vector<std::int64_t> periodOut;
    std::int64_t acc = 0;
    int count = 0;
    const int accFrac = s.accum.fracLength;
    const int alignedFrac = std::max(accFrac, s.input.fracLength);
    r.accum.note(0.0);  // the accumulator is cleared before the first sum
    auto convert = [&](std::int64_t a) {
        Events e;
        const std::int64_t y = requantize(a, accFrac, s.output, s.rounding, s.overflow, &e);
        r.output.count(e, s.overflow);
        r.output.note(realWorld(y, s.output.fracLength));
        return y;
    };
    for (std::size_t t = 0; t < L; ++t) {
        if (static_cast<long long>(t) < offset) {
            perSample.push_back(0);
            continue;
        }
        if (count == 0) acc = 0;
        const std::int64_t exact = acc * (std::int64_t{1} << (alignedFrac - accFrac)) +
                                   stream[t] * (std::int64_t{1} << (alignedFrac - s.input.fracLength));
        Events e;
        acc = requantize(exact, alignedFrac, s.accum, s.rounding, s.overflow, &e);
        r.accum.count(e, s.overflow);
        r.accum.note(realWorld(acc, accFrac));
        ++count;
        if (intermediate) perSample.push_back(convert(acc));
        if (count == N) {
            if (!intermediate) periodOut.push_back(convert(acc));
            count = 0;
        }
    }
    if (offset > 0) r.output.note(0.0);  // positions of discarded samples
    if (intermediate) {
        r.outputs.insert(r.outputs.end(), perSample.begin(), perSample.end());
        return;
    }
    std::vector<std::int64_t> out(static_cast<std::size_t>((offset + N - 1) / N), 0);
    out.insert(out.end(), periodOut.begin(), periodOut.end());
    out.resize(L / static_cast<std::size_t>(N), 0);
    r.outputs.insert(r.outputs.end(), out.begin(), out.end());
}

}  // namespace boxcar_test
