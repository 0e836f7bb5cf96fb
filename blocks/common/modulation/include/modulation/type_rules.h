// Data-type rules of the modulation blocks: floating outputs, integer and
// bit outputs, the output-data-type popup of a demodulator and the default
// port types.
#pragma once

#include "callbackbridge/types.h"
#include "messages/BaseMsgID.h"

// Output outPort is floating point and input inPort is not (the input is
// tested only when the output is floating point).
bool isFloatOutNonFloatIn(SysObjAdaptorSFun* block, int inPort, int outPort);
// comm::system::fltOutNonFltInNotSupport when isFloatOutNonFloatIn holds,
// naming the input's type and what gives the output an integer type: an
// integer choice of the output-data-type popup (parameter popupIndex, named
// by `field`), or under a data-type override of true doubles or singles,
// which makes every type chosen there floating, its choice 1 (by
// propagation). The ports' types and the popup's value stand beside the text.
void checkFloatOutRequiresFloatIn(SysObjAdaptorSFun* block, int inPort, int outPort, int popupIndex,
                                  const resource_core::BaseMsgID& field);

// dspshared::system::dataTypeUnsupported for an output that the decisions of
// a fixed-point or integer input cannot fill, naming the output, its type and
// what they write: a built-in integer type, boolean or unsigned fixed point of
// up to 32 bits.
void refuseFixptDecisionOutputType(SysObjAdaptorSFun* block, int outPort);

// With honourOverride and an active data-type override, the override's type;
// otherwise the target's unsigned integer of wordLength bits.
int getIntOrOverrideDataTypeId(SysObjAdaptorSFun* block, int wordLength, bool honourOverride, bool allowSingle);

// An open output becomes floatTypeId when the input is floating point, else
// the target's unsigned integer of wordLength bits; a typed output is only
// checked with checkFloatOutRequiresFloatIn (popupIndex and field name the
// output-data-type popup).
void setOutputTypeFromInput(SysObjAdaptorSFun* block, int inPort, int floatTypeId, int outPort, int wordLength,
                            int popupIndex, const resource_core::BaseMsgID& field);

// A floating output sets input inPort to typeId; an unsigned unit-slope
// zero-bias fixed-point output (unsigned integers included) needs at least
// minWordLength bits (comm::system::outWordLenTooSmall); any other output
// type raises comm::system::outDataTypeNotFloatUIntUFixpt.
void checkDemodOutputDataType(SysObjAdaptorSFun* block, int outPort, int typeId, int inPort, int minWordLength);

// When input inPort is still open: it, then (with secondInput) an open
// secondInPort, then an open output outPort become double.
void setDefaultPortTypesToDouble(SysObjAdaptorSFun* block, int inPort, int outPort, bool secondInput,
                                 int secondInPort);

// When input inPort is still open it becomes double; outputs are left alone.
void setDefaultInputTypeToDouble(SysObjAdaptorSFun* block, int inPort);

// A hard-decision demodulator's output proposal: a type outside the mask
// 0x5ff is refused (the host reports); otherwise the output takes it, a
// floating output also types input 0, and any other output narrower than
// minWordLength bits raises comm::system::outWordLenTooSmall.
void setDemodOutputPortDataType(SysObjAdaptorSFun* block, int outPort, int typeId, int minWordLength);

// The built-in type that holds one output element: built-in ids (and -1)
// themselves; fixed point by word length uint8, uint16 or uint32. Longer than
// 32 bits: comm::system::outFixPtLenGT32NotSupport, and 7.
int getOutputContainerTypeId(SysObjAdaptorSFun* block, int outPort);

// The type an active data-type override gives an output: true doubles 0,
// true singles 1, scaled doubles dspshared::system::scaledDoublesNotSupported
// and -1; none (or any other flag) -1.
int getOverrideOutputDataTypeId(SysObjAdaptorSFun* block);

// The output-data-type popup of a demodulator: 1 open (-1); 2 the target's
// unsigned integer of bits bits (under an override the override's type);
// 3..11 double, single, int8, uint8, int16, uint16, int32, uint32, boolean.
// With bits > 1, an integer type narrower than bits (unsigned) or bits + 1
// (signed) raises comm::system::outWrdLenTooSmallForRange(bits, bits + 1),
// with the popup's value and type beside the text ("parameter 5 is 5
// (int8)"; popupIndex is the popup's parameter, named by `field`, by default
// the fragment "Output data type"). The id is returned in every case.
int getOutputDataTypeIdFromPopup(SysObjAdaptorSFun* block, int popupIndex, int popup, int bits);
int getOutputDataTypeIdFromPopup(SysObjAdaptorSFun* block, int popupIndex, int popup, int bits,
                                 const resource_core::BaseMsgID& field);

// The fragment of a demodulator's output-data-type popup where there is one
// popup per output form: "Output data type, bit output" or "Output data
// type, integer output".
const resource_core::BaseMsgID& outputDataTypeField(bool bitOutput);

// Fewest bits of one output element: 1 for bit output (parameter 1 is 1),
// else bits per symbol of M (parameter 0; M = 2 when empty in simulation
// mode 1).
int getMinOutputWordLength(SysObjAdaptorSFun* block);
