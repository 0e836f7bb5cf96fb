// The shared terminate callback of blocks whose user data is one plain
// record made with new (see galois/plain_record.h): the record is released
// and the user data cleared, so a second terminate, or one after a start
// that built nothing, does nothing.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"

FOUNDATION_CALLBACK void mdlTerminate(SysObjAdaptorSFun* block) {
    void* record = sysobj::bsGetUserData(block);
    if (record != nullptr) ::operator delete(record);
    sysobj::bsSetUserData(block, nullptr);
}
