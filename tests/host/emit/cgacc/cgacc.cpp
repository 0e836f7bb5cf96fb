// Test block: y = Gain * u + acc; acc = y, elementwise, with acc starting at
// 0, 1, 2, ... Its generator emits the same, with deliberate slips chosen by
// p1: 1 adds 1 to element 1 of the output whenever that element exceeds 20;
// 2 makes the generated initialisation add 0.5 to acc[1] when y0[1] exceeds
// 20 (seen only at a reset). p2 = 1 adds a second rate: task 1 (period 2)
// counts its hits in "hits"; p2 = 2 also raises an error in task 1 when
// "hits" reaches 2 (the generated code through its agreement check).
#include <callbackbridge/callbackbridge.h>
#include <callbackbridge/host_services.h>
#include <codegen/sigemit.h>
#include <libyx/yx.h>

// Runs a gain plus a running sum in two forms that a test can compare: directly on the host in
// mdlOutputs, and as C code emitted by AccGen, which mdlORVCG builds from the same parameters. The
// setup callbacks settle ports, rates and work vectors first, and both forms then use the same
// slots: work vector 0 for the sum, work vector 1 for the hit counter, run-time parameter 0 for
// the gain. The slips exist only in AccGen, so the host result stays the reference.
#define CGACC_EXPORT extern "C" __attribute__((visibility("default")))

using namespace sysobj;
using B = SysObjAdaptorSFun*;

namespace {

// Reads a dialog parameter as a whole number; the cast drops any fraction, so 1.9 reads as 1 and
// 0.5 as 0.
int intParam(B S, int i) { return static_cast<int>(yxGetScalar(bsGetSFcnParam(S, i))); }
constexpr const char* kPath = "tests/host/emit/cgacc";

class AccGen : public SIGEMIT::CoreCtx {
public:
    AccGen(void* ctx, int width, int slip, int twoRates)
        : CoreCtx(ctx, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP), width_(width), slip_(slip), twoRates_(twoRates)
    {
    }
    void setImplementedFcns() override
    {
        // These flags announce the two overrides below; a further generated function needs its
        // flag here as well as its override.
        implementsFcn[BNCG::SystemFcnInitialize] = true;
        implementsFcn[BNCG::SystemFcnOutput] = true;
    }
    void generateInitializeFcn() override
    {
        auto acc = getDWorkNumRef(0);
        auto k = localIdxVar(sint32T(), "k");
        // The expressions here build emitted code and compute nothing now. The C++ ifs on slip_
        // and twoRates_ are different: they run at generation time and decide which statements are
        // emitted at all.
        beginCFor(k = 0, k < width_, ++k, kPath, __LINE__);
        append(acc[k] = k, kPath, __LINE__);
        endCFor(kPath, __LINE__);
        if (slip_ == 2) {
            beginIf(getOutputNumRef(0)[1] > 20.0, kPath, __LINE__);
            append(acc[1] = acc[1] + 0.5, kPath, __LINE__);
            endIf(kPath, __LINE__);
        }
        if (twoRates_) append(getDWorkIdxRef(1) = 0, kPath, __LINE__);
    }
    void generateOutputFcn() override
    {
        if (twoRates_) startCodeForTID(0, kPath, __LINE__);
        auto u = getInputNumRef(0);
        auto y = getOutputNumRef(0);
        auto acc = getDWorkNumRef(0);
        auto g = getParamNumRef(0);
        auto k = localIdxVar(sint32T(), "k");
        beginCFor(k = 0, k < width_, ++k, kPath, __LINE__);
        append(y[k] = g * u[k] + acc[k], kPath, __LINE__);
        if (slip_ == 1) {
            // The element test sits inside the loop, so a width of 1 never meets it.
            beginIf(k == 1 && y[k] > 20.0, kPath, __LINE__);
            append(y[k] = y[k] + 1.0, kPath, __LINE__);
            endIf(kPath, __LINE__);
        }
        // This copies y after the slip, so the extra 1 also stays in the sum. With gain 2, u[1] =
        // 10 and acc[1] = 1, y[1] is 21, becomes 22, and the next step starts from 22 instead of
        // 21.
        append(acc[k] = y[k], kPath, __LINE__);
        endCFor(kPath, __LINE__);
        if (twoRates_) {
            endCodeForTID(0, kPath, __LINE__);
            startCodeForTID(1, kPath, __LINE__);
            append(++getDWorkIdxRef(1), kPath, __LINE__);
            // The check is emitted after the increment, in the same order as mdlOutputs, so both
            // forms test the new count.
            if (twoRates_ == 2) {
                auto* chk = CG::LibraryFcn::lookup(context(), 2, sint32T());
                append(callIdxVal(chk, getDWorkIdxRef(1) == 2, 0), kPath, __LINE__);
            }
            endCodeForTID(1, kPath, __LINE__);
        }
    }

private:
    int width_, slip_, twoRates_;
};

}  // namespace

CGACC_EXPORT void mdlInitializeSizes(B S)
{
    bsSetNumSFcnParams(S, 3);
    // With a wrong parameter count the function stops here, before intParam reads parameter 2
    // below.
    if (bsGetSFcnParamsCount(S) != 3) return;
    if (!bsSetNumInputPorts(S, 1) || !bsSetNumOutputPorts(S, 1)) return;
    bsSetInputPortDimensionInfo(S, 0, getDefaultDimensionInfo());
    bsSetOutputPortDimensionInfo(S, 0, getDefaultDimensionInfo());
    bsSetInputPortDataType(S, 0, 0);
    bsSetOutputPortDataType(S, 0, 0);
    bsSetInputPortComplexSignal(S, 0, 0);
    bsSetOutputPortComplexSignal(S, 0, 0);
    bsSetInputPortDirectFeedThrough(S, 0, 1);
    // This count must match the number of sample times that mdlInitializeSampleTimes fills in for
    // the same parameter.
    bsSetNumSampleTimes(S, intParam(S, 2) ? 2 : 1);
    // The real number of work vectors is set in mdlSetWorkWidths, where the input width is read.
    bsSetNumDWork(S, -1);
    bsSetORVCG(S, true);
}

CGACC_EXPORT void mdlInitializeSampleTimes(B S)
{
    if (intParam(S, 2)) {
        bsSetSampleTime(S, 0, 1.0);
        bsSetOffsetTime(S, 0, 0.0);
        // Period 2 against period 1 with equal offsets means task 1 is due at times 0, 2, 4 and so
        // on, so "hits" reaches 2 at time 2.
        bsSetSampleTime(S, 1, 2.0);
        bsSetOffsetTime(S, 1, 0.0);
    } else {
        bsSetSampleTime(S, 0, -1.0);
        bsSetOffsetTime(S, 0, 0.0);
    }
}

CGACC_EXPORT void mdlSetInputPortDimensionInfo(B S, int port, const DimsInfo_tag* d)
{
    if (!bsSetInputPortDimensionInfo(S, port, d)) return;
    // The block works element by element, so the output takes the input's dimensions; the next
    // callback does the same from the other side.
    bsSetOutputPortDimensionInfo(S, 0, d);
}

CGACC_EXPORT void mdlSetOutputPortDimensionInfo(B S, int port, const DimsInfo_tag* d)
{
    if (!bsSetOutputPortDimensionInfo(S, port, d)) return;
    bsSetInputPortDimensionInfo(S, 0, d);
}

CGACC_EXPORT void mdlSetWorkWidths(B S)
{
    const bool two = intParam(S, 2) != 0;
    if (!bsSetNumDWork(S, two ? 2 : 1)) return;
    bsSetDWorkName(S, 0, "acc");
    bsSetDWorkWidth(S, 0, bsGetInputPortWidth(S, 0));
    bsSetDWorkDataType(S, 0, 0);
    if (two) {
        bsSetDWorkName(S, 1, "hits");
        bsSetDWorkWidth(S, 1, 1);
        // The type chosen here has to agree with the int32_t casts in mdlInitializeConditions and
        // mdlOutputs.
        bsSetDWorkDataType(S, 1, 6);
    }
    if (!bsSetNumRunTimeParams(S, 1)) return;
    bsRegDlgParamAsRunTimeParam(S, 0, 0, "Gain", 0);
}

CGACC_EXPORT void mdlInitializeConditions(B S)
{
    auto* acc = static_cast<double*>(bsGetDWork(S, 0));
    for (int k = 0; k < bsGetInputPortWidth(S, 0); ++k) acc[k] = k;
    if (intParam(S, 2)) *static_cast<int32_t*>(bsGetDWork(S, 1)) = 0;
}

CGACC_EXPORT void mdlOutputs(B S, int tid)
{
    const bool two = intParam(S, 2) != 0;
    // With one rate the step runs on each call without asking for a sample hit; with two, each
    // part runs only when its own task is due.
    if (!two || bsIsSampleHit(S, 0, tid)) {
        const double g = *static_cast<const double*>(bsGetRunTimeParamInfo(S, 0)->data);
        const auto* u = static_cast<const double*>(bsGetInputPortSignal(S, 0));
        auto* y = static_cast<double*>(bsGetOutputPortSignal(S, 0));
        auto* acc = static_cast<double*>(bsGetDWork(S, 0));
        for (int k = 0; k < bsGetInputPortWidth(S, 0); ++k) {
            // With gain 2, u = [1 2] and acc = [0 1], y is [2 5]; the same input again gives [4
            // 9].
            y[k] = g * u[k] + acc[k];
            acc[k] = y[k];
        }
    }
    if (two && bsIsSampleHit(S, 1, tid)) {
        auto* hits = static_cast<int32_t*>(bsGetDWork(S, 1));
        // The increment comes first in the condition, so hits are counted for p2 = 1 too. Testing
        // for equality raises the error at the second hit only, not at the third.
        if (++*hits == 2 && intParam(S, 2) == 2) sysobj::host::recordError(S, {"cgacc:hitLimit", {}, "task 1 ran twice"});
    }
}

CGACC_EXPORT void mdlTerminate(B) {}

CGACC_EXPORT void mdlORVCG(B S, void* cgContext)
{
    AccGen g(cgContext, bsGetInputPortWidth(S, 0), intParam(S, 1), intParam(S, 2));
    g.constructCode();
}
