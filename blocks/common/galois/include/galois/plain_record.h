// The user data of the blocks that export the shared record-releasing
// mdlTerminate: one record made with new whose type needs no destructor and
// no extended alignment, so that releasing its storage ends it.
#pragma once

#include <new>
#include <type_traits>

// A value-initialised record, or null when memory runs out.
template <class Record>
Record* newPlainRecord() {
    static_assert(std::is_trivially_destructible_v<Record>, "the shared terminate runs no destructor");
    static_assert(alignof(Record) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "the shared terminate uses plain delete");
    return new (std::nothrow) Record();
}
