// Every message class: include this to raise any catalogued message.
#pragma once

#include "messages/comm_system.h"
#include "messages/dsp_system.h"
#include "messages/dspshared_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "messages/host_system.h"
#include "messages/velshared_system.h"
