// The interleaver's generator: one counted loop over the frame that gathers
// (y[i] = u[Elements[i] - 1]) or scatters (y[Elements[i] - 1] = u[i]).
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "cgctx/commCGCtx.h"

class ORVCGInterl : public commCGCtx {
public:
    ORVCGInterl(SysObjAdaptorSFun* block, void* context, std::int32_t mode);
    ~ORVCGInterl() override;

    void output() override;
    void setImplementedFcns() override;

private:
    SysObjAdaptorSFun* block;
    CG::Var* inputVar = nullptr;
    CG::Var* outputVar = nullptr;
    std::int32_t mode;
};
