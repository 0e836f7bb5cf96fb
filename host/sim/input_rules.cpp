// What a block must have declared before the host hands it a signal: more
// than two dimensions only after bsAllowSignalsWithMoreThan2D, a variable
// size only on an input whose block takes a dimensions mode (a registered
// dimensions-mode callback, or a mode set on the port). The host applies
// them before a block's own callbacks can contradict such a signal, in
// every proposal order (see propagation.cpp).
#include "internal.h"
#include "sim/model.h"

namespace sim::detail {

bool refuseMoreThan2D(SysObjAdaptorSFun* S, bool input, int port, const sysobj::host::PortRecord& shape) {
    const int numDims = shape.dimsKnown() ? static_cast<int>(shape.dims.size()) : shape.numDims;
    if (numDims <= 2 || S->allowMoreThan2D) return false;
    const std::string text = dimsText(shape);
    hostError(S, "moreThan2DRefused", {input ? "input" : "output", std::to_string(port), text},
              "The " + portLabel(input, port, S->name) + " of block " + yx::quoted(S->name) + " does not accept the " + std::to_string(numDims) + "-D signal " + text +
                  ": the block takes signals of at most two dimensions.");
    return true;
}

bool refuseVariableSize(SysObjAdaptorSFun* S, int port, DimensionsMode_T proposed) {
    const DimensionsMode_T declared = S->inputs[static_cast<std::size_t>(port)].dimsMode;
    if (proposed != 1 || declared == 1 || (declared == -1 && S->dimsModeFcn)) return false;
    const std::string why = S->dimsModeFcn ? "the block has made this input fixed-size"
                                           : "the block takes fixed-size signals only on this input";
    hostError(S, "varSizeRefused", {std::to_string(port)},
              "The " + portLabel(true, port, S->name) + " of block " + yx::quoted(S->name) + " does not accept a variable-size signal: " + why + ".");
    return true;
}

Block* refuseMoreThan2DAcross(Block& src, int out, Block& dst, int in) {
    if (refuseMoreThan2D(dst.record(), true, in, src.output(out))) return &dst;
    const sysobj::host::PortRecord& driven = src.output(out);
    const bool open = !driven.dimsKnown() && driven.numDims < 0;
    if (open && refuseMoreThan2D(src.record(), false, out, dst.input(in))) return &src;
    return nullptr;
}

Block* refuseVariableSizeAcross(Block& src, int out, Block& dst, int in) {
    return refuseVariableSize(dst.record(), in, src.output(out).dimsMode) ? &dst : nullptr;
}

}  // namespace sim::detail
