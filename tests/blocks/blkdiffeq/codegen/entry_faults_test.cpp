// What the code-generation entry refuses: structures the filter objects
// refuse (with their messages), an empty denominator, settings that give no
// format, and the data types of a logged floating-point input.
#include <gtest/gtest.h>

#include "callbackbridge/host_services.h"
#include "codegen/codegen_type_ids.h"
#include "codegen_run.h"
#include "filter_fixture.h"
#include "generated_ir.h"
#include "iir_cases.h"

namespace {

FilterSetup filterOf(int type, int structure, int inputType) {
    FilterDialog d;
    d.set(1, std::to_string(type)).set(2, std::to_string(structure));
    return with(d, {PortSetup{inputType, {4, 1}, 0, 1}});
}

TEST(EntryFaults, StructuresTheFilterObjectsRefuseGenerateNothing) {
    struct Case {
        int type, structure;
        const char* id;
    };
    // Each pair passes the dialog checks (set up with a valid structure of
    // the type, then changed as a code-generation-only run could see it).
    const Case cases[] = {
        {0, 0, "dsp:system:invalidIirFiltStruct2"}, {0, 6, "dsp:system:invalidIirFiltStruct2"},
        {2, 3, "dsp:system:invalidIirFiltStruct1"}, {2, -1, "dsp:system:invalidIirFiltStruct1"},
        {3, 1, "dsp:system:biquadFiltStructInvalid"}, {3, 7, "dsp:system:biquadFiltStructInvalid"},
        {1, 2, "dsp:system:invalidFirFiltStruct"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", structure " << c.structure);
        const int valid = c.type == 0 || c.type == 3 ? 5 : 0;
        const GeneratedIr g = generateIr(filterOf(c.type, valid, 0), {{2, std::to_string(c.structure)}});
        ASSERT_EQ(g.setupError, "");
        EXPECT_EQ(g.error, c.id);
        EXPECT_EQ(g.functions, 0u);
    }
    // The IIR pairs pass the dialog checks as they stand; the FIR one does not.
    EXPECT_EQ(generateIr(filterOf(0, 0, 0)).setupError, "");
    EXPECT_EQ(generateIr(filterOf(1, 2, 0)).setupError, "dsp:system:invalidFirFiltStruct");
}

TEST(EntryFaults, EmptyDenominatorIsReportedNotRead) {
    for (int input : {0, sfix(16, 8)}) {
        const GeneratedIr g = generateIr(filterOf(0, 5, input), {{6, "[]"}});
        ASSERT_EQ(g.setupError, "");
        EXPECT_EQ(g.error, "dsp:system:emptyFilterCoeffs");
        EXPECT_EQ(g.functions, 0u);
    }
}

TEST(EntryFaults, SettingsWithoutAFormatBuildNoGenerator) {
    // Product mode 1 names no format for a fixed-point input.
    const GeneratedIr g = generateIr(filterOf(0, 5, sfix(16, 8)), {{37, "1"}});
    ASSERT_EQ(g.setupError, "");
    EXPECT_EQ(g.error, "dspshared:system:failReadFixptSettings");
    EXPECT_EQ(g.functions, 0u);
}

TEST(EntryFaults, LoggedFloatingInputComputesInItsOwnTypeForEveryFilterType) {
    // Logging on in simulation mode 0: the fixed-point path, with dialog
    // formats of word length 0 (modes 1) that must not reach a generator.
    for (int inputType : {0, 1}) {
        for (int type = 0; type <= 3; ++type) {
            for (int structure : {0, 3, 5, 7}) {
                FilterFixture f(FilterDialog()
                                    .set(1, std::to_string(type))
                                    .set(2, std::to_string(structure))
                                    .set(37, "1")
                                    .set(40, "1")
                                    .set(19, "0")
                                    .set(22, "0")
                                    .set(28, "0"));
                f.setInput(0, inputType, {4, 1}, 0, 1);
                f.setOutput(inputType);
                f.settings().minMaxOverflowLogging = 1;
                diffeq::CodegenTypeIds ids;
                ASSERT_TRUE(diffeq::codegenTypeIds(f.block(), type, structure, &ids)) << f.firstErrorId();
                for (int id : {ids.accNum, ids.accDen, ids.prodNum, ids.prodDen, ids.acc, ids.prod, ids.tapSum,
                               ids.sectionIn, ids.sectionOut, ids.multiplicand}) {
                    EXPECT_TRUE(id == inputType || id == diffeq::kNoTypeId)
                        << "type " << type << ", structure " << structure << ": id " << id;
                }
                const bool iirOrSos = type == 0 || type == 3;
                EXPECT_EQ(ids.accNum == inputType, iirOrSos);
                EXPECT_EQ(ids.acc == inputType, !iirOrSos);
                EXPECT_EQ(ids.multiplicand == inputType, iirOrSos && structure == 3);
            }
        }
    }
}

TEST(EntryFaults, LoggedFloatingInputEqualsTheSimulation) {
    // Products and accumulators "as input": no format of their own, so only
    // the input's own type can make the generated code compute as the
    // simulation.
    IirCase c;
    c.inputType = 0;
    c.logging = 1;
    c.dialog.set(37, "2").set(40, "2");
    c.b = reals({0.3, -0.7, 0.2});
    c.a = reals({1, -0.4, 0.1});
    c.channels = 2;
    ParityOptions options;
    options.resetAfter = 2;
    expectParity(specOf(c), options);
}

}  // namespace

namespace {

TEST(EntryFaults, PerSampleSetsWithNoSamplePerFrame) {
    // Coefficient ports read per sample over a frame of no sample: the
    // block refuses it before code generation (the entry's coefficient
    // counts do not divide by a frame length of 0 either).
    FilterDialog d;
    d.set(0, "2").set(3, "1").set(1, "0").set(2, "5").set(4, "1");
    const GeneratedIr g = generateIr(with(d, {PortSetup{0, {0, 1}, 0, 1}, PortSetup{0, {3, 1}, 0, 0},
                                              PortSetup{0, {2, 1}, 0, 0}}));
    EXPECT_EQ(g.setupError, "dsp:system:numCoefsNotMultiple");
    EXPECT_EQ(g.functions, 0u);
}

TEST(EntryFaults, FirAndAllPoleFiltersHaveTheirGenerator) {
    // FIR and all-pole filters generate their initialize and output
    // functions.
    for (int type : {1, 2}) {
        const GeneratedIr g = generateIr(filterOf(type, 0, 0));
        ASSERT_EQ(g.setupError, "");
        EXPECT_EQ(g.error, "") << type;
        EXPECT_EQ(g.functions, 2u) << type;
    }
}

}  // namespace
