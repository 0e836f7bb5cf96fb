// Bytes of one sample of the block's type: both parts of a complex one.
#pragma once

#include <cstddef>

#include "callbackbridge/bs.h"
#include "velshared/predicates.h"

namespace multiperm {

inline std::size_t elementBytes(SysObjAdaptorSFun* block) {
    return static_cast<std::size_t>(sysobj::bsGetDataTypeSize(block, sysobj::bsGetInputPortDataType(block, 0))) *
           (VELSimCommon::isInputComplex(block, 0) ? 2u : 1u);
}

}  // namespace multiperm
