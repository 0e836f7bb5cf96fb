#include "runtime/kasami_build.h"

#include <array>
#include <cstdint>

#include "callbackbridge/bs.h"
#include "libyx/yx.h"
#include "params/ks_params.h"
#include "velshared/velshared.h"

namespace kasami {

namespace {

// A register state: bit j is cell j (at most 20 cells).
using State = std::uint32_t;

// A linear map of register states over GF(2), by the images of the cells.
struct Gf2Map {
    int n = 0;
    std::array<State, 32> column{};

    State apply(State x) const {
        State y = 0;
        for (int j = 0; j < n; ++j) {
            if ((x >> j) & 1u) y ^= column[static_cast<std::size_t>(j)];
        }
        return y;
    }
    Gf2Map after(const Gf2Map& first) const {  // this map applied after `first`
        Gf2Map m;
        m.n = n;
        for (int j = 0; j < n; ++j) m.column[static_cast<std::size_t>(j)] = apply(first.column[static_cast<std::size_t>(j)]);
        return m;
    }
};

// One register step: cell j moves to j + 1, and cell j feeds cell 0 when
// polynomial element j + 1 is set.
Gf2Map stepMap(const std::uint8_t* polynomial, int n) {
    Gf2Map m;
    m.n = n;
    for (int j = 0; j < n; ++j) {
        State image = j + 1 < n ? State{1} << (j + 1) : 0;
        if (polynomial[j + 1] & 1u) image ^= 1u;
        m.column[static_cast<std::size_t>(j)] = image;
    }
    return m;
}

Gf2Map power(const Gf2Map& step, std::uint64_t e) {
    Gf2Map result;
    result.n = step.n;
    for (int j = 0; j < step.n; ++j) result.column[static_cast<std::size_t>(j)] = State{1} << j;
    Gf2Map square = step;
    for (; e != 0; e >>= 1) {
        if (e & 1u) result = square.after(result);
        if (e > 1) square = square.after(square);
    }
    return result;
}

std::uint8_t lastCell(State x, int n) { return static_cast<std::uint8_t>((x >> (n - 1)) & 1u); }

// u(j * step) for j < length, rotated by R (below length) in the same pass:
// it lands at (j - R) mod length, so that seq[j] = u((j + R) step) with
// j + R mod length.
void fillDecimated(std::uint8_t* seq, std::uint32_t length, const Gf2Map& stepPower, State start, int n,
                   std::uint32_t rotation) {
    const std::uint64_t back = length - rotation;
    State x = start;
    for (std::uint32_t j = 0; j < length; ++j) {
        seq[(j + back) % length] = lastCell(x, n);
        x = stepPower.apply(x);
    }
}

}  // namespace

void buildKasamiSequences(SysObjAdaptorSFun* block) {
    const int n = getRegisterLength(block);
    const KasamiSizes sizes = kasamiSizes(n);
    const auto* polynomial = static_cast<const std::uint8_t*>(VELSimCommon::GetRTPDataPtr(block, kRtpPolynomial));
    const auto* iniState = static_cast<const std::uint8_t*>(VELSimCommon::GetRTPDataPtr(block, kRtpIniState));
    const bool perCell = static_cast<std::uint8_t>(VELSimCommon::GetRTPNumElements(block, kRtpIniState)) == n;
    State start = 0;
    for (int j = 0; j < n; ++j) start |= State{(perCell ? iniState[j] : iniState[0]) & 1u} << j;

    const Gf2Map step = stepMap(polynomial, n);
    const double s = paramValue(block, kParamShift);
    const State shifted = power(step, static_cast<std::uint64_t>(s)).apply(start);
    auto* reg = static_cast<std::uint8_t*>(sysobj::bsGetDWork(block, kShiftReg));
    auto* copy = static_cast<std::uint8_t*>(sysobj::bsGetDWork(block, kShiftRegCopy));
    for (int j = 0; j < n; ++j) copy[j] = reg[j] = static_cast<std::uint8_t>((shifted >> j) & 1u);

    const yxArray_tag* index = sysobj::bsGetSFcnParam(block, kParamIndex);
    const double k = yxGetRealElementAsDouble(index, 0);
    const double m = yxGetRealElementAsDouble(index, 1);
    fillDecimated(static_cast<std::uint8_t*>(sysobj::bsGetDWork(block, kVSeq)), sizes.N, power(step, sizes.Dv), start,
                  n, rotationCount(s, k, sizes.N));
    fillDecimated(static_cast<std::uint8_t*>(sysobj::bsGetDWork(block, kWSeq)), sizes.W, power(step, sizes.Dw), start,
                  n, rotationCount(s, m, sizes.W));
}

void reloadKasami(SysObjAdaptorSFun* block) {
    const int n = getRegisterLength(block);
    const auto* copy = static_cast<const std::uint8_t*>(sysobj::bsGetDWork(block, kShiftRegCopy));
    auto* reg = static_cast<std::uint8_t*>(sysobj::bsGetDWork(block, kShiftReg));
    for (int j = 0; j < n; ++j) reg[j] = copy[j];
    *static_cast<std::uint32_t*>(sysobj::bsGetDWork(block, kVSeqIdx)) = 0;
    *static_cast<std::uint32_t*>(sysobj::bsGetDWork(block, kWSeqIdx)) = 0;
}

}  // namespace kasami
