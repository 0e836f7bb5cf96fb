// setOutputDims: [current rows of the reference input, 1].
#include "ports/output_dims.h"

#include "callbackbridge/bs.h"
#include "params/pn_params.h"

using namespace sysobj;
using namespace pnseq;

FOUNDATION_CALLBACK void setOutputDims(SysObjAdaptorSFun* block, const sysobj::DimsDependInfo_T* /*info*/) {
    // When the dialog gives the maximum, mdlOutputs sets the size from the size input's value, so
    // this function must leave the output dimensions alone.
    if (!isVariableSizeOutput(block) || isMaxSizeFromDialog(block)) return;
    bsSetCurrentOutputPortDimensions(block, 0, 0, bsGetCurrentInputPortDimensions(block, getSizePortIndex(block), 0));
    bsSetCurrentOutputPortDimensions(block, 0, 1, 1);
}
