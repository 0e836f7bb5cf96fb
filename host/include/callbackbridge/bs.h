// The block-interface calls (sysobj::bs*): what a block asks of its host.
// Every call takes the block record first. A setter that "can refuse"
// returns 0 on refusal; the host has then recorded its own error and the
// calling callback returns silently.
#pragma once

#include "callbackbridge/types.h"

namespace sysobj {

// The open dimensions record (width -1, numDims -1, dims null): a port
// created with it keeps its dimensions open.
const DimsInfo_tag* getDefaultDimensionInfo();

// ---- Dialog parameters ----------------------------------------------------
const yxArray_tag* bsGetSFcnParam(SysObjAdaptorSFun* S, int i);  // valid during the callback
void bsSetSFcnParamTunable(SysObjAdaptorSFun* S, int i, int tunable);
void bsSetNumSFcnParams(SysObjAdaptorSFun* S, int n);
int bsGetNumSFcnParams(SysObjAdaptorSFun* S);    // declared count
int bsGetSFcnParamsCount(SysObjAdaptorSFun* S);  // count the host passes
void* bsGetmdlCheckParameters(SysObjAdaptorSFun* S);  // non-null when the plug-in exports it
void sfcnCheckParameters(SysObjAdaptorSFun* S);       // runs mdlCheckParameters now
// Re-derives run-time parameter rtpIdx from its (changed) dialog parameter.
// Keeps the buffer; a changed element count is refused with an error.
void bsUpdateDlgParamAsRunTimeParam(SysObjAdaptorSFun* S, int rtpIdx);

// ---- Ports: counts and dimensions ---------------------------------------
int bsSetNumInputPorts(SysObjAdaptorSFun* S, int n);
int bsSetNumOutputPorts(SysObjAdaptorSFun* S, int n);
int bsGetNumInputPorts(SysObjAdaptorSFun* S);
int bsGetNumOutputPorts(SysObjAdaptorSFun* S);

int bsSetInputPortDimensionInfo(SysObjAdaptorSFun* S, int port, const DimsInfo_tag* dims);
int bsSetOutputPortDimensionInfo(SysObjAdaptorSFun* S, int port, const DimsInfo_tag* dims);
int bsSetInputPortVectorDimension(SysObjAdaptorSFun* S, int port, int width);
int bsSetOutputPortVectorDimension(SysObjAdaptorSFun* S, int port, int width);
int bsSetInputPortMatrixDimensions(SysObjAdaptorSFun* S, int port, int rows, int cols);
int bsSetOutputPortMatrixDimensions(SysObjAdaptorSFun* S, int port, int rows, int cols);
int bsSetOutputPortNumDimensions(SysObjAdaptorSFun* S, int port, int n);  // fixes only the count
void bsAllowSignalsWithMoreThan2D(SysObjAdaptorSFun* S);

int bsGetInputPortWidth(SysObjAdaptorSFun* S, int port);   // maximum width; -1 while open
int bsGetOutputPortWidth(SysObjAdaptorSFun* S, int port);
int bsGetInputPortNumDimensions(SysObjAdaptorSFun* S, int port);  // -1 while open
int bsGetOutputPortNumDimensions(SysObjAdaptorSFun* S, int port);
const int* bsGetInputPortDimensions(SysObjAdaptorSFun* S, int port);  // maximum sizes; null while open
const int* bsGetOutputPortDimensions(SysObjAdaptorSFun* S, int port);
int bsGetInputPortDimensionSize(SysObjAdaptorSFun* S, int port, int dim);
int bsGetOutputPortDimensionSize(SysObjAdaptorSFun* S, int port, int dim);

// ---- Ports: frames, dimensions modes, variable size ---------------------
int bsSetInputPortFrameData(SysObjAdaptorSFun* S, int port, int frame);  // -1/0/1
int bsSetOutputPortFrameData(SysObjAdaptorSFun* S, int port, int frame);
int bsGetInputPortFrameData(SysObjAdaptorSFun* S, int port);
int bsGetOutputPortFrameData(SysObjAdaptorSFun* S, int port);

void bsSetInputPortDimensionsMode(SysObjAdaptorSFun* S, int port, DimensionsMode_T mode);
void bsSetOutputPortDimensionsMode(SysObjAdaptorSFun* S, int port, DimensionsMode_T mode);
DimensionsMode_T bsGetInputPortDimensionsMode(SysObjAdaptorSFun* S, int port);
DimensionsMode_T bsGetOutputPortDimensionsMode(SysObjAdaptorSFun* S, int port);
void bsRegMdlSetInputPortDimensionsModeFcn(SysObjAdaptorSFun* S, PortDimsModeFcn fn);

int bsGetCurrentInputPortWidth(SysObjAdaptorSFun* S, int port);  // = width for a fixed-size port
int bsGetCurrentInputPortDimensions(SysObjAdaptorSFun* S, int port, int dim);
int bsGetCurrentOutputPortWidth(SysObjAdaptorSFun* S, int port);
int bsGetCurrentOutputPortDimensions(SysObjAdaptorSFun* S, int port, int dim);
void bsSetCurrentOutputPortDimensions(SysObjAdaptorSFun* S, int port, int dim, int size);
// 0: the host runs the output-size rules before each mdlOutputs;
// 1: the block sets current output sizes inside mdlOutputs.
void bsSetSignalSizesComputeType(SysObjAdaptorSFun* S, int type);
void bsAddOutputDimsDependencyRule(SysObjAdaptorSFun* S, int outPort, const DimsDependInfo_T* info);
void bsAddVariableSizeSignalsRuntimeChecker(SysObjAdaptorSFun* S, int enable);
void bsSetDWorkRequireResetForSignalSize(SysObjAdaptorSFun* S, int dwIdx, BS_VariableSizeStateResetType type);

// Port options: recorded, no effect on simulation (buffers are always contiguous).
void bsSetInputPortDirectFeedThrough(SysObjAdaptorSFun* S, int port, int value);
void bsSetInputPortRequiredContiguous(SysObjAdaptorSFun* S, int port, int value);
void bsSetInputPortOptimOpts(SysObjAdaptorSFun* S, int port, int value);
void bsSetOutputPortOptimOpts(SysObjAdaptorSFun* S, int port, int value);
void bsSetInputPortOverWritable(SysObjAdaptorSFun* S, int port, bool value);
// True: the block does not read this input in its current settings, so the
// host does not warn when nothing drives it.
void bsSetInputPortUnread(SysObjAdaptorSFun* S, int port, bool value);

// ---- Data types and complexity -------------------------------------------
int bsSetInputPortDataType(SysObjAdaptorSFun* S, int port, int typeId);  // -1 leaves open
int bsSetOutputPortDataType(SysObjAdaptorSFun* S, int port, int typeId);
int bsGetInputPortDataType(SysObjAdaptorSFun* S, int port);  // -1 while open
int bsGetOutputPortDataType(SysObjAdaptorSFun* S, int port);
int bsSetInputPortComplexSignal(SysObjAdaptorSFun* S, int port, int cplx);  // -1/0/1
int bsSetOutputPortComplexSignal(SysObjAdaptorSFun* S, int port, int cplx);
int bsGetInputPortComplexSignal(SysObjAdaptorSFun* S, int port);
int bsGetOutputPortComplexSignal(SysObjAdaptorSFun* S, int port);
int bsGetDataTypeSize(SysObjAdaptorSFun* S, int typeId);  // bytes per real element; 0 for an unknown id
const void* bsGetDataTypeZero(SysObjAdaptorSFun* S, int typeId);  // all bits zero
void bsGetProdHWDeviceInfo(SysObjAdaptorSFun* S, fxpProdHardware* hw);

// ---- Signals ---------------------------------------------------------------
// Contiguous buffers sized for the maximum width, complex interleaved,
// stable from mdlStart to mdlTerminate. Outputs keep their contents between steps.
const void* bsGetInputPortSignal(SysObjAdaptorSFun* S, int port);
void* bsGetOutputPortSignal(SysObjAdaptorSFun* S, int port);
void* bsGetOutputPortRealSignal(SysObjAdaptorSFun* S, int port);

// ---- Work vectors ------------------------------------------------------------
int bsSetNumDWork(SysObjAdaptorSFun* S, int n);  // -1: decided in mdlSetWorkWidths
int bsGetNumDWork(SysObjAdaptorSFun* S);
void bsSetDWorkName(SysObjAdaptorSFun* S, int i, const char* name);
void bsSetDWorkWidth(SysObjAdaptorSFun* S, int i, int width);
void bsSetDWorkComplexSignal(SysObjAdaptorSFun* S, int i, int cplx);
void bsSetDWorkDataType(SysObjAdaptorSFun* S, int i, int typeId);
void bsSetDWorkUsageType(SysObjAdaptorSFun* S, int i, int usage);  // 0 plain, 1 state, 2 scratch
void bsSetDWorkUsedAsDState(SysObjAdaptorSFun* S, int i, int value);
void bsSetDWorkORVIdentifier(SysObjAdaptorSFun* S, int i, const char* identifier);
void bsSetDWorkORVTypeQualifier(SysObjAdaptorSFun* S, int i, const char* qualifier);
void bsSetDWorkORVStorageClass(SysObjAdaptorSFun* S, int i, int storageClass);
void* bsGetDWork(SysObjAdaptorSFun* S, int i);  // zero-filled at allocation, stable from mdlStart
int bsGetDWorkWidth(SysObjAdaptorSFun* S, int i);
int bsGetDWorkDataType(SysObjAdaptorSFun* S, int i);
int bsGetDWorkComplexSignal(SysObjAdaptorSFun* S, int i);
const char* bsGetDWorkName(SysObjAdaptorSFun* S, int i);  // "" when unnamed

// ---- Run-time parameters -----------------------------------------------------
// Registrations and updates (bsUpdateDlgParamAsRunTimeParam too) can be
// refused by the host with host:system:rtpRefused; the parameter then stays
// as it was (tests arm this through hostutil/FaultInjection.h).
int bsSetNumRunTimeParams(SysObjAdaptorSFun* S, int n);  // 0: refused
int bsGetNumRunTimeParams(SysObjAdaptorSFun* S);
// Publishes dialog parameter dlgIdx under name, converted to typeId:
// boolean nonzero -> 1; integers rounded to nearest (ties away from zero)
// and saturated; fixed point scaled by 2^FL, rounded and saturated.
void bsRegDlgParamAsRunTimeParam(SysObjAdaptorSFun* S, int dlgIdx, int rtpIdx, const char* name, int typeId);
// cplx: 0 real, 1 complex (imaginary 0 added), -1 as the dialog value.
void bsRegDlgParamAsRunTimeParamFull(SysObjAdaptorSFun* S, int dlgIdx, int rtpIdx, const char* name, int typeId,
                                     int cplx);
// Creates a run-time parameter from computed data (copied and converted).
// dstCplx -1 = as the source. (copy, numDlg, dlgIdx) are recorded only.
void bsCreateRunTimeParamFromData(SysObjAdaptorSFun* S, const void* data, int numDims, const int* dims, int srcTypeId,
                                  int srcCplx, int copy, int numDlg, const int* dlgIdx, int rtpIdx, const char* name,
                                  int dstTypeId, int dstCplx);
const bsParamRec_tag* bsGetRunTimeParamInfo(SysObjAdaptorSFun* S, int rtpIdx);  // null when unregistered

// ---- Sample times, multirate and tasks ----------------------------------------
void bsSetNumSampleTimes(SysObjAdaptorSFun* S, int n);  // 1 block rate; -1 port-based
int bsGetNumSampleTimes(SysObjAdaptorSFun* S);          // after resolution: distinct block rates
void bsSetSampleTime(SysObjAdaptorSFun* S, int sti, double period);  // -1 inherited, 0 continuous
void bsSetOffsetTime(SysObjAdaptorSFun* S, int sti, double offset);
double bsGetSampleTime(SysObjAdaptorSFun* S, int sti);
double bsGetOffsetTime(SysObjAdaptorSFun* S, int sti);
void bsSetInputPortSampleTime(SysObjAdaptorSFun* S, int port, double period);
void bsSetInputPortOffsetTime(SysObjAdaptorSFun* S, int port, double offset);
void bsSetOutputPortSampleTime(SysObjAdaptorSFun* S, int port, double period);
void bsSetOutputPortOffsetTime(SysObjAdaptorSFun* S, int port, double offset);
double bsGetInputPortSampleTime(SysObjAdaptorSFun* S, int port);
double bsGetInputPortOffsetTime(SysObjAdaptorSFun* S, int port);
double bsGetOutputPortSampleTime(SysObjAdaptorSFun* S, int port);
double bsGetOutputPortOffsetTime(SysObjAdaptorSFun* S, int port);
// Triggered or asynchronous: period -1 with offset <= -1.
bool bsSampleAndOffsetAreTriggeredOrAsync(double period, double offset);
bool bsGetPortBasedSampleTimeBlockIsTriggered(SysObjAdaptorSFun* S);
int bsGetInputPortSampleTimeIndex(SysObjAdaptorSFun* S, int port);
int bsGetOutputPortSampleTimeIndex(SysObjAdaptorSFun* S, int port);
bool bsIsSampleHit(SysObjAdaptorSFun* S, int sti, int tid);
int bsGetSampleTimeTaskID(SysObjAdaptorSFun* S, int sti);
int bsGetSolverMode(SysObjAdaptorSFun* S);  // 0 auto, 1 single-tasking, 2 multitasking
void bsSetModelReferenceSampleTimeInheritanceRule(SysObjAdaptorSFun* S, int rule);
void bsSetModelReferenceSampleTimeDefaultInheritance(SysObjAdaptorSFun* S);

// ---- User data, options, error status, miscellaneous --------------------------
void bsSetUserData(SysObjAdaptorSFun* S, void* data);  // never freed by the host
void* bsGetUserData(SysObjAdaptorSFun* S);
void bsSetOptions(SysObjAdaptorSFun* S, unsigned options);
unsigned bsGetOptions(SysObjAdaptorSFun* S);
void bsSetORVCG(SysObjAdaptorSFun* S, bool supported);
void bsSetSimStateCompliance(SysObjAdaptorSFun* S, int value);
void bsSupportsMultipleExecInstances(SysObjAdaptorSFun* S, bool value);
void bsSetModelReferenceNormalModeSupport(SysObjAdaptorSFun* S, int value);
void bsSetWarnForFrameUpgrade(SysObjAdaptorSFun* S);
const char* bsGetErrorStatus(SysObjAdaptorSFun* S);  // null: no error pending; else the first error's text
void bsSetStopRequested(SysObjAdaptorSFun* S, int value);
int bsGetSimMode(SysObjAdaptorSFun* S);  // 0 normal, 1 values may be empty, 2/3 code generation only
void bsGetMinMaxOverflowLogging(SysObjAdaptorSFun* S, int* mode);  // always written
const char* bsGetPath(SysObjAdaptorSFun* S);  // the block's name in its model

}  // namespace sysobj
