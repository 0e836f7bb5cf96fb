// A block plug-in loaded by name, with its exported callbacks resolved.
#pragma once

#include <memory>
#include <string>

#include "callbackbridge/types.h"
#include "hostcall/shared_library.h"
#include "libzab/zab.h"

namespace sim {

// Every callback a block may export; absent ones are null.
struct Callbacks {
    sysobj::BlockFcn initializeSizes = nullptr;
    sysobj::BlockFcn checkParameters = nullptr;
    sysobj::PortDimsFcn setInputPortDimensionInfo = nullptr;
    sysobj::PortDimsFcn setOutputPortDimensionInfo = nullptr;
    sysobj::BlockFcn setDefaultPortDimensionInfo = nullptr;
    sysobj::PortIntFcn setInputPortFrameData = nullptr;
    sysobj::PortDimsFcn setInputPortNumberOfDimensions = nullptr;
    sysobj::PortIntFcn setInputPortDataType = nullptr;
    sysobj::PortIntFcn setOutputPortDataType = nullptr;
    sysobj::BlockFcn setDefaultPortDataTypes = nullptr;
    sysobj::PortIntFcn setInputPortComplexSignal = nullptr;
    sysobj::PortIntFcn setOutputPortComplexSignal = nullptr;
    sysobj::PortSampleTimeFcn setInputPortSampleTime = nullptr;
    sysobj::PortSampleTimeFcn setOutputPortSampleTime = nullptr;
    sysobj::BlockFcn initializeSampleTimes = nullptr;
    sysobj::BlockFcn setWorkWidths = nullptr;
    sysobj::BlockFcn preSim = nullptr;
    sysobj::BlockFcn start = nullptr;
    sysobj::BlockFcn initializeConditions = nullptr;
    sysobj::BlockFcn processParameters = nullptr;
    sysobj::OutputsFcn outputs = nullptr;
    sysobj::BlockFcn terminate = nullptr;
    sysobj::CodeGenFcn orvcg = nullptr;
    sysobj::SetOutputDimsFcn setOutputDims = nullptr;
    sysobj::CodeGenFcn setOutputDimsORVCGFcn = nullptr;
    zabFunctionFcn zabFunction = nullptr;
};

class Plugin {
public:
    // Loads "<deliverable>.so" from the plug-in search path. Throws
    // std::runtime_error when it cannot be loaded or exports no
    // mdlInitializeSizes.
    static std::shared_ptr<Plugin> load(const std::string& deliverable);
    // Whether "<deliverable>.so" (a block or a function) is in a folder of
    // the plug-in search path, for a valid name.
    static bool onSearchPath(const std::string& deliverable);

    const std::string& name() const { return library_.name(); }
    const Callbacks& callbacks() const { return callbacks_; }

    explicit Plugin(const std::string& deliverable);  // use load()

private:
    hostcall::SharedLibrary library_;
    Callbacks callbacks_;
};

}  // namespace sim
