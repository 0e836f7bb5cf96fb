// The parity run against a reference block.
#include <emit/parity.h>

#include "status_difference.h"

#include <algorithm>

namespace emit {

// A negative step stands for initialisation. With step 3, atReset, buffer y and element 2 the text
// starts "reset before step 3, y[2]: simulation".
std::string Difference::describe() const
{
    if (!found) return "no difference";
    const std::string when = step < 0 ? "initialisation" : (atReset ? "reset before step " : "step ") + std::to_string(step);
    return when + ", " + buffer + "[" + std::to_string(element) + "]: simulation " + simValue + ", generated " +
           genValue;
}

Difference statusDifference(long step, bool simError, bool simStop, bool genError, bool genStop)
{
    Difference d;
    d.found = true;
    d.step = step;
    d.buffer = "status";
    d.element = 0;
    d.simValue = std::string(simError ? "error" : "no error") + (simStop ? ", stop" : "");
    d.genValue = std::string(genError ? "error" : "no error") + (genStop ? ", stop" : "");
    return d;
}

// Runs both sides through the schedule and returns the first difference, or one with found false
// if they agree. It neither starts nor initialises either side and does not bind gen to
// genStorage, so the caller has to do that first.
Difference runParity(ReferenceBlock& ref, CompiledBlock& gen, StorageCopy& genStorage, const Schedule& schedule,
                     const std::function<void(long step)>& feed, const ComparisonRules& rules)
{
    rules.checkNames(ref.storage());
    // At least one flag exists even when numTasks is 0 or less.
    std::vector<int> flags(static_cast<size_t>(std::max(schedule.numTasks, 1)), 0);
    for (size_t step = 0; step < schedule.hits.size(); ++step) {
        const long st = static_cast<long>(step);
        if (feed) feed(st);
        // Only the inputs are taken from the reference; copying outputs or dworks too would hide a
        // drift in the generated code's state.
        genStorage.copyInputsFrom(ref.storage());
        const std::vector<int>& hit = schedule.hits[step];
        bool simStop = false, ended = false;
        Difference d;
        // one call on both sides; false when the run ends here
        auto call = [&](const int* f) {
            // The count is compared with its value before the call, so an earlier error is not
            // taken for a new one.
            const int genErrorsBefore = gen.status().errorCount;
            ref.output(f);
            gen.output(f);
            const bool simError = ref.errorRaised();
            const bool genError = gen.status().errorCount > genErrorsBefore;
            simStop = simStop || ref.stopRequested();
            if (simError || genError) {
                // compared up to the error: status only
                ended = true;
                if (simError != genError) d = statusDifference(st, simError, simStop, genError, gen.status().stopRequested != 0);
                return false;
            }
            return true;
        };
        // One call per task that hits, with only its flag set: hits 1,0,1 give calls with 1,0,0
        // and then 0,0,1, and storage is compared after each.
        if (schedule.multitasking) {
            for (size_t t = 0; t < hit.size() && t < flags.size(); ++t) {
                if (!hit[t]) continue;
                std::fill(flags.begin(), flags.end(), 0);
                flags[t] = 1;
                if (!call(flags.data())) break;
                d = compareStorage(ref.storage(), genStorage.view(), st, rules);
                if (d.found) return d;
            }
        } else {
            bool any = false;
            for (size_t t = 0; t < flags.size(); ++t) {
                flags[t] = t < hit.size() ? hit[t] : 0;
                any = any || flags[t];
            }
            if (any && call(flags.data())) d = compareStorage(ref.storage(), genStorage.view(), st, rules);
        }
        // If both sides raised an error, d is still empty here and the run ends as agreement.
        if (d.found || ended) return d;
        const bool genStop = gen.status().stopRequested != 0;
        if (simStop != genStop) return statusDifference(st, false, simStop, false, genStop);
        if (simStop) break;
    }
    return Difference{};
}

}  // namespace emit
