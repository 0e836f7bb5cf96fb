// Word- and fraction-length rules.
#include <algorithm>
#include <climits>
#include <cmath>

#include "callbackbridge/bs.h"
#include "callbackbridge/host_services.h"
#include "messages/velshared_system.h"
#include "velshared/errors.h"
#include "velshared/wordlength.h"

namespace VELSimCommon {
namespace {

constexpr int kMaxWordLength = 128;
const char* kProductRule = "product output";
const char* kAccumRule = "accumulator";
const char* kAdderRule = "adder";

// Sums of lengths stay within int: dialog lengths are far below these limits.
int clampLength(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN / 4, INT_MAX / 4)); }

// A rule whose result is too long is refused, once: a rule that follows a
// refusal (a product of the refused sum's length, an accumulator computed
// through the adder rule) adds no record of its own.
void ruleResult(SysObjAdaptorSFun* block, const char* rule, int wl) {
    if (block && wl > kMaxWordLength && sysobj::bsGetErrorStatus(block) == nullptr)
        dspError(block, velshared::system::wordLengthRuleTooLong(rule, wl));
}

// Whether v, rounded to nearest at 2^-fl, fits wl bits.
bool fits(double v, int wl, bool isSigned, int fl) {
    const double r = std::round(std::ldexp(v, fl));
    if (isSigned) return r >= -std::ldexp(1.0, wl - 1) && r < std::ldexp(1.0, wl - 1);
    return r >= 0.0 && r < std::ldexp(1.0, wl);
}

// The last recorded message of the block, when it is a rule failure.
bool ruleErrorPending(SysObjAdaptorSFun* block) {
    const auto& log = sysobj::host::messages(block);
    return !log.empty() && log.back().severity == sysobj::host::Severity::error &&
           log.back().message.id == velshared::system::wordLengthRuleTooLong::kEntry.identifier;
}

}  // namespace

int dspComputeBestPrecFracLength(double v, int wl, int isSigned) {
    wl = std::clamp(wl, 1, kMaxWordLength);
    double m = std::fabs(v);
    if (m == 0.0 || !std::isfinite(m)) m = 1.0;
    if (!isSigned) v = m;
    else if (v == 0.0 || !std::isfinite(v)) v = 1.0;
    // Start above the answer (the exponent estimate is within one or two)
    // and step down to the first fraction length that fits.
    int fl = wl - std::ilogb(m) + 1;
    for (int guard = 0; guard < 8 && !fits(v, wl, isSigned != 0, fl); ++guard) --fl;
    while (!fits(v, wl, isSigned != 0, fl)) --fl;  // reached only for wl 1, a few steps more
    return fl;
}

double dspGetDoubleValueWithMaxAbsVal(const double* data, int n, bool isComplex) {
    if (!data || n <= 0) return 0.0;
    const long long count = isComplex ? 2LL * n : n;
    double best = 0.0;
    for (long long i = 0; i < count; ++i)
        if (std::fabs(data[i]) > std::fabs(best)) best = data[i];
    return best;
}

void dspComputeAdderWordAndFracLength(int aWL, int aFL, int bWL, int bFL, int& wl, int& fl) {
    const long long f = std::max(aFL, bFL);
    const long long intBits = std::max(static_cast<long long>(aWL) - aFL, static_cast<long long>(bWL) - bFL) + 1;
    fl = clampLength(f);
    wl = clampLength(f + intBits);
}

void dspComputeAdderWordAndFracLength(SysObjAdaptorSFun* block, int aWL, int aFL, int bWL, int bFL, int& wl,
                                      int& fl) {
    dspComputeAdderWordAndFracLength(aWL, aFL, bWL, bFL, wl, fl);
    ruleResult(block, kAdderRule, wl);
}

void dspComputeProdOutWordAndFracLength(int aWL, int aFL, int bWL, int bFL, int& wl, int& fl, bool, bool) {
    wl = clampLength(static_cast<long long>(aWL) + bWL);
    fl = clampLength(static_cast<long long>(aFL) + bFL);
}

void dspComputeProdOutWordAndFracLength(SysObjAdaptorSFun* block, int aWL, int aFL, int bWL, int bFL, int& wl,
                                        int& fl, bool a, bool b) {
    dspComputeProdOutWordAndFracLength(aWL, aFL, bWL, bFL, wl, fl, a, b);
    ruleResult(block, kProductRule, wl);
}

void dspComputeAccumWordAndFracLength(SysObjAdaptorSFun* block, int wl, int fl, int& outWl, int& outFl, int nAdds,
                                      bool) {
    int growth = 0;  // ceil(log2(nAdds + 1))
    while (nAdds > 0 && (1LL << growth) < static_cast<long long>(nAdds) + 1) ++growth;
    outFl = fl;
    outWl = clampLength(static_cast<long long>(wl) + growth);
    ruleResult(block, kAccumRule, outWl);
}

void dspComputeAccumInternalRuleAsTwoInputSignedSum(SysObjAdaptorSFun* block, int& outWl, int& outFl, int wl, int fl,
                                                    int intBits, int, int, int) {
    dspComputeAdderWordAndFracLength(wl, fl, intBits, 0, outWl, outFl);
    ruleResult(block, kAccumRule, outWl);
}

void dspSetProdOutInternalRuleErr(SysObjAdaptorSFun* block, ProductPrefix, int wl) {
    if (!ruleErrorPending(block)) dspError(block, velshared::system::wordLengthRuleTooLong(kProductRule, wl));
}

void dspSetAccumInternalRuleErr(SysObjAdaptorSFun* block, ProductPrefix, int wl) {
    if (!ruleErrorPending(block)) dspError(block, velshared::system::wordLengthRuleTooLong(kAccumRule, wl));
}

}  // namespace VELSimCommon
