// Fixed-point decisions through the block: every input value of int8,
// int16 and a 16-bit fixed-point type against the floating-point rule where
// the sum is exact; a scale that is not a power of two against exact integer
// arithmetic for every rounding mode; the sum without integer bits, the sum
// without the half, complex element selection, every output container, the
// logs and the stop paths of the start.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "callbackbridge/host_services.h"
#include "fixpt_reference.h"
#include "hostutil/FaultInjection.h"
#include "pam_block.h"
#include "velnumeric/FixptLog.h"

namespace {

struct FixInput {
    int id;
    int wl;
    int fl;
};

FixInput int8Input() { return {2, 8, 0}; }
FixInput int16Input() { return {4, 16, 0}; }
FixInput sfix16En8() { return {sysobj::host::registerFixptType(true, 16, 8), 16, 8}; }

// Every stored integer of the input type, most negative first.
std::vector<std::int64_t> everyValue(const FixInput& in) {
    std::vector<std::int64_t> v;
    const std::int64_t lo = -(std::int64_t{1} << (in.wl - 1));
    for (std::int64_t x = lo; x < -lo; ++x) v.push_back(x);
    return v;
}

std::string startFixpt(PamBlock& b, const FixInput& in, int n) {
    if (std::string e = b.propagate(in.id, n); !e.empty()) return e;
    if (std::string e = b.setWorkWidths(); !e.empty()) return e;
    b.allocate();
    return b.call("mdlStart");
}

template <class S>
void put(void* data, std::size_t i, std::int64_t v) {
    const S s = static_cast<S>(v);
    std::memcpy(static_cast<char*>(data) + i * sizeof(S), &s, sizeof(S));
}

// Stored integers of the real and imaginary parts, interleaved.
void writeStored(PamBlock& b, const FixInput& in, const std::vector<std::int64_t>& re,
                 const std::vector<std::int64_t>& im = {}) {
    void* data = b.inputData<void>(0);
    const int size = sysobj::host::dataTypeSize(in.id);
    for (std::size_t i = 0; i < re.size(); ++i) {
        const std::int64_t parts[2] = {re[i], i < im.size() ? im[i] : 0};
        for (std::size_t p = 0; p < 2; ++p) {
            if (size == 1) put<std::int8_t>(data, 2 * i + p, parts[p]);
            else if (size == 2) put<std::int16_t>(data, 2 * i + p, parts[p]);
            else put<std::int32_t>(data, 2 * i + p, parts[p]);
        }
    }
}

// One frame of stored integers; the block is terminated afterwards.
std::vector<double> runFixpt(const PamDialog& d, const FixInput& in, const std::vector<std::int64_t>& re,
                             const std::vector<std::int64_t>& im = {}) {
    PamBlock b(d);
    const std::string error = startFixpt(b, in, static_cast<int>(re.size()));
    EXPECT_EQ(error, "");
    if (!error.empty()) return {};
    writeStored(b, in, re, im);
    EXPECT_EQ(b.outputs(), "");
    std::vector<double> out = outputValues(b.output(0));
    EXPECT_EQ(b.call("mdlTerminate"), "");
    return out;
}

// Stored integer and fraction length of run-time parameter i.
struct Stored {
    std::int64_t value;
    int fl;
    int wl;
};
Stored rtpStored(PamBlock& b, int i) {
    const auto& r = b.record().rtps.at(static_cast<std::size_t>(i));
    sysobj::host::DataTypeInfo info;
    EXPECT_TRUE(sysobj::host::findDataType(r.dataType, info));
    const void* p = r.buffer.data();
    std::int64_t v = 0;
    if (info.size == 1) v = *static_cast<const std::int8_t*>(p);
    else if (info.size == 2) v = *static_cast<const std::int16_t*>(p);
    else if (info.size == 4) v = *static_cast<const std::int32_t*>(p);
    else std::memcpy(&v, p, 8);
    return {v, info.fracLength, info.wordLength};
}

// The reference of a started block: factor and sum formats and constants
// from its run-time parameters; the product format given.
pamref::Decision referenceOf(PamBlock& b, int M, const FixInput& in, bool scaled, pamref::Format product) {
    pamref::Decision d;
    d.M = M;
    d.inFl = in.fl;
    d.scaled = scaled;
    const int first = scaled ? 1 : 0;
    if (scaled) {
        const Stored f = rtpStored(b, 0);
        d.factor = f.value;
        d.factorFl = f.fl;
        d.product = product;
    }
    const Stored m = rtpStored(b, first);
    d.sum = {m.wl, m.fl, 1, 1};
    d.mMinusOne = m.value;
    d.maxSum = rtpStored(b, first + 1).value;
    d.half = rtpStored(b, first + 2).value;
    return d;
}

std::string name(const sysobj::host::RunTimeParamRecord& r) { return r.name; }

TEST(PamFixptDecisions, EveryInputValueDecidesAsTheFloatingPointRule) {
    for (const FixInput& in : {int8Input(), int16Input(), sfix16En8()}) {
        const std::vector<std::int64_t> stored = everyValue(in);
        std::vector<double> real;
        for (std::int64_t x : stored) real.push_back(std::ldexp(static_cast<double>(x), -in.fl));
        for (int M : {2, 4, 8, 16}) {
            for (const char* distance : {"2", "1", "4"}) {  // scales 1, 2 and 0.5
                SCOPED_TRACE(std::to_string(in.wl) + "/" + std::to_string(in.fl) + " M=" + std::to_string(M) +
                             " d=" + distance);
                const PamDialog d = PamDialog().set(0, std::to_string(M)).set(4, distance);
                const PamFrame floating = runPamFrame(d, real);
                ASSERT_EQ(floating.error, "");
                const std::vector<double> fixed = runFixpt(d, in, stored);
                ASSERT_EQ(fixed.size(), floating.out.size());
                for (std::size_t i = 0; i < fixed.size(); ++i) {
                    ASSERT_EQ(fixed[i], floating.out[i]) << "x = " << real[i];
                }
            }
        }
    }
}

// Minimum distance 1.5 (scale 4/3): the factor is quantised, the product
// rounds to a grid of 2 (8 bits for -128 x 4/3), by each rounding popup.
TEST(PamFixptDecisions, UnevenScaleEqualsExactIntegerArithmeticForEveryRounding) {
    const FixInput in = int8Input();
    const std::vector<std::int64_t> stored = everyValue(in);
    const int codes[8] = {0, 2, 6, 3, 1, 5, 4, 0};  // by popup 1..7
    struct Row {
        int M;
        int overflowPopup;
        std::string sumMode;
        std::string sumWordLength;
    };
    for (const Row& r : {Row{4, 1, "1", "32"}, Row{8, 2, "3", "16"}, Row{16, 1, "2", "32"}}) {
        for (int popup = 1; popup <= 7; ++popup) {
            SCOPED_TRACE("M=" + std::to_string(r.M) + " rounding popup " + std::to_string(popup));
            const PamDialog d = PamDialog()
                                    .set(0, std::to_string(r.M))
                                    .set(4, "1.5")
                                    .set(11, "2")
                                    .set(12, "8")
                                    .set(13, std::to_string(popup))
                                    .set(14, std::to_string(r.overflowPopup))
                                    .set(15, r.sumMode)
                                    .set(16, r.sumWordLength);
            PamBlock b(d);
            ASSERT_EQ(startFixpt(b, in, static_cast<int>(stored.size())), "");
            pamref::Decision ref = referenceOf(b, r.M, in, true, {8, -1, codes[popup], r.overflowPopup == 1 ? 0 : 1});
            writeStored(b, in, stored);
            ASSERT_EQ(b.outputs(), "");
            const std::vector<double> out = outputValues(b.output(0));
            for (std::size_t i = 0; i < stored.size(); ++i) {
                ASSERT_EQ(out[i], ref.index(stored[i])) << "x = " << stored[i];
            }
            EXPECT_EQ(b.call("mdlTerminate"), "");
        }
    }
}

TEST(PamFixptDecisions, FourLevelsAtUnitScale) {
    EXPECT_EQ(runFixpt(PamDialog(), int8Input(), {-3, -1, 0, 1, 2, 3}), (std::vector<double>{0, 1, 2, 2, 3, 3}));
    EXPECT_EQ(runFixpt(PamDialog(), int8Input(), {-128, 127, -4, 4}), (std::vector<double>{0, 3, 0, 3}));
}

// Scale 0.5 on sfix8_En10 with an 8-bit product: its best precision has 11
// fraction bits, and a sum of the product's type has no integer bit.
TEST(PamFixptDecisions, ASumWithoutIntegerBitsDecidesZero) {
    const FixInput in{sysobj::host::registerFixptType(true, 8, 10), 8, 10};
    const PamDialog d = PamDialog().set(4, "4").set(11, "2").set(12, "8").set(15, "2");
    PamBlock b(d);
    ASSERT_EQ(startFixpt(b, in, 4), "");
    const Stored sum = rtpStored(b, 1);
    EXPECT_GE(sum.fl, sum.wl);
    writeStored(b, in, {-128, 0, 64, 127});
    ASSERT_EQ(b.outputs(), "");
    EXPECT_EQ(outputValues(b.output(0)), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(b.call("mdlTerminate"), "");
}

// Sum mode 3 with 3 bits and M = 8: fraction length 3 - 4 - 1 = -2; the half
// is 0, and the rest follows the integer arithmetic.
TEST(PamFixptDecisions, ANegativeSumFractionLengthQuantisesWithoutTheHalf) {
    const FixInput in = int8Input();
    const std::vector<std::int64_t> stored = everyValue(in);
    const PamDialog d = PamDialog().set(0, "8").set(15, "3").set(16, "3");
    PamBlock b(d);
    ASSERT_EQ(startFixpt(b, in, static_cast<int>(stored.size())), "");
    EXPECT_EQ(name(b.record().rtps[2]), "oneHalfSumVal");
    const Stored half = rtpStored(b, 2);
    EXPECT_EQ(half.fl, -2);
    EXPECT_EQ(half.value, 0);
    pamref::Decision ref = referenceOf(b, 8, in, false, {});
    writeStored(b, in, stored);
    ASSERT_EQ(b.outputs(), "");
    const std::vector<double> out = outputValues(b.output(0));
    int nonZero = 0;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        ASSERT_EQ(out[i], ref.index(stored[i])) << "x = " << stored[i];
        nonZero += out[i] != 0;
    }
    EXPECT_GT(nonZero, 0);
    EXPECT_EQ(b.call("mdlTerminate"), "");
}

// Element n is complex element n: element 2n (or storage beyond the frame)
// is never read, and the imaginary parts do not count.
TEST(PamFixptDecisions, ComplexElementNIsRead) {
    const std::vector<std::int64_t> re = {-3, 3, -1, 1};
    const std::vector<std::int64_t> im = {3, -3, 1, -1};
    for (const char* distance : {"2", "1"}) {
        const PamDialog d = PamDialog().set(4, distance);
        const std::vector<double> want = std::string(distance) == "2" ? std::vector<double>{0, 3, 1, 2}
                                                                       : std::vector<double>{0, 3, 1, 3};
        EXPECT_EQ(runFixpt(d, int8Input(), re, im), want) << distance;
    }
}

// Every output container: integers and bits, binary and Gray; a fixed-point
// output proposal takes its unsigned container.
TEST(PamFixptDecisions, EveryOutputContainer) {
    const std::vector<std::int64_t> x = {-128, -7, -5, -3, -1, 0, 1, 3, 5, 7, 127};
    const std::vector<int> index = {0, 0, 1, 2, 3, 4, 4, 5, 6, 7, 7};
    struct Row {
        bool bits;
        bool gray;
        int popup;  // 5 int8 .. 10 uint32, 11 boolean; 0: ufix12 proposed
    };
    const std::vector<Row> rows = {{false, false, 5}, {false, true, 6}, {false, false, 7}, {false, true, 8},
                                   {false, false, 9}, {false, true, 10}, {true, true, 11}, {true, false, 5},
                                   {true, true, 9},   {false, true, 0},  {true, false, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.bits) + std::to_string(r.gray) + " popup " + std::to_string(r.popup));
        PamDialog d = PamDialog().set(0, "8").set(1, r.bits ? "1" : "2").set(2, r.gray ? "2" : "1");
        d.set(r.bits ? 7 : 8, std::to_string(r.popup == 0 ? 1 : r.popup));
        PamBlock b(d);
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        if (r.popup == 0) {
            ASSERT_EQ(b.proposeOutputType(0, sysobj::host::registerFixptType(false, 12, 0)), "");
        }
        ASSERT_EQ(b.proposeInputType(0, 2), "");
        ASSERT_EQ(b.proposeInputDims(0, {static_cast<int>(x.size()), 1}), "");
        b.proposeFrame(0, 1);
        b.proposeDimsMode(0, FIXED_DIMS_MODE);
        ASSERT_EQ(b.setWorkWidths(), "");
        b.allocate();
        ASSERT_EQ(b.call("mdlStart"), "");
        writeStored(b, int8Input(), x);
        ASSERT_EQ(b.outputs(), "");
        std::vector<double> want;
        for (int i : index) {
            const int v = r.gray ? i ^ (i >> 1) : i;
            if (r.bits) {
                for (int bit = 2; bit >= 0; --bit) want.push_back((v >> bit) & 1);
            } else {
                want.push_back(v);
            }
        }
        EXPECT_EQ(outputValues(b.output(0)), want);
        EXPECT_EQ(b.call("mdlTerminate"), "");
    }
}

struct Published {
    std::string label;
    VELDSPFixpt::FixptLogRecord record;
};

std::vector<Published> runLogged(const PamDialog& d, const std::vector<std::int64_t>& stored, pamref::Decision* ref,
                                 bool scaled, pamref::Format product) {
    std::vector<Published> published;
    VELDSPFixpt::setFixptLogSink([&](SysObjAdaptorSFun*, const std::string& label,
                                     const VELDSPFixpt::FixptLogRecord& record) {
        published.push_back({label, record});
    });
    {
        PamBlock b(d);
        b.settings().minMaxOverflowLogging = 1;
        EXPECT_EQ(startFixpt(b, int8Input(), static_cast<int>(stored.size())), "");
        *ref = referenceOf(b, 4, int8Input(), scaled, product);
        writeStored(b, int8Input(), stored);
        EXPECT_EQ(b.outputs(), "");
        const std::vector<double> out = outputValues(b.output(0));
        for (std::size_t i = 0; i < stored.size(); ++i) EXPECT_EQ(out[i], ref->index(stored[i])) << stored[i];
        EXPECT_EQ(b.call("mdlTerminate"), "");
    }
    VELDSPFixpt::setFixptLogSink(nullptr);
    return published;
}

std::vector<Published> withLabel(const std::vector<Published>& all, const std::string& label) {
    std::vector<Published> out;
    for (const Published& p : all) {
        if (p.label == label) out.push_back(p);
    }
    return out;
}

// A 5-bit sum of fraction length 1 (range -8 .. 7.5) saturates on most
// int8 inputs times 4/3; the 8-bit product rounds to a grid of 2.
TEST(PamFixptDecisions, ProductAndSumLogTheirEvents) {
    const std::vector<std::int64_t> stored = everyValue(int8Input());
    const PamDialog d = PamDialog().set(4, "1.5").set(11, "2").set(12, "8").set(13, "4").set(14, "2").set(15, "3").set(
        16, "5");
    pamref::Decision ref;
    const std::vector<Published> all = runLogged(d, stored, &ref, true, {8, -1, 1, 1});
    const std::vector<Published> sum = withLabel(all, "Sum");
    ASSERT_EQ(sum.size(), 1u);
    EXPECT_GT(ref.sumEvents.saturations, 100u);
    EXPECT_EQ(sum[0].record.counters[0], 0u);
    EXPECT_EQ(sum[0].record.counters[1], ref.sumEvents.saturations);
    EXPECT_EQ(sum[0].record.counters[2], ref.sumEvents.precision);
    EXPECT_EQ(sum[0].record.rangeFlag, 1);
    EXPECT_EQ(sum[0].record.maximum, 7.5);
    EXPECT_EQ(sum[0].record.minimum, -8.0);
    // Two records come under "Product output": the product the factor forms
    // (its rounding events) and the product value's own (its assignment is
    // exact); both log the range.
    const std::vector<Published> product = withLabel(all, "Product output");
    ASSERT_EQ(product.size(), 2u);
    unsigned precision = 0;
    unsigned saturations = 0;
    for (const Published& p : product) {
        precision += p.record.counters[2];
        saturations += p.record.counters[1];
        EXPECT_EQ(p.record.rangeFlag, 1);
        EXPECT_EQ(p.record.minimum, -170.0);  // -128 x 85/64 = -170.0
    }
    EXPECT_EQ(product[0].record.counters[2] * product[1].record.counters[2], 0u);
    EXPECT_EQ(precision, ref.productEvents.precision);
    EXPECT_EQ(saturations, ref.productEvents.saturations);
    EXPECT_GT(precision, 200u);
    EXPECT_TRUE(withLabel(all, "Denorm factor").size() == 1u);
}

// At unit scale neither the factor nor the product exists; the
// run-time parameters start at index 0.
TEST(PamFixptDecisions, UnitScaleBuildsNoFactorAndNoProduct) {
    const std::vector<std::int64_t> stored = {-128, -3, 0, 3, 127};
    pamref::Decision ref;
    const std::vector<Published> all = runLogged(PamDialog(), stored, &ref, false, {});
    EXPECT_TRUE(withLabel(all, "Denorm factor").empty());
    EXPECT_TRUE(withLabel(all, "Product output").empty());
    EXPECT_EQ(withLabel(all, "Sum").size(), 1u);
    EXPECT_EQ(withLabel(all, "Inport").size(), 1u);
    PamBlock b;
    ASSERT_EQ(startFixpt(b, int8Input(), 2), "");
    ASSERT_EQ(b.record().rtps.size(), 3u);
    EXPECT_EQ(name(b.record().rtps[0]), "mMinusOne");
    EXPECT_EQ(name(b.record().rtps[1]), "max2xSumVal");
    EXPECT_EQ(name(b.record().rtps[2]), "oneHalfSumVal");
    EXPECT_EQ(b.call("mdlTerminate"), "");
}

// A floating output never meets a fixed-point input through propagation
// (the host refuses it); set on the record, it stops the start with
// dataTypeUnsupported, leaving no cache and no fixed-point value behind
// (LeakSanitizer watches).
TEST(PamFixptDecisions, FloatingOutputStopsTheStart) {
    for (int outputType : {0, 1}) {
        for (const char* distance : {"2", "1.5"}) {
            PamBlock b(PamDialog().set(4, distance));
            ASSERT_EQ(b.propagate(2, 2), "");
            b.record().outputs[0].dataType = outputType;
            ASSERT_EQ(b.setWorkWidths(), "");
            b.allocate();
            EXPECT_EQ(b.call("mdlStart"), "dspshared:system:dataTypeUnsupported");
            EXPECT_EQ(b.record().userData, nullptr);
            EXPECT_EQ(b.call("mdlTerminate"), "dspshared:system:dataTypeUnsupported");
        }
    }
}

// Each fixed-point value that cannot be made stops the start with a memory
// error and frees the ones made before it.
TEST(PamFixptDecisions, AValueThatCannotBeMadeStopsTheStart) {
    using hostutil::faults::Service;
    for (const char* distance : {"2", "1.5"}) {
        for (std::uint64_t n = 1; n <= 10; ++n) {
            PamBlock b(PamDialog().set(4, distance));
            hostutil::faults::FaultScope scope;
            hostutil::faults::failCall(Service::fixptValue, n);
            const std::string error = startFixpt(b, int8Input(), 2);
            if (hostutil::faults::failuresInjected(Service::fixptValue) == 0) {
                EXPECT_EQ(error, "");
                EXPECT_GE(n, 6u);
                EXPECT_EQ(b.call("mdlTerminate"), "");
                break;
            }
            EXPECT_EQ(error, "dspshared:system:memoryAllocationFailed") << distance << " " << n;
            EXPECT_EQ(b.record().userData, nullptr);
        }
    }
}

// A product word length beyond 128 stops the type propagation before any
// word length is computed.
TEST(PamFixptDecisions, AProductWordLengthBeyond128StopsThePropagation) {
    PamBlock b(PamDialog().set(4, "1.5").set(11, "2").set(12, "129"));
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    EXPECT_NE(b.proposeInputType(0, 2), "");
}

}  // namespace
