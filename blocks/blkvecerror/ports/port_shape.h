// Port shapes as the dimension rules compare them: a one-dimensional port
// of width W counts as W x 1, so no rule reads a dimension a port lacks.
#pragma once

#include "callbackbridge/types.h"

struct PortShape {
    int numDims = -1;  // -1 while open
    int rows = -1;
    int cols = -1;

    bool isOpen() const { return numDims < 1 || rows < 0 || cols < 0; }
    bool sameSize(const PortShape& o) const { return rows == o.rows && cols == o.cols; }
    bool isOneByOne() const { return rows == 1 && cols == 1; }
};

PortShape inputShape(SysObjAdaptorSFun* block, int port);
PortShape outputShape(SysObjAdaptorSFun* block, int port);
// The shape a dimensions record proposes (open when it has no sizes).
PortShape proposedShape(const DimsInfo_tag* dims);

// An output not yet sized becomes one dimension of 1 (numDims 1) or 1 x 1;
// a sized one must hold one element, else dspshared::system::outputNotScalar
// (false).
bool setScalarOutputDims(SysObjAdaptorSFun* block, int port, int numDims);
