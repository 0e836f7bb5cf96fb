/*
 * Turns the sizes of a port, or of a proposed dimensions record, into a PortShape for the
 * dimension callbacks to compare, and gives outputs their scalar size.
 */
#include "ports/port_shape.h"

#include "callbackbridge/bs.h"
#include "foundation/port_helpers.h"
#include "foundation/raise_error.h"

using namespace sysobj;

namespace {

PortShape shapeOf(int numDims, const int* dims) {
    // Without dimensions the default shape is returned, which isOpen reports as open. A
    // one-dimensional width of 5 becomes 5 x 1; sizes beyond the second are dropped, so callers
    // that care must test numDims.
    if (numDims < 1 || dims == nullptr) return {};
    return {numDims, dims[0], numDims >= 2 ? dims[1] : 1};
}

}  // namespace

PortShape inputShape(SysObjAdaptorSFun* block, int port) {
    return shapeOf(bsGetInputPortNumDimensions(block, port), bsGetInputPortDimensions(block, port));
}

PortShape outputShape(SysObjAdaptorSFun* block, int port) {
    return shapeOf(bsGetOutputPortNumDimensions(block, port), bsGetOutputPortDimensions(block, port));
}

PortShape proposedShape(const DimsInfo_tag* dims) {
    if (dims == nullptr) return {};
    return shapeOf(dims->numDims, dims->dims);
}

bool setScalarOutputDims(SysObjAdaptorSFun* block, int port, int numDims) {
    const PortShape out = outputShape(block, port);
    if (out.isOpen()) return setOutputPortDims(block, port, numDims == 1 ? 1 : 2, 1, 1) != 0;
    if (out.isOneByOne()) return true;
    raiseError<dspshared::system::outputNotScalar>(block);
    return false;
}
