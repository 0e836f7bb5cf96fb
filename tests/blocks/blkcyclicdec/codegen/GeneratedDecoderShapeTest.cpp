// What the decoder's generator emits (one output function with the comments
// in order, nothing else) and its callback without run-time state.
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "DecoderModel.h"
#include "callback_harness.h"

namespace {

// The comments of the Parts' vocabulary, in the order they appear in the
// generated function of a decoder with erasures (each is the start of a
// comment's text).
const std::vector<std::string> kCommentsInOrder = {
    "start of COMM_DoBerlekamp() ",
    "The function uses the algorithm  described",
    "PART I - ERROR LOCATOR POLYNOMIAL COMPUTATION",
    "Compute syndrome series : length = 2*t",
    " start of assignInputs(): Populate the codeword and erasure vectors with the proper data ",
    "Assign message symbols.",
    "If there are erasures, insert zeros in the erased positions.",
    "Assign parity symbols, again accounting for erasures",
    "no puncturing",
    " end of assignInputs() ",
    "Decoding failure if the tables cannot decode the codeword",
    " start of assignOutputs():Populate output vectors with proper data",
    " end of assignOutputs() ",
    "Initialize Gamma(Z) = 1 : ASCENDING ORDER.  length = 2t+1",
    "Calculate the erasure polynomial GammaZ.GammaZ is the set of coefficients",
    " start of calculateGammaZ() -- Calculate the erasure locator polynomial",
    "Raise alpha (2) to the erasure power, and put it in GammaZTemp[1]",
    " start of gf_pow():gf_pow raises x^yd ",
    " start of gf_div():gf_div divides the scalars x/b",
    " start of gf_mul: gf_mul multiplies the scalars  a * b",
    "end of gf_mul()",
    " end of gf_div()",
    " end of gf_pow() ",
    "Convolve GammaZ with GammaZTemp",
    " start of gf_conv():gf_conv convolves A with B and stores the result in retValue ",
    " end of gf_conv() ",
    " end of calculateGammaZ() ",
    "Calculate the syndrome by evaluating the codeword at successive",
    "CCode[nfull-1-j] is the current input code symbol.",
    "Stop if all syndromes == 0 (i.e. input word is already a valid BCH/RS codeword)",
    "Calclate the error/erasure locator polynomial PsiZ",
    " start of calculatePsiZ(): Calculate the error/erasure locator polynomial PsiZ",
    "Box 1 -- Initializations",
    "       initialized as GammaZ in case there are erasures.",
    "2*t-numErasPuncs iterations (Diamond 3)",
    "Diamond 1 -- Continue if the discrepancy is not equal to zero",
    "Diamond 2 ",
    "Box 9 -- Correction polynomial",
    " end of calculatePsiZ ",
    "FIND ERROR LOCATIONS",
    "Degree of Psi(Z) must be equal to L and larger than 0",
    "Initialize contents at pointer Errloc",
    " start of gf_roots() ",
    " start of gf_deconv --- deconvolves A from B ",
    " end of gf_deconv ",
    " end of gf_roots()",
    "Decoding failure if one of the following conditions is met:",
    "Test if the error locations are unique",
    "Decoding failure if an error location lies outside the codeword",
    "or in a shortened position, which is known to be zero",
    "PART II - FIND ERROR MAGNITUDES AT EACH OF THE ERROR/ERASURE LOCATIONS,",
    " start of correctErrors():Calculate the error magnitude in the current error position, ",
    "Compute derivative of PsiZ",
    "Find error magnitude at each error location.",
    "Dot product for numerator term",
    "Dot product for denominator",
    "Re-use space in Temp1",
    "Keep the magnitude: every one is found before any symbol is corrected",
    "Correct the current error",
    " end of correctErrors() ",
    "Assign outputs.  Reduce cnumerr by the number of punctures and erasures.",
    " end of COMM_DoBerlekamp() ",
};

// Builds a model whose frames come from the fixed seed 1, attaches SimParity to its block "dec"
// and returns the generated text without running a step. The text is returned by value, so it
// outlives the model and the parity object, which are both local.
std::string generatedSource(const CodeConfig& c)
{
    const Frames frames = makeFrames(c, 1);
    auto model = decoderModel(c, frames);
    emit::SimParity parity(*model, "dec");
    return parity.source();
}

TEST(GeneratedDecoderShape, CommentsInOrder)
{
    // Only erasures are switched on. The puncture vector is left unset, which is why the list
    // expects "no puncturing".
    CodeConfig c;
    c.name = "RS(15,11) erasures";
    c.erasures = true;
    const std::string source = generatedSource(c);
    // Offset from which the next comment is searched; it only moves forward, so a comment that
    // exists but comes too early counts as missing.
    size_t at = 0;
    for (const std::string& comment : kCommentsInOrder) {
        const size_t found = source.find("/* " + comment, at);
        // Stops the test at the first miss: npos + 1 wraps to 0, so going on would restart the
        // search at the top of the source.
        ASSERT_NE(found, std::string::npos) << "missing after offset " << at << ": \"" << comment << "\"\n" << source;
        // One past the start of this match, so the same occurrence cannot satisfy the next entry
        // as well.
        at = found + 1;
    }
    EXPECT_NE(source.find("/* toolbox/comm/src/sfun/sblkcyclicdec:"), std::string::npos);
}

TEST(GeneratedDecoderShape, TheOutputFunctionIsTheOnlyFunction)
{
    CodeConfig c;
    c.name = "RS(15,11) punctured";
    // One entry per parity symbol, 15 - 11 = 4 of them; the 0 leaves out the third.
    c.punctureVector = {1, 1, 0, 1};
    const std::string source = generatedSource(c);
    // The entry points beside the output function are checked through the text that declares each
    // of them empty.
    EXPECT_NE(source.find("dec_start(ctx): once, after binding (does nothing)"), std::string::npos);
    EXPECT_NE(source.find("dec_initialize(ctx): at the start and at every reset (does nothing)"), std::string::npos);
    EXPECT_NE(source.find("dec_outputDims(ctx): before each output call: the current output sizes (does nothing)"),
              std::string::npos);
    // Nothing outlined: every static function is one of the emitter's helpers.
    const std::regex staticFunction(R"(\nstatic [^\n=;]*\b(\w+)\()");
    // A match needs "static" at the start of a line and a name directly before a parenthesis, with
    // no "=" or ";" in between, so an initialized table such as "static const int a[] = {" is
    // passed over. Group 1 is the function's name. The iterator refers to both the source and the
    // regex, so both must stay alive during the loop.
    for (auto it = std::sregex_iterator(source.begin(), source.end(), staticFunction); it != std::sregex_iterator();
         ++it) {
        // rfind with position 0 looks only at the start of the name: it gives 0 for a "cg_" prefix
        // and npos otherwise.
        EXPECT_EQ((*it)[1].str().rfind("cg_", 0), 0u) << (*it)[1].str();
    }
    // Puncturing is settled while generating: the source carries the comment of the punctured
    // branch and not the one an unpunctured decoder gets.
    EXPECT_NE(source.find("For punctured codewords, insert zeros in the punctured positions."), std::string::npos);
    EXPECT_EQ(source.find("no puncturing"), std::string::npos);
}

TEST(GeneratedDecoderShape, OnlyABinaryCodeTestsItsMagnitudes)
{
    const std::string test = "/* Decoding failure if an error magnitude of the binary code is not 0 or 1";
    CodeConfig rsCode;
    rsCode.name = "RS(15,11)";
    EXPECT_EQ(generatedSource(rsCode).find(test), std::string::npos);
    // No flag may remain either, so the choice between the two kinds of code is not left to run
    // time.
    EXPECT_EQ(generatedSource(rsCode).find("isBinary"), std::string::npos);

    CodeConfig bchCode;
    bchCode.name = "BCH(15,7)";
    bchCode.bch = true;
    // A binary code of length 15 that corrects two errors needs 8 parity bits where Reed-Solomon
    // needs 4 symbols, hence 7 message bits.
    bchCode.K = 7;
    const std::string source = generatedSource(bchCode);
    // The three offsets fix the order in the function: symbols are corrected, then the magnitudes
    // are tested, then the outputs are assigned.
    const size_t correction = source.find("/* Correct the current error");
    const size_t failure = source.find(test);
    ASSERT_NE(correction, std::string::npos);
    ASSERT_NE(failure, std::string::npos);
    EXPECT_LT(correction, failure);
    EXPECT_LT(failure, source.find("/* Assign outputs.  Reduce cnumerr"));
}

}  // namespace

TEST(DecoderCodeGenCallback, WithoutRunTimeStateReportsAndGeneratesNothing)
{
    // The callback is tried in two states without run-time state: here before mdlStart has run,
    // and below after mdlTerminate. Both must end in the same error.
    cbtest::CallbackHarness h("blkcyclicdec", DecoderSettings::rs(15, 11, 4, 2, 19, 1, 0).counts().literals());
    ASSERT_EQ(h.registerAndCheck(), "");
    ASSERT_TRUE(h.exports("mdlORVCG"));
    // A null context: generating anything here would fault.
    h.callbacks().orvcg(h.block(), nullptr);
    EXPECT_EQ(h.firstErrorId(), "comm:system:codeGenNeedsStartedBlock");

    // Drops the first error, so that the id and the number of errors checked at the end belong to
    // the second half alone.
    h.clearMessages();
    h.beginPropagation();
    // 30 symbols are two codewords of 15.
    ASSERT_EQ(h.proposeInputDims(0, {30, 1}), "");
    ASSERT_EQ(h.proposeInputType(0, 0), "");
    ASSERT_EQ(h.setDefaultTypes(), "");
    ASSERT_EQ(h.setWorkWidths(), "");
    h.allocate();
    // Start followed at once by terminate leaves a block that was started but is so no longer;
    // having been started once must not be enough for the callback.
    ASSERT_EQ(h.call("mdlStart"), "");
    ASSERT_EQ(h.call("mdlTerminate"), "");
    h.callbacks().orvcg(h.block(), nullptr);
    EXPECT_EQ(h.firstErrorId(), "comm:system:codeGenNeedsStartedBlock");
    // Exactly one error: the refused call reports once, and the steps since the messages were
    // cleared added none.
    EXPECT_EQ(h.errors().size(), 1u);
}
