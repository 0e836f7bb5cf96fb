/*
 * Copies a table of dialog literals into numbered block parameters, then lets a test describe
 * ports and read back the first reported error. All of it goes through record(), so ports are set
 * before the tested code runs and errors are read after.
 */
#include "filter_fixture.h"

#include "callbackbridge/host_services.h"

FilterFixture::FilterFixture(const FilterDialog& dialog) {
    for (std::size_t i = 0; i < dialog.p.size(); ++i) {
        setParam(static_cast<int>(i), dialog.p[i]);
    }
}

void FilterFixture::setInput(int port, int dataType, std::vector<int> dims, int complexity, int frame) {
    auto& inputs = record().inputs;
    // port must not be negative. The list grows but never shrinks: port 2 on an empty list makes
    // three inputs.
    if (inputs.size() <= static_cast<std::size_t>(port)) {
        inputs.resize(static_cast<std::size_t>(port) + 1);
    }
    auto& in = inputs[static_cast<std::size_t>(port)];
    in.dataType = dataType;
    // Counted before the move below takes dims; -1 stands for open dimensions.
    in.numDims = dims.empty() ? -1 : static_cast<int>(dims.size());
    in.dims = std::move(dims);
    in.complexity = complexity;
    in.frame = frame;
}

void FilterFixture::setOutput(int dataType, int complexity) {
    auto& outputs = record().outputs;
    if (outputs.empty()) {
        outputs.resize(1);
    }
    outputs[0].dataType = dataType;
    outputs[0].complexity = complexity;
}

std::string FilterFixture::firstErrorId() {
    for (const auto& m : record().messages) {
        if (m.severity == sysobj::host::Severity::error) {
            return m.message.id;
        }
    }
    return "";
}

std::vector<std::string> FilterFixture::firstErrorArgs() {
    for (const auto& m : record().messages) {
        if (m.severity == sysobj::host::Severity::error) {
            return m.message.args;
        }
    }
    return {};
}

int sfix(int wordLength, int fracLength) {
    return sysobj::host::registerFixptType(true, wordLength, fracLength);
}
