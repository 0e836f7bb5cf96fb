// Builds one message class per catalogue row. A catalogue header defines
// MSG_NS (the identifier prefix, "comm:system") and MSG(name, kinds, text) as
// RESOURCE_CORE_MSG_CLASS, then includes its table inside its namespace.
#pragma once

#include "messages/BaseMsgID.h"

// Each RC_MSG_CTORS_ macro writes the constructors for one ArgKinds enumerator and must carry that
// enumerator's exact name, because RESOURCE_CORE_MSG_CLASS pastes the same KINDS token into both.
// A new kind therefore needs an enumerator and a macro here.
#define RC_MSG_CTORS_NONE(N) \
    N() : BaseMsgID(kEntry) {}
#define RC_MSG_CTORS_TEXT(N) \
    explicit N(const ::resource_core::MsgText& a) : BaseMsgID(kEntry, {::resource_core::textArg(a)}) {}
// The empty constructor still stores one argument, an empty string, so N() compares equal to
// N(std::string()).
#define RC_MSG_CTORS_TEXT_OPT(N) \
    RC_MSG_CTORS_TEXT(N)         \
    N() : BaseMsgID(kEntry, {::resource_core::MsgArg(std::string())}) {}
// Unlike TEXT_OPT, N() stores no argument at all, so it differs from a message built with an empty
// text.
#define RC_MSG_CTORS_TEXT_OR_NONE(N) \
    RC_MSG_CTORS_TEXT(N)             \
    RC_MSG_CTORS_NONE(N)
#define RC_MSG_CTORS_TEXT2(N)                                                \
    N(const ::resource_core::MsgText& a, const ::resource_core::MsgText& b) \
        : BaseMsgID(kEntry, {::resource_core::textArg(a), ::resource_core::textArg(b)}) {}
// Arguments are stored in parameter order, and placeholders consume them in that order, so the
// row's text must use the string before the integer.
#define RC_MSG_CTORS_TEXT_INT(N)                                \
    N(const ::resource_core::MsgText& a, std::int64_t b)        \
        : BaseMsgID(kEntry, {::resource_core::textArg(a), ::resource_core::MsgArg(b)}) {}
#define RC_MSG_CTORS_TEXT_INT2(N)                                                \
    N(const ::resource_core::MsgText& a, std::int64_t b, std::int64_t c)            \
        : BaseMsgID(kEntry, {::resource_core::textArg(a), ::resource_core::MsgArg(b), ::resource_core::MsgArg(c)}) {}
// An empty d is still stored as the fourth argument; renderMessage then drops the %[ %] part that
// uses it.
#define RC_MSG_CTORS_TEXT_INT2_TEXT(N)                                                                          \
    N(const ::resource_core::MsgText& a, std::int64_t b, std::int64_t c, const ::resource_core::MsgText& d)   \
        : BaseMsgID(kEntry, {::resource_core::textArg(a), ::resource_core::MsgArg(b), ::resource_core::MsgArg(c), \
                             ::resource_core::textArg(d)}) {}
#define RC_MSG_CTORS_INT(N) \
    explicit N(std::int64_t a) : BaseMsgID(kEntry, {::resource_core::MsgArg(a)}) {}
#define RC_MSG_CTORS_INT_OR_NONE(N) \
    RC_MSG_CTORS_INT(N)             \
    RC_MSG_CTORS_NONE(N)
#define RC_MSG_CTORS_INT2(N)            \
    N(std::int64_t a, std::int64_t b)   \
        : BaseMsgID(kEntry, {::resource_core::MsgArg(a), ::resource_core::MsgArg(b)}) {}
// N() leaves both integers absent, so a %[ %] part that uses either is left out.
#define RC_MSG_CTORS_INT2_OR_NONE(N) \
    RC_MSG_CTORS_INT2(N)             \
    RC_MSG_CTORS_NONE(N)
#define RC_MSG_CTORS_INT3(N)                            \
    N(std::int64_t a, std::int64_t b, std::int64_t c)   \
        : BaseMsgID(kEntry, {::resource_core::MsgArg(a), ::resource_core::MsgArg(b), ::resource_core::MsgArg(c)}) {}
#define RC_MSG_CTORS_INT3_OR_NONE(N) \
    RC_MSG_CTORS_INT3(N)             \
    RC_MSG_CTORS_NONE(N)

// MSG_NS is expanded where a row is used, so it must stay defined until the table has been
// included. Adjacent literals join into the identifier, and sizeof counts the terminating null:
// "comm:system" gives 12 - 1 = 11, the namespace length without the colon.
#define RESOURCE_CORE_MSG_CLASS(N, KINDS, TEXT)                                               \
    class N : public ::resource_core::BaseMsgID {                                             \
    public:                                                                                   \
        static constexpr ::resource_core::MsgDescriptor kEntry{                               \
            MSG_NS ":" #N, sizeof(MSG_NS) - 1, TEXT, ::resource_core::ArgKinds::KINDS};       \
        RC_MSG_CTORS_##KINDS(N)                                                               \
    };
