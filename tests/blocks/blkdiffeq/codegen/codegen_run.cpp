/*
 * Checks a filter's generated C against its simulation and returns the first disagreement as text,
 * an empty string meaning agreement. The spec overload builds a FilterRun and passes it on; the
 * other fixes the comparison rules, inspects the source where asked, then takes both sides through
 * initialization, the steps and an optional reset, stopping at the first failure. A separate path
 * starts a model up, records its generated unit and prints it as C without comparing anything.
 */
#include "codegen_run.h"

#include <emit/block_capture.h>
#include <emit/c_emitter.h>
#include <emit/portable_c.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wrapped_value_arithmetic.h"

std::string parityDifference(const FilterRunSpec& setup, const ParityOptions& options,
                             const std::string& compilerCommand) {
    FilterRun run(setup);
    return parityDifference(run, options, compilerCommand);
}

std::string parityDifference(FilterRun& run, const ParityOptions& options, const std::string& compilerCommand) {
    const int steps = options.steps;
    const int resetAfter = options.resetAfter;
    emit::SimParity parity(run.model(), "filt", compilerCommand);
    emit::ComparisonRules rules;
    const emit::Tolerance tolerance = options.absolute > 0.0 ? emit::Tolerance::absolute(options.absolute)
                                                             : emit::Tolerance::ulps(options.ulps);
    const emit::BlockStorage& storage = parity.generatedStorage();
    for (const emit::Buffer& b : storage.outputs) rules.tolerate(b.name, tolerance);
    for (const emit::Buffer& b : storage.dworks) {
        // Work vectors that are not floating point must match exactly even when the outputs have a
        // tolerance, as must a buffer with no element type.
        rules.tolerate(b.name, b.elem && b.elem->isFloat() ? tolerance : emit::Tolerance::ulps(0));
        if (!options.compareStates) rules.exclude(b.name);
    }
    parity.setRules(rules);
    if (options.checkPortable) {
        const std::string errors = emit::portabilityErrors(parity.source());
        if (!errors.empty()) return "not portable: " + errors;
    }
    if (options.saturating) {
        const std::vector<std::string> wrapped = sweep::wrappedValueArithmetic(parity.source());
        if (!wrapped.empty())
            return "value arithmetic wraps through unsigned casts: " + wrapped.front() + "\n" + parity.source();
    }
    const emit::Difference init = parity.checkInitialization();
    if (init.found) return init.describe() + "\n" + parity.source();
    // With 4 steps and resetAfter 2 this runs 2, resets, then runs 4 - 2 = 2 more. Keep resetAfter
    // no larger than steps, or that last count goes negative.
    const int first = resetAfter > 0 ? resetAfter : steps;
    emit::Difference d = parity.run(first);
    if (d.found || resetAfter <= 0) return d.found ? d.describe() + "\n" + parity.source() : "";
    d = parity.reset();
    if (d.found) return d.describe();
    d = parity.run(steps - first);
    return d.found ? d.describe() + "\n" + parity.source() : "";
}

void expectParity(const FilterRunSpec& setup, const ParityOptions& options) {
    EXPECT_EQ(parityDifference(setup, options), "");
}

RecordedCode recordCode(const FilterRunSpec& setup) {
    FilterRun run(setup);
    run.model().initialize();
    RecordedCode r;
    CG::BlockDesc desc = emit::describeBlock(*run.model().block("filt").record());
    desc.name = "filt";
    CG::GenContext ctx(desc, r.model, emit::hostTypeResolver());
    run.model().generateCode("filt", &ctx);
    r.source = emit::emitBlockC(ctx.unit(), r.model);
    // The unit is moved out only after the C has been printed from it.
    r.unit = std::move(ctx.unit());
    return r;
}
