// The integrate-and-dump outputs worked out independently of the block: per
// channel, the first `offset` samples are dropped (their output positions
// are 0), the rest are summed over periods of N samples in order, and the
// output is every running sum or one sum per completed period. Sums are
// formed as the block forms them (0 + x1 + x2 ...), so results are equal to
// the bit in the element type T.
#pragma once

#include <cstddef>
#include <vector>

namespace boxcar_test {

template <class T>
std::vector<T> channelReference(const std::vector<T>& stream, int N, long long offset, bool intermediate) {
    const std::size_t L = stream.size();
    std::vector<T> running;
    std::vector<T> periodSums;
    T acc = T(0);
    int count = 0;
    for (std::size_t t = 0; t < L; ++t) {
        if (static_cast<long long>(t) < offset) {
            running.push_back(T(0));
            continue;
        }
        if (count == 0) acc = T(0);
        acc += stream[t];
        ++count;
        running.push_back(acc);
        if (count == N) {
            periodSums.push_back(acc);
            count = 0;
        }
    }
    if (intermediate) return running;
    std::vector<T> out(static_cast<std::size_t>((offset + N - 1) / N), T(0));
    out.insert(out.end(), periodSums.begin(), periodSums.end());
    out.resize(L / static_cast<std::size_t>(N), T(0));
    return out;
}

// Frames of F x C inputs (column-major, one after the other) to the
// block's output frames (outRows x C each), offsets per channel.
template <class T>
std::vector<T> frameReference(const std::vector<T>& in, int F, int C, int N, const std::vector<long long>& offsets,
                              bool intermediate) {
    const std::size_t frames = in.size() / static_cast<std::size_t>(F * C);
    const int outRows = intermediate ? F : F / N;
    std::vector<T> out(frames * static_cast<std::size_t>(outRows * C));
    for (int c = 0; c < C; ++c) {
        std::vector<T> stream;
        for (std::size_t f = 0; f < frames; ++f)
            for (int r = 0; r < F; ++r) stream.push_back(in[f * F * C + static_cast<std::size_t>(c * F + r)]);
        const std::vector<T> y = channelReference(stream, N, offsets[static_cast<std::size_t>(c)], intermediate);
        for (std::size_t f = 0; f < frames; ++f)
            for (int r = 0; r < outRows; ++r)
                out[f * outRows * C + static_cast<std::size_t>(c * outRows + r)] = y[f * outRows + r];
    }
    return out;
}

}  // namespace boxcar_test
