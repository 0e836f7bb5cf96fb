/*
 * Feeds shape proposals to a block's own callbacks and compares the first error recorded with the
 * expected text, an empty text standing for no error. Each row builds its own harness, registers
 * the block and begins propagation before it proposes anything. Mismatches are collected as
 * readable lines, so one failing row doesn't stop the others.
 */
#include "shape_guards.h"

#include "callback_harness.h"
#include "callbackbridge/types.h"

namespace cbtest {

namespace {

const char* sideName(Side s) { return s == Side::input ? "input" : "output"; }

// The first error recorded: its identifier and arguments, in one text.
std::string firstError(const CallbackHarness& h) {
    // Id and arguments are joined by spaces, as in "dspshared:system:portMoreThan2D input 0", the
    // layout in which shapeGuardFaults builds its expectations.
    std::string text = h.firstErrorId();
    for (const std::string& a : h.firstErrorArgs()) text += " " + a;
    return text;
}

std::string describe(const ShapeProposal& p) {
    std::string text = std::string(sideName(p.at.side)) + " " + std::to_string(p.at.port) + " [";
    for (std::size_t i = 0; i < p.dims.size(); ++i) text += (i ? " " : "") + std::to_string(p.dims[i]);
    return text + "]";
}

// Registers the block and makes one proposal through its own callback.
std::string proposalOutcome(const ShapeGuardCase& c, const ShapeProposal& p) {
    CallbackHarness h(c.deliverable, c.params);
    // A registration error becomes the row's outcome, so it shows up as a mismatch under its own
    // id.
    if (!h.registerAndCheck().empty()) return firstError(h);
    h.beginPropagation();
    if (p.at.side == Side::input) h.proposeInputDims(p.at.port, p.dims);
    else h.proposeOutputDims(p.at.port, p.dims);
    return firstError(h);
}

// Registers the block, proposes the variable-size mode at an input (through
// the block's own dimensions-mode callback when it registers one) and calls
// mdlSetWorkWidths.
std::string variableSizeOutcome(const ShapeGuardCase& c, int port) {
    CallbackHarness h(c.deliverable, c.params);
    if (!h.registerAndCheck().empty()) return firstError(h);
    h.beginPropagation();
    // Work widths are set only when the mode proposal raised no error, so the refusal may come
    // from either step.
    if (h.proposeDimsMode(port, VARIABLE_DIMS_MODE).empty()) h.setWorkWidths();
    return firstError(h);
}

void expect(std::vector<std::string>& faults, const std::string& row, const std::string& got, const std::string& want) {
    if (got != want) faults.push_back(row + ": " + (got.empty() ? "no error" : got) + ", expected " +
                                      (want.empty() ? "no error" : want));
}

}  // namespace

std::vector<std::string> shapeGuardFaults(const ShapeGuardCase& c) {
    std::vector<std::string> faults;
    // This row catches a block that refuses everything.
    expect(faults, describe(c.accepted), proposalOutcome(c, c.accepted), "");
    for (const PortRef& at : c.ports) {
        const std::string want =
            std::string("dspshared:system:portMoreThan2D ") + sideName(at.side) + " " + std::to_string(at.port);
        // With n 3 the shapes are [3 1 2] and [1 1 3], so a third dimension must be refused
        // whether the samples lie along the first or the last.
        for (const ShapeProposal& row : {ShapeProposal{at, {c.n, 1, 2}}, ShapeProposal{at, {1, 1, c.n}}})
            expect(faults, describe(row), proposalOutcome(c, row), want);
    }
    for (int port : c.fixedSizeInputs)
        expect(faults, "variable-size input " + std::to_string(port), variableSizeOutcome(c, port),
               "dspshared:system:portVarSizeNotSupported input " + std::to_string(port));
    return faults;
}

}  // namespace cbtest
