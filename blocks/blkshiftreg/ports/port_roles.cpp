/*
 * Turns a port index into its role by testing it against the indices computed from the dialog; the
 * first match wins and a negative index matches nothing.
 */
#include "ports/port_roles.h"

#include "params/pn_params.h"

namespace pnseq {

PortRole inputPortRole(SysObjAdaptorSFun* block, int port) {
    if (port < 0) return PortRole::none;
    if (port == 0 && isParam1Value2(block)) return PortRole::initialStates;
    if (port == getMaskPortIndex(block)) return PortRole::mask;
    if (port == getSizePortIndex(block)) return isMaxSizeFromDialog(block) ? PortRole::size : PortRole::reference;
    if (port == getResetPortIndex(block)) return PortRole::reset;
    return PortRole::none;
}

}  // namespace pnseq
