// Types shared by blocks and the host across the block-callback interface.
#pragma once

#include <cstdint>

// The block record: one per block instance, opaque to blocks. Every callback
// and every sysobj::bs* call takes it first.
struct SysObjAdaptorSFun;

// Host array (libyx).
class yxArray_tag;

// Production-hardware description, defined by the fixed-point library and
// filled by sysobj::bsGetProdHWDeviceInfo.
class fxpProdHardware;

// Dimensions of a signal. dims points at numDims sizes (dims[0] rows,
// dims[1] columns); width is their product. The open record has width -1,
// numDims -1 and dims null. nextSigDims is always null.
struct DimsInfo_tag {
    int width;
    int numDims;
    int* dims;
    DimsInfo_tag* nextSigDims;
};

// Dimensions mode of a port: -1 inherited, 0 fixed size, 1 variable size.
typedef int DimensionsMode_T;
enum : int { INHERIT_DIMS_MODE = -1, FIXED_DIMS_MODE = 0, VARIABLE_DIMS_MODE = 1 };

// What happens to a work vector when the current size of an input changes.
enum BS_VariableSizeStateResetType : int {
    BS_VARIABLE_SIZE_STATE_KEEP = 0,   // contents kept
    BS_VARIABLE_SIZE_STATE_RESET = 1,  // zero-filled on a size change
};

// A run-time parameter as the host stores it: data holds numElements values
// of dataTypeId (complex interleaved re, im when complexSignal is 1).
struct bsParamRec_tag {
    const char* name;
    int dataTypeId;
    int complexSignal;
    int numDims;
    const int* dims;
    int numElements;
    void* data;
};

// Complex samples, real part then imaginary part (layout of std::complex).
struct creal_T {
    double re;
    double im;
};
struct creal32_T {
    float re;
    float im;
};

namespace sysobj {

// Output-size rule of a variable-size output: the output's current size
// depends on the listed inputs. The host copies the record; outputDimsFcn
// reads only the block record and sets the current output dimensions;
// cgFcn emits the same computation into generated code.
struct DimsDependInfo_T {
    const int* inputPorts;
    int numInputPorts;
    void (*outputDimsFcn)(SysObjAdaptorSFun* block, const DimsDependInfo_T* info);
    void (*cgFcn)(SysObjAdaptorSFun* block, void* cgContext);
};

// Signatures of the callbacks a plug-in exports (extern "C", by these names)
// or registers.
using BlockFcn = void (*)(SysObjAdaptorSFun* block);                            // mdlInitializeSizes, mdlCheckParameters,
                                                                                 // mdlSetDefaultPortDimensionInfo,
                                                                                 // mdlSetDefaultPortDataTypes,
                                                                                 // mdlInitializeSampleTimes, mdlSetWorkWidths,
                                                                                 // mdlPreSim, mdlStart, mdlInitializeConditions,
                                                                                 // mdlProcessParameters, mdlTerminate
using PortDimsFcn = void (*)(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims);  // mdlSet{In,Out}putPortDimensionInfo,
                                                                                             // mdlSetInputPortNumberOfDimensions
using PortIntFcn = void (*)(SysObjAdaptorSFun* block, int port, int value);     // mdlSet{In,Out}putPortDataType,
                                                                                 // mdlSet{In,Out}putPortComplexSignal,
                                                                                 // mdlSetInputPortFrameData (its int result,
                                                                                 // where a block returns one, is ignored)
using PortSampleTimeFcn = void (*)(SysObjAdaptorSFun* block, int port, double period, double offset);
using PortDimsModeFcn = void (*)(SysObjAdaptorSFun* block, int port, DimensionsMode_T mode);
using OutputsFcn = void (*)(SysObjAdaptorSFun* block, int tid);                 // mdlOutputs
using CodeGenFcn = void (*)(SysObjAdaptorSFun* block, void* cgContext);         // mdlORVCG, setOutputDimsORVCGFcn
using SetOutputDimsFcn = void (*)(SysObjAdaptorSFun* block, const DimsDependInfo_T* info);  // setOutputDims

}  // namespace sysobj
