/*
 * Turns the block's port types, dialog modes and accumulator setting into the attribute handles
 * from which the fixed-point cache creates its views. The input and output functions read type and
 * complexity from port 0 and pass them to one common function, which picks the modes and fills in
 * a missing product format. The accumulator has a path of its own, because its format comes from
 * the setting and not from a port. Reading that setting can leave an error pending: the
 * accumulator function tests for it and returns false, while after the other two the caller has to
 * test.
 */
#include "runtime/integ_dump_attributes.h"

#include "callbackbridge/bs.h"
#include "foundation/data_attributes.h"
#include "params/accumulator_settings.h"
#include "params/boxcar_params.h"
#include "velshared/datatypes.h"
#include "velshared/predicates.h"

using VELDSPFixpt::DSPDataAttributesHandle;

namespace boxcar {

namespace {

// An int, since makeIntegDumpAttributesHandle takes the override as a number and casts it at the
// end.
constexpr int kOverrideOff = 2;

}  // namespace

DSPDataAttributesHandle makeIntegDumpAttributesHandle(SysObjAdaptorSFun* block, int dt, bool isComplex,
                                                      const char* label, int a, int b, int v, int w,
                                                      const char* prodLabel, const char* accumLabel,
                                                      int defaultOverflow, int defaultRounding, int override) {
    // The value -10 is sorted out first, so the type query is never asked about an id that
    // describes no type.
    const bool fixpt = dt != -10 && VELSimCommon::isDataTypeFixpt(block, dt);
    const int overflow = fixpt ? dialogOverflowMode(block) : defaultOverflow;
    const int rounding = fixpt ? dialogRoundingMode(block) : defaultRounding;
    // The test is on the id and not on fixpt, so a built-in integer such as int32 (id 6) gets a
    // product format too, while double and single keep the lengths passed in.
    if (dt != -10 && dt > 1) {
        // Word and fraction length are replaced as a pair: with v = 0 and a setting of 32 bits
        // with 30 fraction bits, v becomes 32 and w becomes 30, whatever w was. A nonzero v keeps
        // both.
        if (v == 0) {
            const WordFrac accum = getAccumWordFracLengths(block);
            v = accum.wordLength;
            w = accum.fracLength;
        }
        if (a == 0) {
            b = 0;
        }
    }
    unsigned char complex = isComplex ? 1 : 0;
    return makeDataAttributesHandle(block, dt, complex, label, a, b, v, w, prodLabel, accumLabel,
                                    static_cast<fxpModeOverflow_tag>(overflow),
                                    static_cast<fxpModeRounding_tag>(rounding),
                                    static_cast<VELSimCommon::overrideDType>(override));
}

DSPDataAttributesHandle makeIntegDumpInputAttributes(SysObjAdaptorSFun* block, const char* label, int a, int b,
                                                     int v, int w, const char* prodLabel, const char* accumLabel,
                                                     int defaultOverflow, int defaultRounding) {
    return makeIntegDumpAttributesHandle(block, sysobj::bsGetInputPortDataType(block, 0),
                                         VELSimCommon::isInputComplex(block, 0), label, a, b, v, w, prodLabel,
                                         accumLabel, defaultOverflow, defaultRounding, kOverrideOff);
}

DSPDataAttributesHandle makeIntegDumpOutputAttributes(SysObjAdaptorSFun* block, const char* label, int a, int b,
                                                      int v, int w, const char* prodLabel, const char* accumLabel,
                                                      int defaultOverflow, int defaultRounding) {
    return makeIntegDumpAttributesHandle(block, sysobj::bsGetOutputPortDataType(block, 0),
                                         VELSimCommon::isOutputComplex(block, 0), label, a, b, v, w, prodLabel,
                                         accumLabel, defaultOverflow, defaultRounding, kOverrideOff);
}

bool makeIntegDumpAccumulatorAttributes(SysObjAdaptorSFun* block, DSPDataAttributesHandle& handle) {
    const bool complex = VELSimCommon::isInputComplex(block, 0);
    const int overflow = dialogOverflowMode(block);
    const int rounding = dialogRoundingMode(block);
    // A floating input never reads the accumulator setting, so this branch cannot fail on it; the
    // zero lengths stand for no format.
    if (VELSimCommon::isInputFloat(block, 0)) {
        int dt = sysobj::bsGetInputPortDataType(block, 0);
        unsigned char cplx = complex ? 1 : 0;
        handle = makeDataAttributesHandle(block, dt, cplx, "Accumulator", 0, 0, 0, 0, "Product output", "Accumulator",
                                          static_cast<fxpModeOverflow_tag>(overflow),
                                          static_cast<fxpModeRounding_tag>(rounding), VELSimCommon::DT_OVERRIDE_OFF);
        return true;
    }
    const WordFrac accum = getAccumWordFracLengths(block);
    // Tested before accum is used, so a failed setting never reaches the handle.
    if (errorPending(block)) {
        return false;
    }
    const auto wl = static_cast<std::uint32_t>(accum.wordLength);
    // One pair fills all three word and fraction slots: 32 and 15 give 32, 15, 32, 15, 32, 15. The
    // pair carries no sign, so signedness is taken from input port 0. The cast to unsigned needs a
    // length that is not negative.
    handle = DSPDataAttributesHandle(wl, accum.fracLength, wl, accum.fracLength, wl, accum.fracLength, block,
                                     static_cast<fxpModeOverflow_tag>(overflow),
                                     static_cast<fxpModeRounding_tag>(rounding), complex,
                                     VELSimCommon::isInputPortSigned(block, 0), "Accumulator", "Product output",
                                     "Accumulator", VELSimCommon::DT_OVERRIDE_OFF);
    return true;
}

}  // namespace boxcar
