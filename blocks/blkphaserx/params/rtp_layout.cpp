/*
 * Works out from M, the phase offset and the output type whether the hard-decision kernels need
 * phase values at run time, and numbers those parameters. pskRtpIndex and pskHardRtpCount each
 * derive the layout from the same predicates, so a change in one must be matched in the other. No
 * state is kept; the dialog is read again on each call.
 */
#include "params/rtp_layout.h"

#include "kernels/psk_hard_kernels.h"
#include "modulation/host_trig.h"
#include "params/psk_params.h"

namespace {

constexpr double kEps = 1.1920928955078125e-7;  // 2^-23
constexpr double kPiOver4 = 0.7853981633974483;

bool isPiOver8Or3PiOver8(SysObjAdaptorSFun* block) {
    return isPhaseKPiOver8(block, 1) || isPhaseKPiOver8(block, 3);
}

}  // namespace

bool isPhaseKPiOver8(SysObjAdaptorSFun* block, int k) {
    int index = 0;
    // index is compared only after piOver8Index has reported a match.
    return piOver8Index(getPhaseOffsetParam(block), &index) && index == k;
}

bool needsInitPhase(SysObjAdaptorSFun* block) {
    if (isSoftDecisionOutput(block)) {
        return false;
    }
    const int M = getMParam(block);
    const double phi = getPhaseOffsetParam(block);
    if (M == 4) {
        return phaseOctant(phi) == 0;
    }
    if (M == 8) {
        return true;
    }
    return isPhaseOffAxes(phi);
}

double getDerotationAngle(SysObjAdaptorSFun* block, int M) {
    const double angle = getPhaseOffsetParam(block) - kEps;
    // For M = 4 and offset 0 this gives -2^-23 - pi/4.
    return M == 4 ? angle - kPiOver4 : angle;
}

int getExtra8PskRtpCount(SysObjAdaptorSFun* block) {
    return isPiOver8Or3PiOver8(block) ? 0 : 2;
}

int pskRtpIndex(SysObjAdaptorSFun* block, PskRtpRole role) {
    const int mappingCount = isUserMapping(block) ? 1 : 0;
    if (role == PskRtpRole::mapping) {
        return mappingCount == 1 ? 0 : -1;
    }
    if (isSoftDecisionOutput(block) || !needsInitPhase(block)) {
        return -1;
    }
    switch (role) {
        case PskRtpRole::cosInitPhase:
            return mappingCount;
        case PskRtpRole::sinInitPhase:
            return mappingCount + 1;
        default:
            break;
    }
    // User mapping with 8-PSK at offset 0 uses all five roles: cos3Pi8Phase gets 1 + 2 = 3 and
    // sin3Pi8Phase 4, and pskHardRtpCount gives 1 + 2 + 2 = 5.
    if (getMParam(block) != 8 || getExtra8PskRtpCount(block) == 0) {
        return -1;
    }
    return role == PskRtpRole::cos3Pi8Phase ? mappingCount + 2 : mappingCount + 3;
}

int pskHardRtpCount(SysObjAdaptorSFun* block) {
    int count = isUserMapping(block) ? 1 : 0;
    if (needsInitPhase(block)) {
        count += 2;
        if (getMParam(block) == 8) {
            count += getExtra8PskRtpCount(block);
        }
    }
    return count;
}

int getCos3Pi8RtpIndex(SysObjAdaptorSFun* block) {
    return pskRtpIndex(block, PskRtpRole::cos3Pi8Phase);
}

int getSin3Pi8RtpIndex(SysObjAdaptorSFun* block) {
    return pskRtpIndex(block, PskRtpRole::sin3Pi8Phase);
}
