// Code generator of the Berlekamp decoder: one output function that decodes
// every codeword of a frame. The field routines and the decoding steps are
// member routines that append their statements in place, between a "start
// of" and an "end of" comment; a routine with a result declares a local and
// hands back a value that reads it.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

class CGBerlekamp : public SIGEMIT::CoreCtx {
public:
    CGBerlekamp(void* context, int32_t N, int32_t K, int32_t m, int32_t t, int32_t b, int32_t S, int32_t P,
                bool hasErasureInput, bool hasErrorCountOutput, int32_t inputWidth, int32_t numCodewords, bool isBCH);
    ~CGBerlekamp() override = default;

    void setImplementedFcns() override;
    void generateOutputFcn() override;

protected:
    // Field arithmetic and the root search.
    IdxVal gf_mul(IdxVal a, IdxVal b);
    IdxVal gf_div(IdxVal x, IdxVal b);
    IdxVal gf_pow(IdxVal x, IdxVal y);
    void gf_deconv(IdxRef A, IdxVal d0, IdxVal d1, IdxRef Q, IdxVal len);
    void gf_conv(IdxRef retValue, IdxRef A, IdxRef B, IdxVal lenA, IdxVal lenB);
    IdxVal gf_roots(IdxRef roots, IdxRef X, IdxRef d, IdxRef tmp, IdxRef tmpQuotient, IdxVal width);

    // Decoding steps.
    void assignInputs(IdxRef numErasePunc, IdxVal currWordIdx);
    void calculateGammaZ();
    void calculatePsiZ(IdxRef L, IdxVal numErasePunc);
    // isBinary (BCH only, else null) is left 0 when a magnitude is not 0 or
    // 1; "CCode" is then not corrected.
    void correctErrors(IdxVal cnumerr, const IdxRef* isBinary);
    void assignOutputs(IdxVal currWordIdx, IdxVal cnumerr);

    IdxVal int32Const(int64_t v) const { return idxConst(v, sint32T()); }
    // A work vector or run-time parameter, ready to be indexed.
    IdxRef dwork(int index) { return IdxRef(toStaticSingletonMatrix(getDWorkIdxRef(index), 1)); }
    IdxRef param(int index) { return IdxRef(toStaticSingletonMatrix(getParamIdxRef(index), 1)); }

    int32_t codewordLength;             // N
    int32_t messageLength;              // K
    int32_t symbolBits;                 // m
    int32_t errorCorrectingCapability;  // t
    int32_t powerOfAlpha;               // b
    int32_t shortenedLength;            // S
    int32_t numPunctures;               // P
    bool hasErasureInput;
    bool hasErrorCountOutput;
    int32_t inputWidth;
    int32_t numCodewords;
    int32_t parityLength;    // N - K
    int32_t fullLength;      // N + S
    int32_t syndromeLength;  // 2t
    int32_t locatorLength;   // 2t + 1
    int32_t fieldSize;       // 2^m
    int32_t fieldOrder;      // 2^m - 1
    bool isBCH;

private:
    // The driver's per-codeword test that the tables can decode the word:
    // every received symbol in the code's alphabet and at most 2t erased and
    // punctured symbols. Opens a branch whose else part decodes.
    void beginDecodableBranch(const IdxRef& isDecodable, const IdxVal& numErasePunc, const IdxVal& currWordIdx,
                              const IdxRef& i, const IdxRef& cnumerr);
    // Appends cnumerr = -1 and the outputs of a decoding failure.
    void assignFailure(const IdxRef& cnumerr, const IdxVal& currWordIdx, int line);
    // The symbol step of assignInputs at codeword position p.
    void assignSymbol(const IdxRef& p, const IdxRef& inIdx, const IdxRef& numErasePunc);
};
