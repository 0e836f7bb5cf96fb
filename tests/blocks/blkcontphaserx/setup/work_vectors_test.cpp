// Work vectors and run-time parameters through mdlSetWorkWidths, and the
// size limits that keep every table and buffer within memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpm_harness.h"
#include "hostutil/FaultInjection.h"

namespace {

using Dims = std::vector<int>;

// Sizes and propagates a demodulator with a double input of inRows samples
// (frame-based when single-rate), then sets its work widths.
std::string setUp(CpmBlock& b, int inRows, int inputType = 0) {
    // Every callback returns an empty string on success. The first error ends the set-up and is
    // returned, so a test sees the message of the earliest refusal and the later callbacks are not
    // made.
    std::string e = b.registerAndCheck();
    if (!e.empty()) {
        return e;
    }
    b.beginPropagation();
    // The order is frame status, dimensions, then data type; the work widths come last because
    // they depend on all three being settled.
    e = b.proposeFrame(0, 1);
    if (!e.empty()) {
        return e;
    }
    e = b.proposeInputDims(0, {inRows, 1});
    if (!e.empty()) {
        return e;
    }
    e = b.proposeInputType(0, inputType);
    return e.empty() ? b.setWorkWidths() : e;
}

// The position in this list is the index of the work vector, and kTypes and kComplex are read at
// the same index, so the three must change together. The last five entries, from ModInVec on,
// exist only for pulses longer than one symbol.
const char* const kNames[] = {
    "InputBuff", "InBuffTopIdx", "InBuffDtAvail", "InBuffBotIdx", "OutputBuff", "OutBuffTopIdx", "OutBuffDtAvail",
    "OutBuffBotIdx", "TmpOutSymbols", "InitCondPtr", "ModOutVec", "TapIdx", "H_CURRENT_IDX", "RdIdx", "WrIdx",
    "TapDLineBuff", "OutBuff", "PhState", "PhVect", "Phase", "PhaseNew", "StPhase", "TrOutput", "TrInput",
    "TrNxtPhase", "RxSym", "RefSym", "MetricVec", "DecPathPos", "DecTBack", "PathMemMetric", "TmpPMemMetric",
    "DecStMemInput", "DecStMemPrevSt", "ModInVec", "PreHistData", "TmpInitData", "StData", "TmpDataInt",
};
// Data type with a single input (1: the input's), and complexity.
const int kTypes[] = {1, 6, 6, 6, 6, 6, 6, 6, 6, 6, 1, 6, 6, 6, 6, 1, 1, 1, 1, 1, 1, 1, 1, 6,
                      1, 1, 1, 1, 6, 8, 1, 1, 6, 6, 1, 1, 1, 6, 6};
// Complex are InputBuff (0), ModOutVec (10), TrOutput (22), RxSym (25) and RefSym (26).
const bool kComplex[] = {true,  false, false, false, false, false, false, false, false, false,
                         true,  false, false, false, false, false, false, false, false, false,
                         false, false, true,  false, false, true,  true,  false, false, false,
                         false, false, false, false, false, false, false, false, false};

TEST(CpmWorkVectors, NamesTypesAndComplexity) {
    struct Case {
        const char* pulseLength;
        const char* prehistory;
        int count;
    };
    // A pulse of 3 symbols needs L - 1 = 2 prehistory symbols, or a scalar, which is why both
    // parameters change together.
    for (const Case& c : {Case{"1", "1", 34}, Case{"3", "[1 -1]", 39}}) {
        SCOPED_TRACE(c.pulseLength);
        CpmBlock b(CpmParams().set(7, c.pulseLength).set(12, c.prehistory));
        // The input is single, so the vectors that take over its type report 1, the value kTypes
        // holds for them.
        ASSERT_EQ(setUp(b, 8, 1), "");
        // The size is asserted first, because the loop below indexes the vectors without a further
        // check.
        ASSERT_EQ(b.record().dworks.size(), static_cast<std::size_t>(c.count));
        for (int i = 0; i < c.count; ++i) {
            SCOPED_TRACE(i);
            const auto& w = b.dwork(i);
            EXPECT_EQ(w.name, kNames[i]);
            EXPECT_EQ(w.orvIdentifier, kNames[i]);
            EXPECT_EQ(w.dataType, kTypes[i]);
            EXPECT_EQ(w.complexity, kComplex[i] ? 1 : 0);
            EXPECT_EQ(w.usage, 1);
        }
    }
}

// M 4, L 3, P 8, sps 4, D 5, h [1/2 3/4], 3 taps, integers, single-rate.
TEST(CpmWorkVectors, WidthsFollowTheParameters) {
    CpmBlock b(CpmParams()
                   .set(7, "3")
                   .set(12, "[1 -1]")
                   .set(15, "[0.5 0.75]")
                   .set(16, "8")
                   .set(11, "[1 1 1 1; 1 1 1 1; 1 1 1 1]"));
    // 12 rows at 4 samples per symbol are a frame of 3 symbols.
    ASSERT_EQ(setUp(b, 12), "");
    // P x M^(L - 1) = 8 x 4^2 = 128 states.
    const int states = 8 * 16;
    // The factors are written out in the order of kNames. TrOutput has 128 states x 2 modulation
    // indices x 4 symbols x 4 samples = 4096 entries; TrNxtPhase drops the samples and TrInput
    // also the indices. The survivor memories hold D + 1 = 6 entries per state, and the last two
    // vectors L - 1 = 2 symbols per state and per branch.
    const int expected[] = {12 + 4 + 12, 1, 1, 1, 5 + 3 + 5 - 0, 1, 1, 1, 3, 5, 4, 1, 1, 1, 1, 3, 8, 1, 8,
                            states, states, states, states * 2 * 4 * 4, states * 4, states * 2 * 4, 4, 16, 4, 1, 1,
                            states, states, 6 * states, 6 * states, 2, 8, 2, 2 * states, 2 * states * 4};
    // All 39 vectors are present because L is 3.
    for (int i = 0; i < 39; ++i) {
        EXPECT_EQ(b.dwork(i).width, expected[i]) << kNames[i];
    }
}

// The expected widths of InputBuff, OutputBuff and InitCondPtr for one parameter set and input
// length, with the flag for multiple execution instances.
struct BufferCase {
    const char* what;
    CpmParams params;
    int inRows;
    int inputBuff;
    int outputBuff;
    int initCondPtr;
    bool multipleInstances;
};

// The pulse matrix has one column per sample of a symbol, so raising sps to 8 also takes 8
// columns.
const CpmParams kSps8 = CpmParams().set(9, "8").set(11, "[1 1 1 1 1 1 1 1; 0 0 0 0 0 0 0 0]");

TEST(CpmWorkVectors, Buffers) {
    // In the single-rate case the input ring is 24 + 8 + 24 = 56 samples and the output ring 3 + 5
    // + 5 = 13 symbols. The multirate bit case must give the widths of the integer one, since the
    // rings hold symbols.
    const BufferCase cases[] = {
        {"multirate, inW 1, sps 8", CpmParams(kSps8).set(10, "2"), 1, 10, 10, 6, false},
        {"single-rate, 3 symbols of 8", kSps8, 24, 56, 13, 5, true},
        {"multirate bits, sps 8: nOut 1", CpmParams(kSps8).set(10, "2").set(1, "1").set(17, "1"), 1, 10, 10, 6,
         false},
        {"multirate, sps 1", CpmParams().set(10, "2").set(9, "1").set(11, "[1; 0]"), 1, 2, 10, 6, true},
    };
    for (const BufferCase& c : cases) {
        SCOPED_TRACE(c.what);
        CpmBlock b(c.params);
        std::string e = b.registerAndCheck();
        ASSERT_EQ(e, "");
        b.beginPropagation();
        // Only single-rate processing gets a frame here; the multirate cases take a single sample
        // and stay sample-based.
        if (c.params.p[10] == "1") {
            ASSERT_EQ(b.proposeFrame(0, 1), "");
        }
        ASSERT_EQ(b.proposeInputDims(0, {c.inRows, 1}), "");
        ASSERT_EQ(b.proposeInputType(0, 0), "");
        ASSERT_EQ(b.setWorkWidths(), "");
        // Indices 0, 4 and 9 are InputBuff, OutputBuff and InitCondPtr in the order of kNames.
        EXPECT_EQ(b.dwork(0).width, c.inputBuff);
        EXPECT_EQ(b.dwork(4).width, c.outputBuff);
        EXPECT_EQ(b.dwork(9).width, c.initCondPtr);
        // Multiple instances are expected where input and output run at one rate: single-rate, or
        // multirate with sps 1, where each sample is a whole symbol.
        EXPECT_EQ(b.record().multipleExecInstances, c.multipleInstances);
    }
}

TEST(CpmWorkVectors, RunTimeParameters) {
    CpmBlock b;
    ASSERT_EQ(setUp(b, 8, 1), "");
    ASSERT_EQ(b.record().rtps.size(), 4u);
    // These are in slot order, which differs from the order of registration: FILTER_ARG is slot 1
    // but is registered first.
    const char* names[] = {"SYM_PREHIST", "FILTER_ARG", "PHASE_OFFSET", "MOD_IDX"};
    // The dialog parameter behind each slot; a renumbered dialog must be followed here.
    const int dialog[] = {12, 11, 8, 15};
    for (int i = 0; i < 4; ++i) {
        const auto& r = b.record().rtps[static_cast<std::size_t>(i)];
        EXPECT_TRUE(r.registered);
        EXPECT_EQ(r.name, names[i]);
        EXPECT_EQ(r.dialogIndex, dialog[i]);
        EXPECT_EQ(r.dataType, 1);  // the input's single
    }
}

// A refused registration ends the callback: what was registered before it
// shows the order FILTER_ARG, SYM_PREHIST, PHASE_OFFSET, MOD_IDX.
TEST(CpmWorkVectors, RunTimeParametersRegisterInOrder) {
    using namespace hostutil::faults;
    // Entry n - 1 lists the slots registered when the n-th registration fails: for n = 3,
    // FILTER_ARG (1) and SYM_PREHIST (0) are in place and PHASE_OFFSET (2) is the one refused.
    const std::vector<int> registeredBefore[] = {{}, {1}, {1, 0}, {1, 0, 2}};
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        FaultScope scope;
        CpmBlock b;
        // Makes the n-th run-time parameter request of this pass fail; it has to be set before
        // setUp, which makes those requests.
        failCall(Service::runTimeParam, static_cast<std::uint64_t>(n));
        EXPECT_EQ(setUp(b, 8), "host:system:rtpRefused");
        std::vector<int> registered;
        // The slots are visited in the expected order of registration, so the collected list can
        // be compared directly. A single list does not prove that order; the four growing lists
        // together do.
        for (int i : {1, 0, 2, 3}) {
            // All four slots must exist even when the first registration is refused, or at() would
            // throw.
            if (b.record().rtps.at(static_cast<std::size_t>(i)).registered) {
                registered.push_back(i);
            }
        }
        EXPECT_EQ(registered, registeredBefore[n - 1]);
        // The flag is set only after the parameters are registered, so a refusal leaves it false.
        EXPECT_FALSE(b.record().multipleExecInstances);
    }
}

// One parameter set at or beyond a size limit; an empty error means the sizes are accepted.
struct LimitCase {
    const char* what;
    CpmParams params;
    std::string error;
    const char* says = "";   // a part of the text naming the table; "" when not checked
    const char* shows = "";  // the values shown beside the text; "" when not checked
};

// sps 1 with its two-row pulse.
CpmParams oneSamplePerSymbol() {
    return CpmParams().set(9, "1").set(11, "[1; 0]");
}

// Every trellis table holds up to 4194304 entries; one entry more is refused
// naming the table, with the parameters, the entries and the bound beside.
TEST(CpmWorkVectors, SizesBeyondTheLimitsAreRefusedBeforeRegistering) {
    const std::string tooLarge = "comm:system:trellisMemoryTooLarge";
    // The cases come in pairs around the bound of 4194304. With P 2 and L 1 there are 2 states, so
    // D 2^21 - 1 needs 2 x 2^21 = 4194304 survivor entries and passes, while D 2^21 needs 2 x
    // (2^21 + 1) = 4194306 and is refused. For the successor memories, P 2^18 gives 2^20 states x
    // 2 branches x 2 symbols = 4194304, and one more phase state adds 16.
    const LimitCase cases[] = {
        {"M 64, L 8, P 64", CpmParams().set(0, "64").set(7, "8").set(16, "64").set(12, "1"), tooLarge,
         "Here the number of states, Parameter 16 (Modulation-index denominator P) x Parameter 0 (M-ary number "
         "M)^(Parameter 7 (Pulse length L) - 1), is too large.",
         "parameter 16 is 64, parameter 0 is 64, parameter 7 is 8: 281474976710656 entries, at most 4194304"},
        {"L 2^31", CpmParams().set(0, "2").set(7, "2147483648"), tooLarge, "", ": more than 1.7976931348623157e+308"},
        {"D 2^31", CpmParams().set(14, "2147483648"), tooLarge},
        {"P 2^31", CpmParams().set(16, "2147483648"), tooLarge},
        {"M 2^30", CpmParams().set(0, "1073741824"), tooLarge},
        // Two phase states (h 1, P 2).
        {"D 2^22: survivor memories of 2 x (D + 1) states", CpmParams().set(14, "4194304").set(15, "1").set(16, "2"),
         tooLarge},
        {"D 2^21: survivor memories of 4194306 entries", CpmParams().set(14, "2097152").set(15, "1").set(16, "2"),
         tooLarge, "Here the survivor memories, the Parameter 16",
         "parameter 16 is 2, parameter 0 is 4, parameter 7 is 1, parameter 14 is 2097152: 4194306 entries, at most "
         "4194304"},
        {"D 2^21 - 1: within", CpmParams().set(14, "2097151").set(15, "1").set(16, "2"), ""},
        // Branches of 2 states x 2^21 symbols, one sample each.
        {"M 2^21, h 1, P 2, sps 1: 4194304 branches, within",
         oneSamplePerSymbol().set(0, "2097152").set(15, "1").set(16, "2"), ""},
        {"M 2^21, h 1, P 2, sps 2: reference waveforms of 8388608 samples",
         CpmParams().set(0, "2097152").set(15, "1").set(16, "2").set(9, "2").set(11, "[1 1; 0 0]"), tooLarge,
         "Here the table of reference waveforms, the Parameter 16 (Modulation-index denominator P) x Parameter 0 "
         "(M-ary number M)^(Parameter 7 (Pulse length L) - 1) states times Parameter 0 (M-ary number M) times the "
         "elements of Parameter 15 (Modulation index h) times Parameter 9 (Samples per symbol sps), is too large.",
         "parameter 16 is 2, parameter 0 is 2097152, parameter 7 is 1, parameter 15 is 1, parameter 9 is 2: 8388608 "
         "entries, at most 4194304"},
        {"M 2^19, h 1/2, P 8, sps 1: 4194304 branches, within",
         oneSamplePerSymbol().set(0, "524288").set(15, "0.5").set(16, "8"), ""},
        {"M 2^19, h [1/2 1/2], P 8, sps 1: two index positions of 4194304 branches",
         oneSamplePerSymbol().set(0, "524288").set(15, "[0.5 0.5]").set(16, "8"), tooLarge, "",
         ", parameter 15 is [0.5 0.5], parameter 9 is 1: 8388608 entries, at most 4194304"},
        // M 2, L 3, h 2: 4P states of 2 successor memories of 2 symbols each.
        {"P 2^18: successor memories of 4194304 entries, within",
         oneSamplePerSymbol().set(0, "2").set(7, "3").set(12, "1").set(15, "2").set(16, "262144").set(14, "1"), ""},
        {"P 2^18 + 1: successor memories of 4194320 entries",
         oneSamplePerSymbol().set(0, "2").set(7, "3").set(12, "1").set(15, "2").set(16, "262145").set(14, "1"),
         tooLarge, "Here the table of successor memories,",
         "parameter 16 is 262145, parameter 0 is 2, parameter 7 is 3: 4194320 entries, at most 4194304"},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        CpmBlock b(c.params);
        // 8 rows are whole symbols for sps 1, 2 and 4, so the frame length is not what gets
        // refused.
        EXPECT_EQ(setUp(b, 8), c.error);
        if (!c.error.empty()) {
            // The sizes are checked before anything is registered, so a refusal must leave neither
            // work vectors nor run-time parameters behind.
            EXPECT_TRUE(b.record().dworks.empty());
            EXPECT_TRUE(b.record().rtps.empty());
            // An empty text is found at position 0 of any string, so cases that leave these fields
            // empty pass without a check.
            EXPECT_NE(b.firstErrorText().find(c.says), std::string::npos) << b.firstErrorText();
            EXPECT_NE(b.firstErrorValues().find(c.shows), std::string::npos) << b.firstErrorValues();
        }
    }
}

TEST(CpmWorkVectors, AFrameBeyondTheBufferLimitIsRefused) {
    CpmBlock b;
    // The default trellis is small, so the input ring of 2^27 + 4 + 2^27 samples is what breaks a
    // limit, and the error names the frame.
    EXPECT_EQ(setUp(b, 1 << 27), "comm:system:frameSizeTooLarge");
    EXPECT_TRUE(b.record().dworks.empty());
}

TEST(CpmWorkVectors, SamplesPerSymbolOf2To31AreRefused) {
    // sps saturates to 2^31 - 1: its pulse coefficients cannot be given, so
    // the sizes are reached in simulation mode 1 with empty coefficients.
    CpmBlock b(CpmParams().set(9, "2147483648").set(11, "[]").set(10, "2"));
    // The mode has to be set before registerAndCheck, which would otherwise refuse the empty
    // coefficients.
    b.settings().simMode = 1;
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    // Processing is multirate here, so one sample is a valid input and no frame is proposed.
    ASSERT_EQ(b.proposeInputDims(0, {1, 1}), "");
    ASSERT_EQ(b.proposeInputType(0, 0), "");
    // The reference waveforms grow with sps: with M 4 even a single state would need 4 x (2^31 -
    // 1) samples. The trellis limit is reported, not the one on the frame.
    EXPECT_EQ(b.setWorkWidths(), "comm:system:trellisMemoryTooLarge");
    EXPECT_TRUE(b.record().dworks.empty());
}

}  // namespace
