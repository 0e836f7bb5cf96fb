// CGOstbcComb: the five combining emitters. The terms come from the run-time
// kernels' own sums (runtime/combining_sums.h), played once for one receive
// antenna over a code block whose strides encode the time slot and the
// transmit antenna of each operand; the writer below turns each term into
// generated statements, moving the two input indices by constant steps.
#include "codegen/CGOstbcComb.h"
#include "ostbc_codegen/index_moves.h"
#include "runtime/combining_sums.h"

#include <string>
#include <vector>

namespace {

constexpr const char* kPath = "toolbox/comm/src/sfun/sblkspacetimerx";

// Strides of the decoding place: a received index is its time slot, a
// channel index its transmit antenna times kAntennaUnit.
constexpr std::ptrdiff_t kAntennaUnit = 16;
const CombPlace kDecodingPlace{0, 0, 0, 1, kAntennaUnit, kAntennaUnit * kAntennaUnit};

}  // namespace

// Emits the statements of one code block for receive antenna "k".
class CombinerTermWriter {
public:
    using IdxRef = SIGEMIT::CoreCtx::IdxRef;
    using NumRef = SIGEMIT::CoreCtx::NumRef;
    using ExprH = SIGEMIT::CoreCtx::ExprH;

    CombinerTermWriter(CGOstbcComb& g, const CGOstbcComb::Layout& layout, int K)
        : g_(g),
          L_(layout),
          out_(g.toStaticSingletonMatrix(g.getOutputNumRef(0), 1)),
          rx_(g.toStaticSingletonMatrix(g.getInputNumRef(0), 1)),
          ch_(g.toStaticSingletonMatrix(g.getInputNumRef(1), 1)),
          i_(g.localIdxVar(g.sint32T(), "i")),
          j_(g.localIdxVar(g.sint32T(), "j")),
          k_(g.localIdxVar(g.sint32T(), "k")),
          inRxIdx_(g.localIdxVar(g.sint32T(), "inRxIdx")),
          inChEstIdx_(g.localIdxVar(g.sint32T(), "inChEstIdx")),
          outIdx_(g.localIdxVar(g.sint32T(), "outIdx")),
          mult_(g.localNumVar(g.productType, "divtyMult")),
          acc_(accumulators(g, K)),
          egyMult_(g.localNumVar(g.energyProductType, "chEgyMult")),
          egyAcc_(g.localNumVar(g.energyAccumulatorType, "chEgyAcc")) {}

    // The stream and code-block loops, opened by the emitter.
    void openBlockLoops() {
        const double T = g_.slotsPerBlock;
        g_.beginCFor(j_ = 0, j_ < L_.dim0, ++j_, kPath, 3200);
        g_.beginCFor(i_ = 0, i_ < L_.dim1 / g_.constE(T), ++i_, kPath, 3201);
    }
    void closeBlockLoops() {
        g_.endCFor(kPath, 3290);
        g_.endCFor(kPath, 3291);
    }

    void begin(const CombPlace&, int K) {
        g_.append(mult_ = 0.0, kPath, 3203);
        for (int s = 0; s < K; ++s) g_.append(acc_[static_cast<std::size_t>(s)] = 0.0, kPath, 3204 + s);
        g_.append(egyMult_ = 0.0, kPath, 3207);
        g_.append(egyAcc_ = 0.0, kPath, 3208);
        g_.beginCFor(k_ = 0, k_ < g_.constE(static_cast<double>(g_.numRx)), ++k_, kPath, 3210);
        const double T = g_.slotsPerBlock;
        g_.append(inChEstIdx_ = (j_ + (g_.constE(T) * i_) * L_.dim0) + k_ * L_.dim012Len, kPath, 3212);
        g_.append(inRxIdx_ = (j_ + (g_.constE(T) * i_) * L_.dim0) + k_ * L_.dim01Len, kPath, 3213);
        first_ = true;
        line_ = 3220;
    }

    void add(int symbol, std::ptrdiff_t hIdx, std::ptrdiff_t yIdx, bool conjH, bool negate) {
        const int antenna = static_cast<int>(hIdx / kAntennaUnit);
        const int slot = static_cast<int>(yIdx);
        if (!first_) {
            ostbc_codegen::moveIndex(g_, inChEstIdx_, antenna - antenna_, L_.dim01Len, 0, L_.dim01Len, kPath, line_);
            ostbc_codegen::moveIndex(g_, inRxIdx_, slot - slot_, L_.dim0, 0, L_.dim0, kPath, line_ + 1);
        }
        first_ = false;
        antenna_ = antenna;
        slot_ = slot;
        const NumRef h = ch_[inChEstIdx_];
        const NumRef y = rx_[inRxIdx_];
        const auto product = conjH ? g_.multiply(conjugate(h), y, g_.productPartType, g_.productType)
                                   : g_.multiply(h, conjugate(y), g_.productPartType, g_.productType);
        g_.append(mult_ = product, kPath, line_ + 2);
        const NumRef acc = acc_[static_cast<std::size_t>(symbol)];
        g_.append(acc = negate ? acc - mult_ : acc + mult_, kPath, line_ + 3);
        line_ += 4;
    }

    void energy(std::ptrdiff_t) {
        const NumRef h = ch_[inChEstIdx_];
        g_.append(egyMult_ = g_.multiply(conjugate(h), h, g_.energyProductPartType, g_.energyProductType),
                  kPath, line_);
        g_.append(egyAcc_ = egyAcc_ + egyMult_, kPath, line_ + 1);
        line_ += 2;
    }

    void finish(const CombPlace&, int K) {
        g_.endCFor(kPath, 3280);
        const CG::Type* outType = CG::TypeTools::scalarBase(out_.getValType());
        // Divided by the whole (complex) energy, as the simulation divides:
        // in fixed point a rounded energy's imaginary residue counts and a
        // zero energy gives 0 + 0i; in floating point the same steps give
        // the same bits, NaN for a zero energy or one with a NaN part and
        // for symbol sums with an infinite part.
        const ExprH divisor = egyAcc_;
        g_.append(outIdx_ = j_ + (g_.constE(static_cast<double>(K)) * i_) * L_.dim0, kPath, 3282);
        g_.append(out_[outIdx_] = g_.division(acc_[0], divisor, outType), kPath, 3283);
        for (int s = 1; s < K; ++s) {
            g_.append(outIdx_ = outIdx_ + L_.dim0, kPath, 3284 + 2 * s);
            g_.append(out_[outIdx_] = g_.division(acc_[static_cast<std::size_t>(s)], divisor, outType), kPath, 3285 + 2 * s);
        }
    }

private:
    // The conjugate in the sample's own type, as the simulation forms it:
    // the negated most negative imaginary part wraps or saturates there.
    ExprH conjugate(const NumRef& v) const { return g_.cast(g_.complexConjugate(v), v.getValType()); }

    static std::vector<NumRef> accumulators(CGOstbcComb& g, int K) {
        std::vector<NumRef> a;
        for (int s = 0; s < K; ++s) a.push_back(g.localNumVar(g.accumulatorType, "divtyAcc" + std::to_string(s)));
        return a;
    }

    CGOstbcComb& g_;
    CGOstbcComb::Layout L_;
    NumRef out_, rx_, ch_;
    IdxRef i_, j_, k_, inRxIdx_, inChEstIdx_, outIdx_;
    NumRef mult_;
    std::vector<NumRef> acc_;
    NumRef egyMult_, egyAcc_;
    bool first_ = true;
    int antenna_ = 0;
    int slot_ = 0;
    int line_ = 3220;
};

template <class Code>
void CGOstbcComb::emitCombining(int K, Code code, const Layout& layout) {
    CombinerTermWriter writer(*this, layout, K);
    writer.openBlockLoops();
    code(writer, kDecodingPlace, 1);
    writer.closeBlockLoops();
}

void CGOstbcComb::generateCombining2Tx(IdxRef dim0, IdxRef dim1, IdxRef dim01Len, IdxRef dim012Len) {
    emitCombining(2, ostbc_sums::twoAntennas<CombinerTermWriter>, Layout{dim0, dim1, dim01Len, dim012Len});
}

void CGOstbcComb::generateCombining3TxRate3of4(IdxRef dim0, IdxRef dim1, IdxRef dim01Len, IdxRef dim012Len) {
    emitCombining(3, ostbc_sums::threeAntennasRate3of4<CombinerTermWriter>, Layout{dim0, dim1, dim01Len, dim012Len});
}

void CGOstbcComb::generateCombining3TxRate1of2(IdxRef dim0, IdxRef dim1, IdxRef dim01Len, IdxRef dim012Len) {
    emitCombining(2, ostbc_sums::threeAntennasRate1of2<CombinerTermWriter>, Layout{dim0, dim1, dim01Len, dim012Len});
}

void CGOstbcComb::generateCombining4TxRate3of4(IdxRef dim0, IdxRef dim1, IdxRef dim01Len, IdxRef dim012Len) {
    emitCombining(3, ostbc_sums::fourAntennasRate3of4<CombinerTermWriter>, Layout{dim0, dim1, dim01Len, dim012Len});
}

void CGOstbcComb::generateCombining4TxRate1of2(IdxRef dim0, IdxRef dim1, IdxRef dim01Len, IdxRef dim012Len) {
    emitCombining(2, ostbc_sums::fourAntennasRate1of2<CombinerTermWriter>, Layout{dim0, dim1, dim01Len, dim012Len});
}
