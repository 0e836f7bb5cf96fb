/*
 * Creates two scalar run-time parameters that hold the snapped cosine and sine of an initial
 * phase. Both get the same data type id. The sine is created only if no error is pending after the
 * cosine.
 */
#include "modulation/init_phase_rtps.h"

#include "callbackbridge/bs.h"
#include "modulation/host_trig.h"
#include "velshared/rtp.h"

void createScalarRtp(SysObjAdaptorSFun* block, double value, int index, const char* name, int dataTypeId) {
    const int dims[2] = {1, 1};
    VELSimCommon::ConvertDTypeAndCreateRTP(block, &value, 2, dims, 0, 0, index, name, dataTypeId, 0, 0, 0, nullptr);
}

void createInitPhaseRtps(SysObjAdaptorSFun* block, double phase, int cosRtpIndex, int sinRtpIndex, int dataTypeId) {
    double c = 0.0;
    double s = 0.0;
    getSnappedCosSin(phase, &c, &s);
    createScalarRtp(block, c, cosRtpIndex, "cosInitPhase", dataTypeId);
    if (sysobj::bsGetErrorStatus(block) != nullptr) {
        return;
    }
    createScalarRtp(block, s, sinRtpIndex, "sinInitPhase", dataTypeId);
}
