/*
 * Derives the word and fraction lengths of the product and the sum from the input type, M, the
 * scale and the dialog modes, and turns them into data type ids. The product is settled first,
 * since the sum may inherit its lengths or grow from them. After an error the lengths come back
 * partly set, so a caller must look for a pending error before using them.
 */
#include "params/fixpt_word_lengths.h"

#include <algorithm>
#include <cmath>

#include "callbackbridge/bs.h"
#include "foundation/raise_error.h"
#include "messages/comm_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/error_status.h"
#include "params/pam_params.h"
#include "velshared/datatypes.h"
#include "velshared/errors.h"
#include "velshared/wordlength.h"

using namespace VELSimCommon;
namespace frag = dspshared::systemmessagefragment;

namespace {

constexpr int kMaxWordLength = 128;

// The product of the input and the scale (the input itself at unit scale).
bool computeProductLengths(SysObjAdaptorSFun* block, double scale, int inWL, int inFL, PamFixptWordLengths* out) {
    if (isUnitScale(scale)) {
        out->prodWL = inWL;
        out->prodFL = inFL;
        return true;
    }
    if (getPamIntParam(block, kParamProductMode) == 2) {
        out->prodWL = getPamIntParam(block, kParamProductWordLength);
        if (out->prodWL > kMaxWordLength) {
            raiseParamError<comm::system::prodOutWdLenGT128>(block, kParamProductWordLength,
                                                             frag::mapBlkFixedpointProductOutputWordLength());
            return false;
        }
        // The most negative value of the signed input type.
        const double v = -std::ldexp(1.0, inWL - 1 - inFL);
        // The fraction is as long as the scaled extreme allows. For an input of word length 16 and
        // fraction length 13, v is -4; with a scale of 1.5 the product type must reach -6.
        out->prodFL = dspComputeBestPrecFracLength(scale * v, out->prodWL, 1);
        return true;
    }
    const int t = getDenormFactorDataTypeId(block, scale);
    // A full-precision product adds both pairs of lengths: 16 and 14 times 16 and 15 gives 32 and
    // 29.
    out->prodWL = dspGetDataTypeWordLength(block, t) + inWL;
    out->prodFL = dspGetDataTypeFracLength(block, t) + inFL;
    if (out->prodWL < 2) {
        out->prodWL = 2;
    } else if (out->prodWL > kMaxWordLength) {
        // Cutting the fraction by the excess keeps the integer bits and gives up low-order ones:
        // 140 and 100 becomes 128 and 88, still 40 bits above the point.
        out->prodFL -= out->prodWL - kMaxWordLength;
        out->prodWL = kMaxWordLength;
    }
    return true;
}

}  // namespace

// Gives the smallest e, at least 1, for which 2^e is not below x: 3 and 4 give 2, 5 gives 3.
int integerBitsOf(double x) {
    if (x <= 2.0) {
        return 1;
    }
    int e = 0;
    const double f = std::frexp(x, &e);
    // A power of two has the fraction 0.5 and an exponent one too high for this count: 4 is 0.5 *
    // 2^3, so the result is 2.
    return f == 0.5 ? e - 1 : e;
}

// Sizes the sum of a value with lengths wl and fl and the signed constant M - 1, which has no
// fraction bits. For M = 8 the constant takes 3 bits plus a sign, 4 in all.
void computeSumByInternalRule(SysObjAdaptorSFun* block, int M, int wl, int fl, int* sumWL, int* sumFL) {
    const int b = integerBitsOf(static_cast<double>(M) - 1.0);
    dspComputeAccumInternalRuleAsTwoInputSignedSum(block, *sumWL, *sumFL, wl, fl, std::min(b + 1, kMaxWordLength), 0, 1,
                                                   1);
}

// Leaves room for a sign and for values up to 2(M - 1), the span of the offset levels. With M = 8
// and a 16-bit sum, 14 needs 4 bits, so the fraction is 16 - 4 - 1 = 11. A short word gives a
// negative length: 4 bits give -1.
int getSumFracLength(int sumWL, int M) {
    return sumWL - integerBitsOf(2.0 * (static_cast<double>(M) - 1.0)) - 1;
}

PamFixptWordLengths computePAMFixptWordLengths(SysObjAdaptorSFun* block) {
    PamFixptWordLengths out;
    const int inWL = dspGetInputPortWordLength(block, 0);
    const int inFL = dspGetInputPortFracLength(block, 0);
    const int M = getMParam(block);
    const double scale = getPAMScaleFactor(block);
    // The pending error is tested first, so no product lengths are derived from a scale that could
    // not be read.
    if (errorPending(block) || !computeProductLengths(block, scale, inWL, inFL, &out)) {
        return out;
    }
    const bool unit = isUnitScale(scale);
    switch (getPamIntParam(block, kParamSumMode)) {
        case 2:
            // Mode 2 gives the sum the product's lengths; at unit scale there is no product, so
            // the sum grows from the input instead.
            if (unit) {
                computeSumByInternalRule(block, M, inWL, inFL, &out.sumWL, &out.sumFL);
            } else {
                out.sumWL = out.prodWL;
                out.sumFL = out.prodFL;
            }
            break;
        case 3:
            out.sumWL = getPamIntParam(block, kParamSumWordLength);
            if (out.sumWL > kMaxWordLength) {
                raiseParamError<comm::system::sumWdLenGT128>(block, kParamSumWordLength,
                                                             frag::mapBlkFixedpointSumWordLength());
                return out;
            }
            out.sumFL = getSumFracLength(out.sumWL, M);
            break;
        default:
            if (unit) {
                computeSumByInternalRule(block, M, inWL, inFL, &out.sumWL, &out.sumFL);
            } else {
                computeSumByInternalRule(block, M, out.prodWL, out.prodFL, &out.sumWL, &out.sumFL);
            }
            break;
    }
    return out;
}

// The returned ids are dropped here. mdlORVCG requests the types again by their attributes, so the
// lengths and flags must match in both places.
void registerPAMFixptTypes(SysObjAdaptorSFun* block, const PamFixptWordLengths& lengths) {
    if (!isUnitScale(getPAMScaleFactor(block))) {
        dspGetFixPtDataTypeIDFromAttribs(block, 1, lengths.prodWL, lengths.prodFL, 2);
    }
    getPAMSumDataTypeId(block, lengths);
}

// Keeps the sum's attributes in one place, so registration and code generation ask for the same
// type.
int getPAMSumDataTypeId(SysObjAdaptorSFun* block, const PamFixptWordLengths& lengths) {
    return dspGetFixPtDataTypeIDFromAttribs(block, 1, lengths.sumWL, lengths.sumFL, 2);
}
