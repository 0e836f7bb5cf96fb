// Test block: keeps every second input sample; a variable-size input makes the
// output variable-size, its size set by an output-size rule whose generated
// counterpart emits the same computation. With p0 = 1 the generated size
// rounds down instead of up (a deliberate slip for odd widths).
#include <callbackbridge/callbackbridge.h>
#include <codegen/codegen.h>
#include <libyx/yx.h>

// Copies input samples 0, 2, 4 and so on to the output, once on the host in mdlOutputs and once as
// code emitted by HalfGen. The size of the output travels separately: mdlSetInputPortDimensionInfo
// fixes it at setup, and for a variable-size input mdlSetWorkWidths registers a rule pairing
// setOutputDims with its generating twin. The size formula and the copy loops must agree on how
// many samples are kept.
#define CGHALF_EXPORT extern "C" __attribute__((visibility("default")))

using namespace sysobj;
using B = SysObjAdaptorSFun*;

namespace {

constexpr const char* kPath = "tests/host/emit/cghalf";
// Rounds up because sample 0 is always kept: width 5 keeps samples 0, 2 and 4, so 3, and width 4
// gives 2.
int half(int w) { return (w + 1) / 2; }
bool slip(B S) { return yxGetScalar(bsGetSFcnParam(S, 0)) != 0; }

class HalfGen : public SIGEMIT::CoreCtx {
public:
    HalfGen(void* ctx, bool slip) : CoreCtx(ctx, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP), slip_(slip) {}
    // Only the output function is flagged; the size code is requested separately through
    // constructOutputDimsCode.
    void setImplementedFcns() override { implementsFcn[BNCG::SystemFcnOutput] = true; }
    void generateOutputFcn() override
    {
        auto u = getInputNumRef(0);
        auto y = getOutputNumRef(0);
        auto i = localIdxVar(sint32T(), "i");
        // The bound is the input's current size, and the slip does not touch this loop, only the
        // size emitted below.
        beginCFor(i = 0, 2 * i < getInputDimSizeIdxRef(0, 0), ++i, kPath, __LINE__);
        append(y[i] = u[2 * i], kPath, __LINE__);
        endCFor(kPath, __LINE__);
    }
    void generateOutputDimsFcn() override
    {
        auto inLen = localIdxVar(sint32T(), "inLen", getInputDimSizeIdxRef(0, 0), kPath, __LINE__);
        // Integer division does the rounding: for inLen = 5 this gives 3, or 2 with the slip,
        // while for inLen = 4 both forms give 2.
        append(getOutputDimSizeIdxRef(0, 0) = (slip_ ? inLen : inLen + 1) / 2, kPath, __LINE__);
    }

private:
    bool slip_;
};

}  // namespace

CGHALF_EXPORT void mdlInitializeSizes(B S)
{
    bsSetNumSFcnParams(S, 1);
    if (bsGetSFcnParamsCount(S) != 1) return;
    if (!bsSetNumInputPorts(S, 1) || !bsSetNumOutputPorts(S, 1)) return;
    bsSetInputPortDimensionInfo(S, 0, getDefaultDimensionInfo());
    bsSetOutputPortDimensionInfo(S, 0, getDefaultDimensionInfo());
    bsSetInputPortDataType(S, 0, 0);
    bsSetOutputPortDataType(S, 0, 0);
    bsSetInputPortComplexSignal(S, 0, 0);
    bsSetOutputPortComplexSignal(S, 0, 0);
    bsSetInputPortDimensionsMode(S, 0, -1);
    bsSetOutputPortDimensionsMode(S, 0, -1);
    bsRegMdlSetInputPortDimensionsModeFcn(S, [](B R, int port, DimensionsMode_T mode) {
        bsSetInputPortDimensionsMode(R, port, mode);
        // The output follows the input's mode, which mdlSetWorkWidths later reads to decide
        // whether a size rule is needed.
        bsSetOutputPortDimensionsMode(R, 0, mode);
    });
    bsSetNumSampleTimes(S, 1);
    bsSetORVCG(S, true);
}

CGHALF_EXPORT void mdlInitializeSampleTimes(B S) { bsSetSampleTime(S, 0, -1.0); }

CGHALF_EXPORT void mdlSetInputPortDimensionInfo(B S, int port, const DimsInfo_tag* d)
{
    if (!bsSetInputPortDimensionInfo(S, port, d)) return;
    bsSetOutputPortVectorDimension(S, 0, half(d->width));
}

CGHALF_EXPORT void setOutputDims(B S, const DimsDependInfo_T*)
{
    // Uses the current input width, which may differ from the width seen at setup.
    bsSetCurrentOutputPortDimensions(S, 0, 0, half(bsGetCurrentInputPortWidth(S, 0)));
}

CGHALF_EXPORT void setOutputDimsORVCGFcn(B S, void* cgContext)
{
    HalfGen g(cgContext, slip(S));
    g.constructOutputDimsCode();
}

CGHALF_EXPORT void mdlORVCG(B S, void* cgContext)
{
    HalfGen g(cgContext, slip(S));
    g.constructCode();
}

CGHALF_EXPORT void mdlSetWorkWidths(B S)
{
    if (bsGetOutputPortDimensionsMode(S, 0) != 1) return;
    // Static, so the pointer stored in the rule stays valid after this function returns; the 1
    // beside it is the array's length.
    static const int inputs[] = {0};
    const DimsDependInfo_T rule{inputs, 1, &setOutputDims, &setOutputDimsORVCGFcn};
    bsAddOutputDimsDependencyRule(S, 0, &rule);
}

CGHALF_EXPORT void mdlOutputs(B S, int)
{
    const auto* u = static_cast<const double*>(bsGetInputPortSignal(S, 0));
    auto* y = static_cast<double*>(bsGetOutputPortSignal(S, 0));
    const int w = bsGetCurrentInputPortWidth(S, 0);
    // Testing 2 * i rather than i keeps the read inside the current input: with w = 5 the last
    // read is u[4], into y[2].
    for (int i = 0; 2 * i < w; ++i) y[i] = u[2 * i];
}

CGHALF_EXPORT void mdlTerminate(B) {}
