// A block record outside any model, as the host would hand it to a block's
// callbacks: dialog parameters from literals, ports and work vectors set up
// directly, model settings under the test's control.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "callbackbridge/block_record.h"
#include "callbackbridge/host_services.h"

class BlockFixture {
public:
    BlockFixture();
    ~BlockFixture();

    SysObjAdaptorSFun* block() { return &record_; }
    SysObjAdaptorSFun& record() { return record_; }
    sysobj::host::ModelSettings& settings() { return settings_; }

    // Dialog parameter `index` from a host-array literal ("[1 0 1]", "2.5").
    void setParam(int index, const std::string& literal);
    // Identifiers of the messages recorded so far ("comm:system:...").
    std::vector<std::string> messageIds() const;
    // The block's refusal taken (as the host takes a refused tunable
    // value): its records stay, and the next refusal is recorded too.
    void refusalTaken() {
        record_.hasError = false;
        record_.errorText.clear();
    }

private:
    SysObjAdaptorSFun record_;
    sysobj::host::ModelSettings settings_;
    std::vector<yxArray_tag*> params_;
};
