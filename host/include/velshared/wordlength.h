// Word- and fraction-length rules of fixed-point arithmetic. A rule whose
// result exceeds 128 bits records velshared::system::wordLengthRuleTooLong
// on the block (when one is given); callers test bsGetErrorStatus.
#pragma once

#include "callbackbridge/types.h"
#include "velshared/params.h"

namespace VELSimCommon {

// The largest fl such that v rounded to a multiple of 2^-fl is representable
// with wl bits (signed: [-2^(wl-1), 2^(wl-1)-1]; unsigned: [0, 2^wl-1]) in
// units of 2^-fl. v = 0 or non-finite counts as |v| = 1; for unsigned types
// the magnitude of v is used.
int dspComputeBestPrecFracLength(double v, int wl, int isSigned);
// The element (a component for complex data) of largest magnitude, with its
// sign; the first wins ties; 0 for n <= 0.
double dspGetDoubleValueWithMaxAbsVal(const double* data, int n, bool isComplex);

// fl = max(aFL, bFL); wl = fl + max(aWL - aFL, bWL - bFL) + 1.
void dspComputeAdderWordAndFracLength(int aWL, int aFL, int bWL, int bFL, int& wl, int& fl);
void dspComputeAdderWordAndFracLength(SysObjAdaptorSFun* block, int aWL, int aFL, int bWL, int bFL, int& wl,
                                      int& fl);
// wl = aWL + bWL, fl = aFL + bFL.
void dspComputeProdOutWordAndFracLength(int aWL, int aFL, int bWL, int bFL, int& wl, int& fl, bool, bool);
void dspComputeProdOutWordAndFracLength(SysObjAdaptorSFun* block, int aWL, int aFL, int bWL, int bFL, int& wl,
                                        int& fl, bool, bool);
// outFl = fl; outWl = wl + ceil(log2(nAdds + 1)).
void dspComputeAccumWordAndFracLength(SysObjAdaptorSFun* block, int wl, int fl, int& outWl, int& outFl, int nAdds,
                                      bool);
// The adder rule of (wl, fl) and a signed integer of intBits bits.
void dspComputeAccumInternalRuleAsTwoInputSignedSum(SysObjAdaptorSFun* block, int& outWl, int& outFl, int wl, int fl,
                                                    int intBits, int, int rnd, int ovf);
// Reports the product-output (accumulator) rule failure for wl, unless the
// rule has already recorded it.
void dspSetProdOutInternalRuleErr(SysObjAdaptorSFun* block, ProductPrefix prefix, int wl);
void dspSetAccumInternalRuleErr(SysObjAdaptorSFun* block, ProductPrefix prefix, int wl);

}  // namespace VELSimCommon
