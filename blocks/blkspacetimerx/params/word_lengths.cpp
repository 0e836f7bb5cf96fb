#include "params/word_lengths.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/message_values.h"
#include "numformat/HardwareTypes.h"
#include "numformat/QuantizeKernel.h"
#include "ostbc/ostbc_errors.h"
#include "ostbc/ostbc_params.h"
#include "params/combiner_params.h"
#include "velshared/datatypes.h"
#include "velshared/predicates.h"
#include "velshared/wordlength.h"

namespace {

// (word, fraction) of a specified pair; the product-type pairs keep their
// partial product one bit shorter than the product output.
LengthPair specified(SysObjAdaptorSFun* block, int wordIndex, int fracIndex) {
    return LengthPair{readCombinerWordLength(block, wordIndex), readCombinerInt(block, fracIndex)};
}

// Integer bits of the exact product (word n, fraction fa + fb) that a fitted
// partial product P gives up: the dropped low bits of weight 1 and above.
std::int64_t integerBitsGivenUp(std::uint32_t n, std::int32_t productFrac, const LengthPair& P) {
    const std::int64_t dropped = static_cast<std::int64_t>(n) - P.wl;
    return dropped <= 0 ? 0 : std::min(dropped, dropped - std::max<std::int64_t>(productFrac, 0));
}

// Whether a port's fixed-point format holds the whole value v (1 or more).
bool holdsWholeValue(SysObjAdaptorSFun* block, int port, std::int64_t v) {
    const int wl = VELSimCommon::dspGetInputPortWordLength(block, port);
    const int fl = VELSimCommon::dspGetInputPortFracLength(block, port);
    const int intBits = wl - fl - (VELSimCommon::dspGetInputPortSignedStatus(block, port) == 1 ? 1 : 0);
    return fl >= 0 && intBits >= 0 && (intBits >= 62 || v < (std::int64_t{1} << intBits));
}

// A product of whole values as the fitted partial product P keeps it, with
// the block's rounding and overflow ("5 times 1 gives 4"): a received value
// of 5 with an estimate of 1, or for the energy an estimate of 1 with
// itself; "" where an input's format holds no such value.
std::string lostProductExample(SysObjAdaptorSFun* block, int portA, int portB, const LengthPair& P) {
    const std::int64_t a = portA == portB ? 1 : 5;
    const std::int64_t b = 1;
    if (!holdsWholeValue(block, portA, a) || !holdsWholeValue(block, portB, b) || P.wl > 64 || P.fl > 0 ||
        -P.fl > 61) {
        return "";
    }
    unsigned events = 0;
    const nf_i128 stored = nfQuantizeI128(a * b, 0, 1, static_cast<int>(P.wl), P.fl, getCombinerRoundingMode(block),
                                          getCombinerOverflowMode(block), &events);
    const nf_i128 kept = stored * (nf_i128{1} << -P.fl);
    if (kept > INT64_MAX || kept < INT64_MIN) return "";
    return std::to_string(a) + " times " + std::to_string(b) + " gives " +
           std::to_string(static_cast<std::int64_t>(kept));
}

// Full precision fitted to the production hardware's integer gives up the
// product's lowest bits, which are fraction bits while there are any. Where
// it gives up integer bits too, products of whole values come out wrong (an
// int32 received value of 5 with an estimate of 1 gives 0 when rounded
// toward -inf, sfix32_En15 with sfix32_En16 gives 4 or 6 as it rounds):
// refused, naming the mode parameter, the integer size and the bits, and a
// product the formats at hand hold, with the inputs and the formats beside
// them. False when refused.
bool fittedProductKeepsWholeValues(SysObjAdaptorSFun* block, int modeIndex, const char* modeName, int portA, int portB,
                                   std::uint32_t n, std::int32_t productFrac, const LengthPair& P) {
    const std::int64_t lost = integerBitsGivenUp(n, productFrac, P);
    if (lost <= 0) {
        return true;
    }
    const std::string inputs = portA == portB ? portTypeText(block, PortSide::input, portA) + " with itself"
                                              : portTypeText(block, PortSide::input, portA) + ", " +
                                                    portTypeText(block, PortSide::input, portB);
    VELSimCommon::dspError(
        block,
        comm::system::fullPrecProdLosesValues(VELSimCommon::dspParamField(modeIndex, modeName),
                                              static_cast<std::int64_t>(P.wl), lost,
                                              lostProductExample(block, portA, portB, P)),
        paramValueText(block, modeIndex) + ", " + inputs + ": a product of " + std::to_string(n) +
            " bits with fraction length " + std::to_string(productFrac) + " fitted to " + std::to_string(P.wl) +
            " bits with fraction length " + std::to_string(P.fl));
    return false;
}

LengthPair accumulated(SysObjAdaptorSFun* block, const LengthPair& term, int terms) {
    int wl = 0;
    int fl = 0;
    VELSimCommon::dspComputeAccumWordAndFracLength(block, static_cast<int>(term.wl), term.fl, wl, fl, terms - 1, true);
    return LengthPair{static_cast<std::uint32_t>(wl), fl};
}

}  // namespace

void computeComplexProductLengths(SysObjAdaptorSFun* block, std::uint32_t wlA, std::int32_t flA, std::uint32_t wlB,
                                  std::int32_t flB, std::uint32_t& pWl, std::int32_t& pFl, std::uint32_t& qWl,
                                  std::int32_t& qFl, bool checkHardware) {
    pFl = flA + flB;
    qFl = pFl;
    const std::uint32_t n = wlA + wlB;
    if (checkHardware && VELSimCommon::dspNeedToCheckHWImplementationSettings(block)) {
        fxpProdHardware hw;
        sysobj::bsGetProdHWDeviceInfo(block, &hw);
        if (hw.getHWDeviceType() != 0) {
            ostbc::raiseError<comm::system::unknownDeviceType>(block);
            return;
        }
        const HWIntegerWordLengths& sizes = hw.getHWIntegerWordlengths();
        const std::uint32_t h = sizes.intWordLength();
        if (h < n) {
            pWl = h;
            pFl -= static_cast<std::int32_t>(n - h);
            qWl = h;
            qFl = pFl;
        } else if (h == n) {
            pWl = n;
            qWl = h;
        } else {
            pWl = sizes.wordLengthFor(n, 0);
            qWl = sizes.wordLengthFor(n + 1, 0);
        }
        return;
    }
    if (n + 1 > 128) {
        ostbc::raiseError<comm::system::cmplxProdWordLenGT128>(block);
        return;
    }
    pWl = n;
    qWl = n + 1;
}

void computeCombinerFixptLengths(SysObjAdaptorSFun* block, CombinerFixptLengths& L) {
    L = CombinerFixptLengths{};
    const int terms = getNumReceiveAntennas(block) * getNumTransmitAntennas(block);
    const auto inWl = [&](int port) { return static_cast<std::uint32_t>(VELSimCommon::dspGetInputPortWordLength(block, port)); };
    const auto inFl = [&](int port) { return static_cast<std::int32_t>(VELSimCommon::dspGetInputPortFracLength(block, port)); };

    if (readCombinerInt(block, kParamProdOutMode) == 2) {
        L.Q = specified(block, kParamProdOutWordLength, kParamProdOutFracLength);
        L.P = LengthPair{L.Q.wl - 1, L.Q.fl};
    } else {
        computeComplexProductLengths(block, inWl(0), inFl(0), inWl(1), inFl(1), L.P.wl, L.P.fl, L.Q.wl, L.Q.fl, true);
        if (ostbc::errorPending(block) ||
            !fittedProductKeepsWholeValues(block, kParamProdOutMode, "Product output mode", 0, 1, inWl(0) + inWl(1),
                                           inFl(0) + inFl(1), L.P)) {
            return;
        }
    }

    switch (readCombinerInt(block, kParamAccumMode)) {
        case 2: L.A = L.Q; break;
        case 3: L.A = specified(block, kParamAccumWordLength, kParamAccumFracLength); break;
        default: L.A = accumulated(block, L.Q, terms); break;
    }

    switch (readCombinerInt(block, kParamEnergyProdMode)) {
        case 2:
            L.EP = L.P;
            L.EQ = L.Q;
            break;
        case 3:
            L.EQ = specified(block, kParamEnergyProdWordLength, kParamEnergyProdFracLength);
            L.EP = LengthPair{L.EQ.wl - 1, L.EQ.fl};
            break;
        default:
            computeComplexProductLengths(block, inWl(1), inFl(1), inWl(1), inFl(1), L.EP.wl, L.EP.fl, L.EQ.wl,
                                         L.EQ.fl, true);
            if (ostbc::errorPending(block) ||
                !fittedProductKeepsWholeValues(block, kParamEnergyProdMode, "Energy product output mode", 1, 1,
                                               2 * inWl(1), 2 * inFl(1), L.EP)) {
                return;
            }
            break;
    }

    switch (readCombinerInt(block, kParamEnergyAccumMode)) {
        case 2: L.EA = L.EQ; break;
        case 3: L.EA = L.A; break;
        case 4: L.EA = specified(block, kParamEnergyAccumWordLength, kParamEnergyAccumFracLength); break;
        default: L.EA = accumulated(block, L.EQ, terms); break;
    }

    L.D = readCombinerInt(block, kParamDivisionMode) == 2
              ? specified(block, kParamDivisionWordLength, kParamDivisionFracLength)
              : L.A;
}

bool getDivisionOutputLengths(SysObjAdaptorSFun* block, std::int32_t& wl, std::int32_t& fl) {
    LengthPair pair;
    if (readCombinerInt(block, kParamDivisionMode) == 2) {
        pair = specified(block, kParamDivisionWordLength, kParamDivisionFracLength);
    } else if (readCombinerInt(block, kParamAccumMode) == 3) {
        pair = specified(block, kParamAccumWordLength, kParamAccumFracLength);
    } else if (readCombinerInt(block, kParamAccumMode) == 2 && readCombinerInt(block, kParamProdOutMode) == 2) {
        pair = specified(block, kParamProdOutWordLength, kParamProdOutFracLength);
    } else {
        for (int port = 0; port < 2; ++port) {
            if (VELSimCommon::isInputDynamicallyTyped(block, port) || VELSimCommon::isInputFloat(block, port)) {
                return false;
            }
        }
        CombinerFixptLengths lengths;
        computeCombinerFixptLengths(block, lengths);
        if (ostbc::errorPending(block)) {
            return false;
        }
        pair = lengths.D;
    }
    wl = static_cast<std::int32_t>(pair.wl);
    fl = pair.fl;
    return true;
}
