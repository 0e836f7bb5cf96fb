// The start-up choice of the filter object.
#pragma once

#include "callbackbridge/types.h"

// By filter type (parameter 1): the IIR, FIR, all-pole or second-order-section
// floating-point factory, which stores its object as the user data or raises
// its message and stores nothing; another type raises
// dsp::system::invalidFilterType.
void createFltptFilterCache(SysObjAdaptorSFun* block);

// The floating-point factories.
void createIirFltptCache(SysObjAdaptorSFun* block);
void createFirFltptCache(SysObjAdaptorSFun* block);
void createAllPoleFltptCache(SysObjAdaptorSFun* block);
void createSosFltptCache(SysObjAdaptorSFun* block);
