/*
 * Keeps two process-wide logging hooks, a mode callback in an atomic and a record sink under a
 * mutex, so either can be replaced while other threads use it. With no callback the mode is 1.
 */
#include "velnumeric/FixptLog.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace VELDSPFixpt {
namespace {

std::atomic<MinMaxLoggingModeFcn> loggingModeFcn{nullptr};

std::mutex& sinkMutex()
{
    static std::mutex m;
    return m;
}

FixptLogSink& sinkSlot()
{
    static FixptLogSink sink;
    return sink;
}

}  // namespace

void setMinMaxLoggingModeFcn(MinMaxLoggingModeFcn fcn)
{
    loggingModeFcn.store(fcn);
}

int minMaxLoggingMode(SysObjAdaptorSFun* block)
{
    const MinMaxLoggingModeFcn fcn = loggingModeFcn.load();
    return fcn ? fcn(block) : 1;
}

void setFixptLogSink(FixptLogSink sink)
{
    const std::lock_guard<std::mutex> lock(sinkMutex());
    sinkSlot() = std::move(sink);
}

void publishLogRecord(SysObjAdaptorSFun* block, const std::string& label, const FixptLogRecord& record)
{
    FixptLogSink sink;
    {
        // Copying under the lock lets the sink run unlocked, so it may itself call setFixptLogSink
        // without deadlock.
        const std::lock_guard<std::mutex> lock(sinkMutex());
        sink = sinkSlot();
    }
    if (sink) sink(block, label, record);
}

}  // namespace VELDSPFixpt
