// Port-dimension rules of the blocks that carry bits on one side and symbols
// on the other (bit input: modulators; bit output: demodulators). M is dialog
// parameter mParamIndex (a nonzero mOverride replaces it in the demodulator
// rules); k is its bits per symbol with the bit flag, else 1.
//
// A proposal is first handed to the host for its own port (a refusal ends the
// rule). A proposal of two or more columns is refused; otherwise the other
// port becomes a vector of the derived length (a 1-D proposal) or a column of
// that many rows. A derived length beyond the 32-bit range raises
// comm::system::portWidthTooLarge.
#pragma once

#include "callbackbridge/types.h"

// Input proposal; bit input needs rows % k == 0 (bitInVecInWrongLen); output rows / k.
void setModInputPortDims(SysObjAdaptorSFun* block, int inPort, int outPort, const DimsInfo_tag* dims,
                         int mParamIndex, bool bitInput);
// Output proposal; input k * rows.
void setModOutputPortDims(SysObjAdaptorSFun* block, int inPort, int outPort, const DimsInfo_tag* dims,
                          int mParamIndex, bool bitInput);
// Input k x 1, then output 1 x 1.
void setModDefaultPortDims(SysObjAdaptorSFun* block, int inPort, int outPort, int mParamIndex, bool bitInput);

// Input proposal; output k * rows.
void setDemodInputPortDims(SysObjAdaptorSFun* block, int inPort, int outPort, const DimsInfo_tag* dims,
                           int mParamIndex, bool bitOutput, int mOverride);
// Output proposal; bit output needs rows % k == 0 (bitOutVecOutWrongLen); input rows / k.
void setDemodOutputPortDims(SysObjAdaptorSFun* block, int inPort, int outPort, const DimsInfo_tag* dims,
                            int mParamIndex, bool bitOutput, int mOverride);
// Input 1 x 1, then output k x 1.
void setDemodDefaultPortDims(SysObjAdaptorSFun* block, int inPort, int outPort, int mParamIndex, bool bitOutput,
                             int mOverride);
