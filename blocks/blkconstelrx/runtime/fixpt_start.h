// The fixed-point start of the general QAM demodulator: the run-time record
// and a fixed-point cache for a fixed-point input.
#pragma once

#include "callbackbridge/types.h"
#include "fixpt/qam_fixpt_types.h"
#include "runtime/GQAMDemodUserData.h"

// Hard decision (or integer output): the cache for output port 0's
// container; approximate ratio: the ratio's cache. Failures stay pending on
// the block.
void startFixptDemod(SysObjAdaptorSFun* block);
// Builds a GQAMHardDecDemodFixPtSFcnCache for outTypeId into
// record->fixptCache; acc2 receives Accumulator 2's pair.
void buildHardDecisionFixptCache(SysObjAdaptorSFun* block, GQAMDemodUserData* record, int inPort, int outPort,
                                 int constellationRtp, bool bitOutput, WordFrac& acc2, int outTypeId);
// Builds the uint32 distance cache, then an ApproxLLRNonOptFixPtSFcnCache
// that takes it over, into record->fixptCache; when the ratio's cache cannot
// be built the distance cache stays there.
void buildApproxLlrFixptCache(SysObjAdaptorSFun* block, GQAMDemodUserData* record, int inPort, int outPort,
                              int constellationRtp, int s0Rtp, int s1Rtp, bool bitOutput, bool varianceFromDialog,
                              int inverseVarianceRtp, int variancePort);
// Points the ratio cache's inverse-variance view at run-time parameter
// rtpIndex's current data; nothing for any other cache.
void repointInverseVariance(GQAMDemodUserData* record, void* data);
// stepFcn of a fixed-point record: one step of its cache.
void stepFixptCache(GQAMDemodUserData* r);
