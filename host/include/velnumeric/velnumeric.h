// The fixed-point library as blocks use it.
#pragma once

#include "numformat/DataTypeProp.h"
#include "numformat/FxpModes.h"
#include "numformat/HardwareTypes.h"
#include "velnumeric/DSPDataAttributesHandle.h"
#include "velnumeric/Fixpt.h"
#include "velnumeric/FixptFactory.h"
#include "velnumeric/FixptLog.h"
#include "velnumeric/FixptValue.h"
#include "velnumeric/Fltpt.h"
