// Every instance the start-up factory can build (reset type x mask source
// and type x packing x signedness x output type) gives the worked example's
// bits or words; the types no instance fits end the start with an error,
// and a step without a run-time object does nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "StartedBlock.h"

namespace {

enum class Reset { none, boolean, dbl };
enum class Mask { dialog, portDouble, portUint8 };

struct Output {
    bool packed;
    bool isSigned;
    int type;
};

std::vector<double> stepAs(StartedBlock& b, int type, int n) {
    switch (type) {
        case 0: return b.step<double>(n);
        case 1: return b.step<float>(n);
        case 2: return b.step<std::int8_t>(n);
        case 4: return b.step<std::int16_t>(n);
        case 5: return b.step<std::uint16_t>(n);
        case 6: return b.step<std::int32_t>(n);
        case 7: return b.step<std::uint32_t>(n);
        default: return b.step<std::uint8_t>(n);
    }
}

std::string nameOf(Reset r, Mask m, const Output& o) {
    static const char* resets[] = {"no reset", "boolean reset", "double reset"};
    static const char* masks[] = {"dialog mask", "double mask port", "uint8 mask port"};
    return std::string(resets[static_cast<int>(r)]) + ", " + masks[static_cast<int>(m)] + ", " +
           (o.packed ? (o.isSigned ? "signed words" : "unsigned words") : "bits") + " in type " +
           std::to_string(o.type);
}

TEST(PnSeqInstances, EveryInstanceGivesTheWorkedExample) {
    const std::vector<Output> outputs = {
        {false, false, 0}, {false, false, 1}, {false, false, 8}, {false, false, 3},
        {true, true, 0},   {true, true, 1},   {true, true, 2},   {true, true, 4},   {true, true, 6},
        {true, false, 0},  {true, false, 1},  {true, false, 3},  {true, false, 5},  {true, false, 7},
    };
    for (Reset reset : {Reset::none, Reset::boolean, Reset::dbl}) {
        for (Mask mask : {Mask::dialog, Mask::portDouble, Mask::portUint8}) {
            for (const Output& o : outputs) {
                SCOPED_TRACE(nameOf(reset, mask, o));
                PnSettings s;
                std::map<int, InputPortSpec> inputs;
                if (mask != Mask::dialog) {
                    s.maskFromPort();
                    inputs[0] = {{3, 1}, mask == Mask::portDouble ? 0 : 3};
                }
                if (reset != Reset::none) {
                    s.reset();
                    inputs[mask == Mask::dialog ? 0 : 1] = {{1, 1}, reset == Reset::boolean ? 8 : 0};
                }
                if (o.packed) {
                    s.packed(3, o.isSigned, 2).frames(3);
                } else {
                    s.frames(7);
                }
                StartedBlock b(s, inputs, o.type);
                ASSERT_EQ(b.error, "");
                if (mask == Mask::portDouble) b.setInput<double>(0, {0, 0, 1});
                if (mask == Mask::portUint8) b.setInput<std::uint8_t>(0, {0, 0, 1});
                std::vector<double> expected = {1, 0, 0, 1, 0, 1, 1};
                if (o.packed) expected = o.isSigned ? std::vector<double>{-4, -3, -2} : std::vector<double>{4, 5, 6};
                EXPECT_EQ(stepAs(b, o.type, static_cast<int>(expected.size())), expected);
                EXPECT_EQ(b.error, "");
            }
        }
    }
}

// Output types no instance fits: a packed container of the other
// signedness, an id outside the table, an unpacked container of two bytes.
TEST(PnSeqInstances, NoFittingInstanceFailsTheStart) {
    struct Case {
        const char* name;
        PnSettings settings;
        int outputType;
    };
    const Case cases[] = {
        {"signed words into uint8", PnSettings{}.packed(3, true, 2), 3},
        {"unsigned words into int16", PnSettings{}.packed(3, false, 2), 4},
        {"words into boolean", PnSettings{}.packed(3, false, 2), 8},
        {"bits into uint16", PnSettings{}, 5},
    };
    for (const Case& c : cases) {
        StartedBlock b(c.settings, {}, c.outputType);
        EXPECT_EQ(b.error, "dspshared:system:invalidDataTp") << c.name;
        EXPECT_EQ(b.h.record().userData, nullptr) << c.name;
        // A step without a run-time object does nothing.
        b.h.clearMessages();
        EXPECT_EQ(b.h.outputs(), "") << c.name;
    }
}

// A production target without 8-bit integers gives a 16-bit container for
// the 1-bit unsigned output: the start refuses it rather than writing one
// byte per sample into it.
TEST(PnSeqInstances, UnpackedOutputWithoutByteIntegers) {
    auto model = pnModel(PnSettings{}.outputType(3));
    model->settings().prodHWDeviceType = 0;
    model->settings().prodHWCharBits = 16;
    try {
        model->initialize();
        FAIL() << "the start should fail";
    } catch (const sim::BlockError& e) {
        EXPECT_EQ(e.id(), "dspshared:system:invalidDataTp");
        EXPECT_EQ(e.callback(), "mdlStart");
    }
}

}  // namespace
