#include "codegen_run.h"

#include <emit/block_capture.h>
#include <emit/c_emitter.h>
#include <emit/portable_c.h>
#include <gtest/gtest.h>

void expectParity(const FilterRunSpec& spec, const ParityOptions& options) {
    const int steps = options.steps;
    const int resetAfter = options.resetAfter;
    FilterRun run(spec);
    emit::SimParity parity(run.model(), "filt");
    emit::ComparisonRules rules;
    const emit::Tolerance tolerance = options.absolute > 0.0 ? emit::Tolerance::absolute(options.absolute)
                                                             : emit::Tolerance::ulps(options.ulps);
    const emit::BlockStorage& storage = parity.generatedStorage();
    for (const emit::Buffer& b : storage.outputs) rules.tolerate(b.name, tolerance);
    for (const emit::Buffer& b : storage.dworks) {
        rules.tolerate(b.name, b.elem && b.elem->isFloat() ? tolerance : emit::Tolerance::ulps(0));
        if (!options.compareStates) rules.exclude(b.name);
    }
    parity.setRules(rules);
    if (options.checkPortable) {
        EXPECT_EQ(emit::portabilityErrors(parity.source()), "");
    }
    const emit::Difference init = parity.checkInitialization();
    EXPECT_FALSE(init.found) << init.describe() << "\n" << parity.source();
    if (init.found) return;
    const int first = resetAfter > 0 ? resetAfter : steps;
    emit::Difference d = parity.run(first);
    EXPECT_FALSE(d.found) << d.describe() << "\n" << parity.source();
    if (d.found || resetAfter <= 0) return;
    d = parity.reset();
    EXPECT_FALSE(d.found) << d.describe();
    d = parity.run(steps - first);
    EXPECT_FALSE(d.found) << d.describe() << "\n" << parity.source();
}

RecordedCode recordCode(const FilterRunSpec& spec) {
    FilterRun run(spec);
    run.model().initialize();
    RecordedCode r;
    CG::BlockDesc desc = emit::describeBlock(*run.model().block("filt").record());
    desc.name = "filt";
    CG::GenContext ctx(desc, r.model, emit::hostTypeResolver());
    run.model().generateCode("filt", &ctx);
    r.source = emit::emitBlockC(ctx.unit(), r.model);
    r.unit = std::move(ctx.unit());
    return r;
}
