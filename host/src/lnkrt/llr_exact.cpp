// llr_d, llr_r: exact log-likelihood ratios, the body of "LLR_".
//
// Per sample and bit b, with d(s) = |x - s|^2, minN the smallest d over row
// b of SN and var the variance:
//   sumN = sum over row b of SN, in row order, of exp(-((d(s) - minN) / var))
//   llr  = (min1 - min0) / var + log(sum0 / sum1).
// When the rows label the points (llr_labels.h), a sample's distances are
// computed once, and so are the terms relative to its nearest point p: in
// every bit the row holding p has p's distance as its minimum, so its terms
// are those values, and no row of that kind holds the point whose label is
// the complement of p's. The other row of each bit takes its own terms.
// A term whose argument is (m - m) / var = 0 is exp(-0) = 1 exactly; for a
// variance of 0 or NaN, tables that label nothing, or a row without a finite
// minimum, the formula is followed as written. Every value stays identical
// to the generated function's.
#include <cassert>

#include "llr_labels.h"
#include "llr_math.h"
#include "lnkrt/llr.h"

namespace {

using namespace lnkrt_detail;

// The rows of one sample, straight from the formula.
template <class T>
void sampleDirect(const ComplexOf<T>& x, T variance, int half, int nBits, const ComplexOf<T>* constellation,
                  const int* S0, const int* S1, T* out) {
    for (int b = 0; b < nBits; ++b) {
        const int* row0 = S0 + (b << (nBits - 1));
        const int* row1 = S1 + (b << (nBits - 1));
        T min0;
        T min1;
        rowMinima<T>(x, constellation, row0, row1, half, min0, min1);
        T sum0 = 0;
        T sum1 = 0;
        for (int s = 0; s < half; ++s) {
            T t0 = squaredDistance<T>(constellation[row0[s]], x);
            t0 = (t0 - min0) / variance;
            sum0 += expT<T>(-t0);
            T t1 = squaredDistance<T>(constellation[row1[s]], x);
            t1 = (t1 - min1) / variance;
            sum1 += expT<T>(-t1);
        }
        T t = min1 - min0;
        t = t / variance;
        out[b] = t + logT<T>(sum0 / sum1);
    }
}

// The smallest of v[row[0..n)] as the formula finds it (from the largest
// finite T, replaced only by a strictly smaller value, so never NaN) and the
// first position holding it; -1 when no value lies below the largest
// finite T. The smallest is the same in any order of search: in double two
// lanes search, each as the formula does, and the smaller lane wins.
template <class T>
inline int smallest(const T* v, const int* row, int n, T& min) {
    const auto at = [&](int s) { return v[row ? row[s] : s]; };
#ifdef __SSE2__
    if constexpr (std::is_same_v<T, double>) {
        if (n >= 2 && n % 2 == 0) {
            __m128d m = _mm_set1_pd(kLargest<T>);
            for (int s = 0; s < n; s += 2) m = _mm_min_pd(_mm_set_pd(at(s + 1), at(s)), m);  // v < m ? v : m
            min = _mm_cvtsd_f64(_mm_min_sd(_mm_unpackhi_pd(m, m), m));
            if (!(min < kLargest<T>)) return -1;
            const __m128d mv = _mm_set1_pd(min);
            unsigned long long mask = 0;
            for (int s = 0; s < n; s += 2)
                mask |= static_cast<unsigned long long>(_mm_movemask_pd(_mm_cmpeq_pd(_mm_set_pd(at(s + 1), at(s)), mv)))
                        << s;  // the positions holding it
            return mask ? __builtin_ctzll(mask) : -1;
        }
    }
#endif
    min = kLargest<T>;
    int first = -1;
    for (int s = 0; s < n; ++s) {
        const bool less = at(s) < min;
        min = less ? at(s) : min;
        first = less ? s : first;
    }
    return first;
}

// Labelled rows, a block of samples at a time, in three passes: the
// arguments of every term, then the exponentials of those the formula needs
// (independent calls, nothing waiting between them), then the sums and
// logarithms. The points are taken in label order, so that the points of
// every label but p's and its complement are those whose label differs from
// p's by k = 1 .. M-2. Each sample has a slot: one term per label relative
// to the nearest point, the terms of each bit's other row in row order
// relative to that row's minimum, and (min1 - min0) / var of each bit. M is
// a constant of each instance, so that every loop has a known length.
constexpr int kBlockTerms = 2048;

template <class T, int M>
class LabelledBlocks {
    static constexpr int nBits = __builtin_ctz(M);
    static constexpr int half = M / 2;
    static constexpr int farAt = M;                      // the other rows' terms
    static constexpr int quotientAt = M + nBits * half;  // (min1 - min0) / var
    static constexpr int slotSize = quotientAt + nBits;
    static constexpr int block = kBlockTerms / slotSize;

public:
    LabelledBlocks(T variance, const ComplexOf<T>* constellation, const int* S0, const int* S1,
                   const Labelling& labels)
        : variance_(variance), constellation_(constellation), S0_(S0), S1_(S1) {
        for (int label = 0; label < M; ++label) byLabel_[label] = constellation[labels.pointOf[label]];
        for (int b = 0; b < nBits; ++b) {
            for (int s = 0; s < half; ++s) {
                rowLabels_[0][b][s] = labels.label[S0[b * half + s]];
                rowLabels_[1][b][s] = labels.label[S1[b * half + s]];
            }
        }
    }

    void run(const ComplexOf<T>* x, int n, T* llr) {
        for (int first = 0; first < n; first += block) {
            const int count = n - first < block ? n - first : block;
            for (int j = 0; j < count; ++j) {
                if (!arguments(x[first + j], j)) {
                    sampleDirect<T>(x[first + j], variance_, half, nBits, constellation_, S0_, S1_,
                                    llr + static_cast<std::ptrdiff_t>(first + j) * nBits);
                    pLabel_[j] = -1;
                }
            }
            for (int j = 0; j < count; ++j) {
                if (pLabel_[j] >= 0) exponentials(j);
            }
            for (int j = 0; j < count; ++j) {
                if (pLabel_[j] >= 0) finish(j, llr + static_cast<std::ptrdiff_t>(first + j) * nBits);
            }
        }
    }

private:
    // The arguments of sample j's slot; false where the sample has no finite
    // nearest point or a row no finite minimum.
    bool arguments(const ComplexOf<T>& x, int j) {
        T* slot = terms_ + j * slotSize;
        T d[M];  // by label
        squaredDistances<T>(byLabel_, M, x, d);
        T nearest;
        const int pLabel = smallest<T>(d, nullptr, M, nearest);
        if (pLabel < 0) return false;
        offsetQuotients<T>(d, M, nearest, variance_, slot);
        for (int b = 0; b < nBits; ++b) {
            const int one = (pLabel >> b) & 1;  // p's bit: the row holding p
            const int* farLabels = rowLabels_[one ^ 1][b];
            T farMin;
            const int q = smallest<T>(d, farLabels, half, farMin);
            if (q < 0) return false;
            rowOffsetQuotients<T>(d, farLabels, half, farMin, variance_, slot + farAt + b * half);
            farMinAt_[j][b] = q;
            T mins[2];  // indexed, not chosen by a branch on a random bit
            mins[one] = nearest;
            mins[one ^ 1] = farMin;
            T t = mins[1] - mins[0];
            t = t / variance_;
            slot[quotientAt + b] = t;
        }
        pLabel_[j] = pLabel;
        return true;
    }

    // The terms of sample j: exp(-argument), and 1 where the argument is
    // (m - m) / var.
    void exponentials(int j) {
        T* slot = terms_ + j * slotSize;
        const int pLabel = pLabel_[j];
        for (int k = 1; k < M - 1; ++k) slot[pLabel ^ k] = expT<T>(-slot[pLabel ^ k]);
        slot[pLabel] = 1;
        for (int b = 0; b < nBits; ++b) {
            T* far = slot + farAt + b * half;
            const int q = farMinAt_[j][b];
            for (int k = 1; k < half; ++k) far[q ^ k] = expT<T>(-far[q ^ k]);
            far[q] = 1;
        }
    }

    // The sums of sample j's terms in row order and its LLRs.
    void finish(int j, T* out) const {
        const T* slot = terms_ + j * slotSize;
        const int pLabel = pLabel_[j];
        for (int b = 0; b < nBits; ++b) {
            const int one = (pLabel >> b) & 1;
            const int* nearLabels = rowLabels_[one][b];
            const T* far = slot + farAt + b * half;
            T nearSum = 0;
            for (int s = 0; s < half; ++s) nearSum += slot[nearLabels[s]];
            T farSum = 0;
            for (int s = 0; s < half; ++s) farSum += far[s];
            T sums[2];
            sums[one] = nearSum;
            sums[one ^ 1] = farSum;
            out[b] = slot[quotientAt + b] + logT<T>(sums[0] / sums[1]);
        }
    }

    const T variance_;
    const ComplexOf<T>* constellation_;
    const int* S0_;
    const int* S1_;
    ComplexOf<T> byLabel_[M];
    int rowLabels_[2][nBits][half];  // the labels of the rows' points
    T terms_[block * slotSize];
    int pLabel_[block];  // -1: the sample went the formula's way
    int farMinAt_[block][nBits];
};

template <class T, int M>
void runLabelled(const ComplexOf<T>* x, int n, T variance, const ComplexOf<T>* constellation, const int* S0,
                 const int* S1, const Labelling& labels, T* llr) {
    LabelledBlocks<T, M>(variance, constellation, S0, S1, labels).run(x, n, llr);
}

template <class T>
void exactLlr(const ComplexOf<T>* inSignal, int numElements, const T* noiseVar, int M, int nBits,
              const ComplexOf<T>* constellation, const int* S0, const int* S1, T* llr) {
    assert(numElements >= 0 && M >= 2 && nBits >= 1 && nBits < 31);
    assert(numElements == 0 || (inSignal && noiseVar && constellation && S0 && S1 && llr));
    if (numElements <= 0) return;
    const T variance = noiseVar[0];
    Labelling labels;
    // (m - m) / var is 0 for every variance but 0 and NaN
    const bool labelled = variance != 0 && variance == variance && readLabelling(S0, S1, M, nBits, labels);
    if (labelled) {
        // M is a power of two up to kLabelledM once labelled
        constexpr decltype(&runLabelled<T, 2>) byBits[] = {nullptr,           &runLabelled<T, 2>,  &runLabelled<T, 4>,
                                                           &runLabelled<T, 8>,  &runLabelled<T, 16>, &runLabelled<T, 32>,
                                                           &runLabelled<T, 64>};
        static_assert(sizeof(byBits) / sizeof(byBits[0]) == __builtin_ctz(kLabelledM) + 1);
        byBits[nBits](inSignal, numElements, variance, constellation, S0, S1, labels, llr);
        return;
    }
    for (int e = 0; e < numElements; ++e) {
        sampleDirect<T>(inSignal[e], variance, M / 2, nBits, constellation, S0, S1,
                        llr + static_cast<std::ptrdiff_t>(e) * nBits);
    }
}

}  // namespace

void llr_d(const creal_T* inSignal, int numElements, const double* noiseVar, int M, int nBits,
           const creal_T* constellation, const int* S0, const int* S1, double* llr) {
    exactLlr<double>(inSignal, numElements, noiseVar, M, nBits, constellation, S0, S1, llr);
}

void llr_r(const creal32_T* inSignal, int numElements, const float* noiseVar, int M, int nBits,
           const creal32_T* constellation, const int* S0, const int* S1, float* llr) {
    exactLlr<float>(inSignal, numElements, noiseVar, M, nBits, constellation, S0, S1, llr);
}
