/*
 * Builds a model around the decoder, runs it and gathers output, work vectors and statistics into
 * one DecoderRun. Device type and logging are set before the run, and the work vectors are read
 * after it. Then terminate() is called with the sink still installed, to collect the records
 * published at that point. logsOf() picks the records of one label from that list.
 */
#include "FixptDecoderHarness.h"

#include "../setup/decoder_harness.h"
#include "callbackbridge/host_services.h"

namespace vfx {
namespace {

// Uninstalls the log sink on every path.
struct SinkGuard {
    ~SinkGuard() { VELDSPFixpt::setFixptLogSink(nullptr); }
};

}  // namespace

std::vector<VELDSPFixpt::FixptLogRecord> DecoderRun::logsOf(const std::string& label) const {
    std::vector<VELDSPFixpt::FixptLogRecord> found;
    for (const LoggedRecord& r : logs) {
        if (r.label == label) found.push_back(r.record);
    }
    return found;
}

DecoderRun runAndCollect(const vrt::DecoderSetup& setup, const std::vector<vrt::InputSignal>& inputs, int steps,
                         int deviceType) {
    DecoderRun run;
    auto model = vrt::decoderModel(setup, inputs);
    installDeviceTypeFiller();
    model->settings().prodHWDeviceType = deviceType;
    model->settings().minMaxOverflowLogging = 1;
    // Declared after run, so it is destroyed first: the sink is removed before the list it refers
    // to, even when a step throws.
    SinkGuard guard;
    VELDSPFixpt::setFixptLogSink([&run](SysObjAdaptorSFun*, const std::string& label,
                                        const VELDSPFixpt::FixptLogRecord& record) {
        run.logs.push_back({label, record});
    });
    model->run(steps);
    sim::Block& dec = model->block("dec");
    run.output = model->block("out").sinkData().re;
    run.bMetric = dec.dworkValues(0);
    run.stateMetric = dec.dworkValues(1);
    run.tbState = dec.dworkValues(3);
    run.tbInput = dec.dworkValues(4);
    run.tbPtr = dec.dworkValues(5);
    model->terminate();
    return run;
}

int ufixType(int wordLength) {
    return sysobj::host::registerFixptType(false, wordLength, 0);
}

}  // namespace vfx
