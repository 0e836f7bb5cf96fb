// The labels behind the bit rows S0/S1 of an exact LLR call, read once per
// call: label bit b of point i is 1 where row b of S1 lists i. The rows
// describe a labelling only when, for every bit, S0 and S1 together list each
// point once and no two points share a label; other tables (a run whose
// checks were skipped) get no labelling.
#pragma once

namespace lnkrt_detail {

inline constexpr int kLabelledM = 64;

struct Labelling {
    int label[kLabelledM];
    int pointOf[kLabelledM];  // the point of each label
};

inline bool readLabelling(const int* S0, const int* S1, int M, int nBits, Labelling& out) {
    if (M > kLabelledM || M != 1 << nBits) return false;
    const int half = M / 2;
    for (int i = 0; i < M; ++i) out.label[i] = 0;
    for (int b = 0; b < nBits; ++b) {
        bool listed[kLabelledM] = {};
        for (int bit = 0; bit < 2; ++bit) {
            const int* row = (bit ? S1 : S0) + b * half;
            for (int s = 0; s < half; ++s) {
                const int i = row[s];
                if (i < 0 || i >= M || listed[i]) return false;
                listed[i] = true;
                out.label[i] |= bit << b;
            }
        }
    }
    bool taken[kLabelledM] = {};
    for (int i = 0; i < M; ++i) {
        if (taken[out.label[i]]) return false;
        taken[out.label[i]] = true;
        out.pointOf[out.label[i]] = i;
    }
    return true;
}

}  // namespace lnkrt_detail
