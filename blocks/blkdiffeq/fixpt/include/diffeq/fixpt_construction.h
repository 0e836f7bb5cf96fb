// The fixed-point construction: the filter object of the block's filter
// type and structure, made from the block's ports, work vectors and
// run-time parameters and stored as the user data. Every builder either
// stores a new object or leaves an error pending and the user data as it
// was; nothing it made outlives a failure, and no exception leaves it.
#pragma once

#include "callbackbridge/types.h"

// By filter type: IIR, FIR, all-pole or second-order sections; another type
// raises dsp::system::filterTypeFixptType. Does nothing when the user data
// already holds an object (the host may start a block twice).
void createFixptFilterCache(SysObjAdaptorSFun* block);

// The product-output and accumulator settings of a fixed-point (or integer)
// input name formats: dspshared::system::failReadFixptSettings otherwise,
// and false.
bool fixptSettingsReadable(SysObjAdaptorSFun* block);

void createFirFixptCache(SysObjAdaptorSFun* block);
void createAllPoleFixptCache(SysObjAdaptorSFun* block);
void createLatticeFixptCache(SysObjAdaptorSFun* block);
void createIirFixptCache(SysObjAdaptorSFun* block);
void createSosFixptCache(SysObjAdaptorSFun* block);
