// The five orthogonal space-time block codes, each written out entry by
// entry over an entry writer that decides how a sample is copied,
// conjugated or negated: by sign-bit moves in floating point, by
// VELDSPFixpt::Fixpt operations in fixed point. Rows of a table are time
// slots, columns antennas; s1, s2, s3 the block's symbols.
#pragma once

#include <cstddef>
#include <cstdint>

// Where one code block of one row lies: input symbol k at in + k*slotStep,
// output (slot t, antenna a) at out + t*slotStep + a*antStep (symbols and
// slots of a row both lie outDim0 apart).
struct CodeBlockPlace {
    std::ptrdiff_t in;
    std::ptrdiff_t out;
    std::ptrdiff_t slotStep;
    std::ptrdiff_t antStep;

    std::ptrdiff_t sym(int k) const { return in + k * slotStep; }
    std::ptrdiff_t at(int t, int a) const { return out + t * slotStep + a * antStep; }
};

// Runs body(place) for every complete code block of K symbols and T slots
// of every row; slots past the last complete block are left alone.
template <class Body>
void forEachCodeBlock(std::int32_t outDim0, std::int32_t outDim1, std::int32_t outDim01Len, int K, int T,
                      Body&& body) {
    const std::ptrdiff_t rows = outDim0;
    const std::ptrdiff_t blocks = outDim1 / T;
    for (std::ptrdiff_t r = 0; r < rows; ++r) {
        for (std::ptrdiff_t j = 0; j < blocks; ++j) {
            body(CodeBlockPlace{r + K * j * rows, r + T * j * rows, rows, outDim01Len});
        }
    }
}

// Writer W: copy(o, i), conj(o, i), negConj(o, i), neg(o, i), zero(o).
namespace ostbc_codes {

// | s1        s2       |
// | -conj(s2) conj(s1) |
template <class W>
void twoAntennas(W& w, const CodeBlockPlace& p) {
    w.copy(p.at(0, 0), p.sym(0));
    w.copy(p.at(0, 1), p.sym(1));
    w.negConj(p.at(1, 0), p.sym(1));
    w.conj(p.at(1, 1), p.sym(0));
}

// | s1        s2       s3        |
// | -conj(s2) conj(s1) 0         |
// | conj(s3)  0        -conj(s1) |
// | 0         conj(s3) -conj(s2) |
template <class W>
void threeAntennasRate3of4(W& w, const CodeBlockPlace& p) {
    w.copy(p.at(0, 0), p.sym(0));
    w.copy(p.at(0, 1), p.sym(1));
    w.copy(p.at(0, 2), p.sym(2));
    w.negConj(p.at(1, 0), p.sym(1));
    w.conj(p.at(1, 1), p.sym(0));
    w.zero(p.at(1, 2));
    w.conj(p.at(2, 0), p.sym(2));
    w.zero(p.at(2, 1));
    w.negConj(p.at(2, 2), p.sym(0));
    w.zero(p.at(3, 0));
    w.conj(p.at(3, 1), p.sym(2));
    w.negConj(p.at(3, 2), p.sym(1));
}

// | s1        s2       0         |
// | -conj(s2) conj(s1) 0         |
// | 0         0        s1        |
// | 0         0        -conj(s2) |
template <class W>
void threeAntennasRate1of2(W& w, const CodeBlockPlace& p) {
    w.copy(p.at(0, 0), p.sym(0));
    w.copy(p.at(0, 1), p.sym(1));
    w.zero(p.at(0, 2));
    w.negConj(p.at(1, 0), p.sym(1));
    w.conj(p.at(1, 1), p.sym(0));
    w.zero(p.at(1, 2));
    w.zero(p.at(2, 0));
    w.zero(p.at(2, 1));
    w.copy(p.at(2, 2), p.sym(0));
    w.zero(p.at(3, 0));
    w.zero(p.at(3, 1));
    w.negConj(p.at(3, 2), p.sym(1));
}

// | s1        s2       s3        0   |
// | -conj(s2) conj(s1) 0         s3  |
// | conj(s3)  0        -conj(s1) s2  |
// | 0         conj(s3) -conj(s2) -s1 |
template <class W>
void fourAntennasRate3of4(W& w, const CodeBlockPlace& p) {
    w.copy(p.at(0, 0), p.sym(0));
    w.copy(p.at(0, 1), p.sym(1));
    w.copy(p.at(0, 2), p.sym(2));
    w.zero(p.at(0, 3));
    w.negConj(p.at(1, 0), p.sym(1));
    w.conj(p.at(1, 1), p.sym(0));
    w.zero(p.at(1, 2));
    w.copy(p.at(1, 3), p.sym(2));
    w.conj(p.at(2, 0), p.sym(2));
    w.zero(p.at(2, 1));
    w.negConj(p.at(2, 2), p.sym(0));
    w.copy(p.at(2, 3), p.sym(1));
    w.zero(p.at(3, 0));
    w.conj(p.at(3, 1), p.sym(2));
    w.negConj(p.at(3, 2), p.sym(1));
    w.neg(p.at(3, 3), p.sym(0));
}

// | s1        s2       0         0        |
// | -conj(s2) conj(s1) 0         0        |
// | 0         0        s1        s2       |
// | 0         0        -conj(s2) conj(s1) |
template <class W>
void fourAntennasRate1of2(W& w, const CodeBlockPlace& p) {
    w.copy(p.at(0, 0), p.sym(0));
    w.copy(p.at(0, 1), p.sym(1));
    w.zero(p.at(0, 2));
    w.zero(p.at(0, 3));
    w.negConj(p.at(1, 0), p.sym(1));
    w.conj(p.at(1, 1), p.sym(0));
    w.zero(p.at(1, 2));
    w.zero(p.at(1, 3));
    w.zero(p.at(2, 0));
    w.zero(p.at(2, 1));
    w.copy(p.at(2, 2), p.sym(0));
    w.copy(p.at(2, 3), p.sym(1));
    w.zero(p.at(3, 0));
    w.zero(p.at(3, 1));
    w.negConj(p.at(3, 2), p.sym(1));
    w.conj(p.at(3, 3), p.sym(0));
}

}  // namespace ostbc_codes
