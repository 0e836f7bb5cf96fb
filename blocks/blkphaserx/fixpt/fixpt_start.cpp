/*
 * Starts a fixed-point hard decision: it reads the port formats and dialog settings, builds the
 * fixed-point values the chosen M needs, and hands them to a newly allocated BPSK, QPSK or 8-PSK
 * object that becomes the block's user data. Values holds what has been made along the way, so a
 * return before the final release loop frees it. Dialog reads are followed by a pending-error
 * check that ends the start with no user data set. The phase offset decides which cosine and sine
 * views are made, and the output container picks the object's element type.
 */
#include "fixpt/fixpt_start.h"

#include <cstdint>
#include <memory>
#include <new>

#include "callbackbridge/bs.h"
#include "fixpt/fixpt_classes.h"
#include "foundation/data_attributes.h"
#include "foundation/owned_fixpt.h"
#include "kernels/psk_hard_kernels.h"
#include "messages/comm_system.h"
#include "messages/dspshared_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/dialog_accessors.h"
#include "modulation/error_status.h"
#include "modulation/host_trig.h"
#include "modulation/type_rules.h"
#include "params/psk_params.h"
#include "params/rtp_layout.h"
#include "velnumeric/FixptFactory.h"
#include "velshared/datatypes.h"
#include "velshared/errors.h"
#include "velshared/rtp.h"

using namespace sysobj;
using VELDSPFixpt::DSPDataAttributesFields;
using VELDSPFixpt::DSPDataAttributesHandle;
using VELDSPFixpt::FixptFactory;

namespace {

using Owned = OwnedFixpt;

// The values of one branch, owned until the object takes them.
struct Values {
    // Suffix 1 belongs to the first derotated frame, suffix 2 to the second one, which only 8-PSK
    // has. Members a branch does not fill stay empty, and the object then receives null for them.
    Owned input, cos1, sin1, productTemp, re1, im1, cos2, sin2, re2, im2;
};

// A signed real format of the given lengths, its products and accumulations
// of the same size, saturating, rounding to nearest.
DSPDataAttributesHandle signedAttributes(SysObjAdaptorSFun* block, int wordLength, int fracLength, const char* label) {
    DSPDataAttributesFields f;
    f.wordLength = static_cast<std::uint32_t>(wordLength);
    f.fracLength = fracLength;
    // Products and sums keep the value's own lengths, so a 16-bit value gives a 16-bit product
    // rather than a 32-bit one and the format never grows through the steps of derotate.
    f.prodWordLength = f.wordLength;
    f.prodFracLength = fracLength;
    f.accumWordLength = f.wordLength;
    f.accumFracLength = fracLength;
    f.block = block;
    f.overflow = FXP_OVERFLOW_SATURATE;
    f.rounding = FXP_ROUND_NEAREST;
    f.isComplex = false;
    f.isSigned = true;
    f.label = label;
    f.prodLabel = "Product output";
    f.accumLabel = "Accumulator";
    f.override = VELSimCommon::DT_OVERRIDE_OFF;
    return DSPDataAttributesHandle(f);
}

// A writable one-element view over the run-time parameter of role.
bool phaseView(SysObjAdaptorSFun* block, Owned& owner, const DSPDataAttributesHandle& sinCos, PskRtpRole role) {
    // A false result makes the caller return at once, before any object exists.
    return takeMadeValue(block, owner, FixptFactory::createFixpt(sinCos, VELSimCommon::GetRTPDataPtr(block, pskRtpIndex(block, role)), 1));
}

bool scratch(SysObjAdaptorSFun* block, Owned& owner, const DSPDataAttributesHandle& derotated) {
    // derotate touches element 0 only, so one element serves every sample of the frame.
    return takeMadeValue(block, owner, FixptFactory::createFixpt(derotated, 1, 0));
}

// Builds Cls<T> for the container's T; null for a container outside the table.
template <template <class> class Cls, class... A>
MPSKDemodBaseClass* create(SysObjAdaptorSFun* block, int container, A... args) {
    // Containers 3 and 8 share uint8_t. The nothrow form turns a failed allocation into null,
    // which the caller reports as a block error instead of letting an exception escape.
    switch (container) {
        case 2: return new (std::nothrow) Cls<std::int8_t>(args..., block);
        case 3:
        case 8: return new (std::nothrow) Cls<std::uint8_t>(args..., block);
        case 4: return new (std::nothrow) Cls<std::int16_t>(args..., block);
        case 5: return new (std::nothrow) Cls<std::uint16_t>(args..., block);
        case 6: return new (std::nothrow) Cls<std::int32_t>(args..., block);
        case 7: return new (std::nothrow) Cls<std::uint32_t>(args..., block);
        default: return nullptr;
    }
}

// Must accept exactly the ids that create has a case for. Callers test it first, so a null from
// create can then only mean that memory ran out.
bool isKnownContainer(int container) { return container >= 2 && container <= 8; }

}  // namespace

void startFixptHardDecision(SysObjAdaptorSFun* block) {
    void* outputSignal = bsGetOutputPortSignal(block, 0);
    const int container = getOutputContainerTypeId(block, 0);
    if (errorPending(block)) return;
    const int numSymbols = bsGetInputPortWidth(block, 0);
    const int wordLength = VELSimCommon::dspGetInputPortWordLength(block, 0);
    const int fracLength = VELSimCommon::dspGetInputPortFracLength(block, 0);
    int port = 0;
    const DSPDataAttributesHandle inputAttributes = makeInputPortDataAttributes(
        block, port, "Inport", wordLength, fracLength, wordLength, fracLength, "Dummy string product output",
        "Dummy string accumulator", FXP_OVERFLOW_SATURATE, FXP_ROUND_NEAREST);
    Values v;
    if (!takeMadeValue(block, v.input, FixptFactory::createFixpt(inputAttributes, bsGetInputPortSignal(block, 0), numSymbols))) {
        return;
    }
    // Mode 1 ties the cosine and sine word length to the input's; only other modes read the
    // separate word length setting.
    const int sinCosWordLength = getSinCosDtModeParam(block) == 1 ? wordLength : getSinCosWordLengthParam(block);
    if (errorPending(block)) return;
    // All bits but the sign are fraction bits, so the range runs from -1 to just below 1: with 16
    // bits the largest value is 32767/32768.
    const DSPDataAttributesHandle sinCos = signedAttributes(block, sinCosWordLength, sinCosWordLength - 1, "SinCos");
    const DSPDataAttributesHandle derotated = signedAttributes(block, wordLength, fracLength, "Derotated input");

    const int outputForm = getOutputTypeParam(block);
    if (errorPending(block)) return;
    const int mappingKind = getMappingParam(block);
    if (errorPending(block)) return;
    // Only user mapping (3) reads a table. symbolValue computes the binary and Gray values from
    // the index itself, so null is enough for them.
    const auto* mappingTable = static_cast<const std::int32_t*>(
        mappingKind == 3 ? VELSimCommon::GetRTPDataPtr(block, pskRtpIndex(block, PskRtpRole::mapping)) : nullptr);
    const double phi = getPhaseOffsetParam(block);
    if (errorPending(block)) return;
    const int M = getMParam(block);
    if (errorPending(block)) return;

    MPSKDemodBaseClass* object = nullptr;
    if (M == 2 || M == 4) {
        const bool derotating = needsInitPhase(block);
        // 4 stands for a sample that must be derotated; 0 to 3 name the offsets that are handled
        // without a multiplication.
        int phaseCase = 4;
        if (derotating) {
            if (!phaseView(block, v.cos1, sinCos, PskRtpRole::cosInitPhase) ||
                !phaseView(block, v.sin1, sinCos, PskRtpRole::sinInitPhase) || !scratch(block, v.re1, derotated) ||
                !scratch(block, v.im1, derotated) || !scratch(block, v.productTemp, derotated)) {
                return;
            }
        } else if (M == 2) {
            // The comparisons with 1 and -1 are exact and so depend on the snapped values. An
            // offset of pi/2 gives s = 1 and case 1; pi gives s = 0 and c = -1, which falls
            // through to case 2.
            double c = 0.0;
            double s = 0.0;
            getSnappedCosSin(phi, &c, &s);
            phaseCase = s == 1.0 ? 1 : (s == -1.0 ? 3 : (c == 1.0 ? 0 : 2));
        } else {
            // Maps the octants 1, 3, 5, 7 to 0, 1, 2, 3: an offset of 3pi/4 has octant 3, and (3 -
            // 1) / 2 = 1.
            phaseCase = (phaseOctant(phi) - 1) / 2;
        }
        if (!isKnownContainer(container)) {
            refuseFixptDecisionOutputType(block, 0);
            return;
        }
        if (M == 2) {
            // BPSK is told only whether the mapping is the user's, because binary and Gray agree
            // on the indices 0 and 1 (1 ^ (1 >> 1) = 1).
            object = create<BPSKDemodHardDecFixPtClass>(block, container, v.input.get(), numSymbols, derotating,
                                                        phaseCase, v.sin1.get(), v.cos1.get(), v.productTemp.get(),
                                                        v.re1.get(), v.im1.get(), mappingTable, outputSignal,
                                                        mappingKind == 3);
        } else {
            object = create<QPSKDemodHardDecFixPtClass>(block, container, v.input.get(), numSymbols, v.sin1.get(),
                                                        v.cos1.get(), v.productTemp.get(), v.re1.get(), v.im1.get(),
                                                        mappingTable, outputSignal, phaseCase, mappingKind,
                                                        outputForm);
        }
    } else if (M == 8) {
        // Both result pairs are made whatever the offset, while the phase views below depend on
        // it.
        if (!scratch(block, v.productTemp, derotated) || !scratch(block, v.re1, derotated) ||
            !scratch(block, v.im1, derotated) || !scratch(block, v.re2, derotated) || !scratch(block, v.im2, derotated)) {
            return;
        }
        // At pi/8 the sample already is the first frame, and at 3pi/8 it already is the second, so
        // that frame needs no cosine and sine.
        const bool piOver8 = isPhaseKPiOver8(block, 1);
        const bool threePiOver8 = isPhaseKPiOver8(block, 3);
        const bool first = !piOver8;
        const bool second = !threePiOver8;
        if (first && (!phaseView(block, v.cos1, sinCos, PskRtpRole::cosInitPhase) ||
                      !phaseView(block, v.sin1, sinCos, PskRtpRole::sinInitPhase))) {
            return;
        }
        // The second frame takes over the initial phase pair at pi/8, where the first frame leaves
        // it unused. At other offsets that pair belongs to the first frame and the second has its
        // own 3Pi8 pair.
        if (second && (!phaseView(block, v.cos2, sinCos, piOver8 ? PskRtpRole::cosInitPhase : PskRtpRole::cos3Pi8Phase) ||
                       !phaseView(block, v.sin2, sinCos, piOver8 ? PskRtpRole::sinInitPhase : PskRtpRole::sin3Pi8Phase))) {
            return;
        }
        // k keeps this 0 when phi is no multiple of pi/8, so 0 alone does not tell such an offset
        // from an offset of zero.
        int k = 0;
        piOver8Index(phi, &k);
        if (!isKnownContainer(container)) {
            refuseFixptDecisionOutputType(block, 0);
            return;
        }
        object = create<M8PSKDemodHardDecFixPtClass>(block, container, k, v.input.get(), numSymbols, v.sin1.get(),
                                                     v.cos1.get(), v.productTemp.get(), v.re1.get(), v.im1.get(),
                                                     v.sin2.get(), v.cos2.get(), v.re2.get(), v.im2.get(),
                                                     mappingTable, outputSignal, mappingKind, outputForm);
    } else {
        refuseMaryForSignedInput(block, 0);
        return;
    }
    // Values still owns everything here, so the return frees it.
    if (object == nullptr) {
        VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed());
        return;
    }
    // Has to follow the null check and come before the return: without the release, Values would
    // free on leaving what the object goes on using.
    for (Owned* owner : {&v.input, &v.cos1, &v.sin1, &v.productTemp, &v.re1, &v.im1, &v.cos2, &v.sin2, &v.re2, &v.im2}) {
        owner->release();  // the object owns them now
    }
    bsSetUserData(block, object);
}
