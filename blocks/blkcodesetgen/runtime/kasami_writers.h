// The four output writers (double or boolean output, double or boolean
// reset) and the user-data record that holds the one chosen at start.
#pragma once

#include "callbackbridge/types.h"

namespace kasami {

using KasamiWriter = void (*)(void*, void*, SysObjAdaptorSFun*);

struct KasamiUserData {
    KasamiWriter outputWriter;
};

// One step: L samples of the selected sequence (L from the size input, the
// reference input, the frame, or 1), the reset applied once before the
// frame or before each sample whose element is set. An index pair outside
// the table writes 0.
void writeKasamiDoubleOut(void*, void*, SysObjAdaptorSFun* block);
void writeKasamiBooleanOut(void*, void*, SysObjAdaptorSFun* block);
void writeKasamiDoubleOutBoolReset(void*, void*, SysObjAdaptorSFun* block);
void writeKasamiBooleanOutBoolReset(void*, void*, SysObjAdaptorSFun* block);

}  // namespace kasami
