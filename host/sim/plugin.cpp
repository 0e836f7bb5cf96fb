/*
 * Opens a block plug-in's shared library and fills a table of callbacks from the symbols it
 * exports. The callbacks point into the library the object holds, so they are good only while the
 * Plugin lives. A separate search-path check looks for the file without loading it, which lets
 * callers tell a missing plug-in from a broken one.
 */
#include "sim/plugin.h"

#include <filesystem>
#include <stdexcept>

#include "libyx/shown_text.h"

namespace sim {

namespace {
template <typename F>
void resolve(const hostcall::SharedLibrary& lib, const char* symbol, F& slot) {
    // The cast takes its type from the slot, so nothing checks that the exported function really
    // has that signature; slot and symbol name must be paired with care.
    slot = reinterpret_cast<F>(lib.symbol(symbol));
}
}  // namespace

Plugin::Plugin(const std::string& deliverable) : library_(deliverable) {
    Callbacks& c = callbacks_;
    // A callback the library does not export leaves its slot null, so users of the table test a
    // slot before calling it.
    resolve(library_, "mdlInitializeSizes", c.initializeSizes);
    resolve(library_, "mdlCheckParameters", c.checkParameters);
    resolve(library_, "mdlSetInputPortDimensionInfo", c.setInputPortDimensionInfo);
    resolve(library_, "mdlSetOutputPortDimensionInfo", c.setOutputPortDimensionInfo);
    resolve(library_, "mdlSetDefaultPortDimensionInfo", c.setDefaultPortDimensionInfo);
    resolve(library_, "mdlSetInputPortFrameData", c.setInputPortFrameData);
    resolve(library_, "mdlSetInputPortNumberOfDimensions", c.setInputPortNumberOfDimensions);
    resolve(library_, "mdlSetInputPortDataType", c.setInputPortDataType);
    resolve(library_, "mdlSetOutputPortDataType", c.setOutputPortDataType);
    resolve(library_, "mdlSetDefaultPortDataTypes", c.setDefaultPortDataTypes);
    resolve(library_, "mdlSetInputPortComplexSignal", c.setInputPortComplexSignal);
    resolve(library_, "mdlSetOutputPortComplexSignal", c.setOutputPortComplexSignal);
    resolve(library_, "mdlSetInputPortSampleTime", c.setInputPortSampleTime);
    resolve(library_, "mdlSetOutputPortSampleTime", c.setOutputPortSampleTime);
    resolve(library_, "mdlInitializeSampleTimes", c.initializeSampleTimes);
    resolve(library_, "mdlSetWorkWidths", c.setWorkWidths);
    resolve(library_, "mdlPreSim", c.preSim);
    resolve(library_, "mdlStart", c.start);
    resolve(library_, "mdlInitializeConditions", c.initializeConditions);
    resolve(library_, "mdlProcessParameters", c.processParameters);
    resolve(library_, "mdlOutputs", c.outputs);
    resolve(library_, "mdlTerminate", c.terminate);
    resolve(library_, "mdlORVCG", c.orvcg);
    resolve(library_, "setOutputDims", c.setOutputDims);
    resolve(library_, "setOutputDimsORVCGFcn", c.setOutputDimsORVCGFcn);
    resolve(library_, "zabFunction", c.zabFunction);
    // The one callback a block must have. Throwing from the constructor means no half-usable
    // Plugin exists, and library_ is released on the way out.
    if (!c.initializeSizes)
        throw std::runtime_error(yx::quoted(deliverable) + " is not a block plug-in: it exports no mdlInitializeSizes");
}

std::shared_ptr<Plugin> Plugin::load(const std::string& deliverable) { return std::make_shared<Plugin>(deliverable); }

bool Plugin::onSearchPath(const std::string& deliverable) {
    // A name that is not valid is refused before it is joined to a folder as a file name.
    if (!hostcall::SharedLibrary::isValidName(deliverable)) return false;
    // With an error code, exists does not throw for a folder that cannot be read; the search just
    // goes on to the next one.
    std::error_code ec;
    for (const std::string& dir : hostcall::SharedLibrary::searchPath())
        if (std::filesystem::exists(std::filesystem::path(dir) / (deliverable + ".so"), ec)) return true;
    return false;
}

}  // namespace sim
