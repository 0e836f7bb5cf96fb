// corvan run [--steps N] [--quiet] MODEL: builds the model of a model file,
// runs it, and prints what its sinks collected (one line per sink hit) and
// the workspace variables its blocks set.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "array_printer.h"
#include "command.h"
#include "hostutil/text_stream.h"
#include "libyx/shown_text.h"
#include "libzab/zab.h"
#include "options.h"
#include "plugins.h"
#include "report.h"
#include "run_progress.h"
#include "sim/model.h"
#ifdef CORVAN_SIM_MODEL_FILES
#include "sim/model_file.h"
#endif

namespace {
constexpr const char* usage =
    "run [--steps N] [--quiet] MODEL     run a model file (JSON) and print what its sinks collected";

constexpr const char* help =
    "run [--steps N] [--quiet] MODEL\n"
    "\n"
    "Builds the model described by the JSON file MODEL (format: docs/model-files.md), runs it\n"
    "and prints, for every sink that prints, its name and then one line per sink hit with the\n"
    "samples of that hit; then, for every workspace variable the run set (blocks that write\n"
    "their result to the workspace), its name and then one line per row of its value.\n"
    "Warnings and errors go to stderr, followed by a one-line summary (steps, simulated\n"
    "time, wall time). On a terminal, a run that lasts more than about two seconds shows\n"
    "its progress on stderr.\n"
    "\n"
    "Options (before or after MODEL):\n"
    "  --steps N     run N base steps instead of the model's \"steps\" or \"stopTime\"\n"
    "  --quiet       print neither progress nor the summary line\n"
    "  -h, --help    print this help\n"
    "\n"
    "An error recorded by any block at any time of the run, its end included (for example a\n"
    "sink that cannot write its file), is printed and makes the exit code 1. So does memory\n"
    "that runs out, with a message that says where (as the model was set up, at a step, as the\n"
    "run ended); every file then stays as it was.\n"
    "\n"
    "Examples:\n"
    "  corvan run examples/viterbi_k3_terminated.json\n"
    "  corvan run examples/viterbi_k7_soft.json --steps 1\n";

int runUsageError(const std::string& what) {
    std::cerr << "corvan run: " << what << "\nusage: corvan " << usage << "\n(corvan help run prints every option)\n";
    return cli::exitUsage;
}

// What memory that runs out before the first step is said as, after
// "corvan run: ": while the command line is taken, the model read, the
// host's functions registered and the blocks set up and started.
constexpr const char* kRanOutInSetup = "memory ran out as the model was set up, before its first step";

#ifdef CORVAN_SIM_MODEL_FILES
// Where memory ran out: as the model was read or set up (before its first
// step), at a step, or as the run ended (its blocks' ends, what it prints).
enum class RanOut { no, setup, steps, end };

// What the sinks that print or keep cost, and what to change: said where
// memory ran out once the steps had begun.
constexpr const char* kSamplesAdvice =
    ": the sinks that print (or keep) hold every sample of the run in memory until it ends. Run fewer steps "
    "(--steps N, or the model's \"steps\"), or give such sinks a \"file\" and \"print\": false, which writes each "
    "hit to the file and keeps nothing in memory.";

// Says that memory ran out and where, in one write, formed without memory
// from the heap; the advice only where the model has sinks that hold
// samples and its steps had begun.
void reportRanOut(RanOut where, std::int64_t done, std::int64_t total, bool keepsSamples) {
    static char text[1024];
    const auto n = static_cast<long long>(done);
    const auto of = static_cast<long long>(total);
    if (where == RanOut::setup)
        std::snprintf(text, sizeof text, "corvan run: %s", kRanOutInSetup);
    else if (where == RanOut::steps)
        std::snprintf(text, sizeof text, "corvan run: memory ran out at step %lld of %lld", n, of);
    else
        std::snprintf(text, sizeof text, "corvan run: memory ran out as the run ended, after %lld of %lld steps", n, of);
    const std::string_view advice = keepsSamples && where != RanOut::setup ? kSamplesAdvice : "";
    cli::putMessage(std::cerr, {text, advice, "\n"});
}

// What a run prints on standard output: each sink that prints, then each
// workspace variable the blocks set (at their end).
std::string printedSection(sim::LoadedModel& loaded) {
    hostutil::TextStream out;
    for (const std::string& name : loaded.printedSinks) {
        out << yx::shownText(name) << ":\n";
        loaded.model->block(name).sinkData().writeText(out);
    }
    for (const std::string& name : zab::variableNames("base")) {
        out << yx::shownText(name) << ":\n";
        cli::printRows(out, zab::getVariable("base", name));
    }
    return out.take();
}

// Runs the model's steps, showing progress; returns the steps run. `phase`
// becomes steps once the model is set up.
std::int64_t runSteps(sim::LoadedModel& loaded, cli::RunProgress& progress, std::int64_t total, RanOut& phase) {
    loaded.model->run(0);  // starts the run, also one of no steps: the sinks make their files
    phase = RanOut::steps;
    std::int64_t done = 0;
    while (done < total) {
        const std::int64_t chunk = std::min<std::int64_t>(total - done, 64);
        const std::int64_t ran = loaded.model->run(chunk);
        done += ran;
        progress.update(done);
        if (ran < chunk) break;  // a block asked to stop
    }
    return done;
}
#endif

int runModel(const std::vector<std::string>& args) {
#ifndef CORVAN_SIM_MODEL_FILES
    (void)args;
    std::cerr << "corvan run: this build cannot read model files\n";
    return cli::exitUsage;
#else
    long long steps = -1;
    bool quiet = false;
    std::string path;
    try {
        const cli::ParsedArgs a = cli::parseArgs(args, {{"--steps"}, {"--quiet"}});
        if (!a.error.empty()) return runUsageError(a.error);
        if (a.operands.size() != 1) return runUsageError(a.operands.empty() ? "missing MODEL" : "give one MODEL only");
        if (const auto v = a.value("--steps")) {
            const auto n = cli::parseCount(*v, 0, 1000000000);
            if (!n) return runUsageError("--steps needs a whole number from 0 to 1000000000");
            steps = *n;
        }
        quiet = a.has("--quiet");
        path = a.operands[0];
    } catch (const std::bad_alloc&) {
        reportRanOut(RanOut::setup, 0, 0, false);
        return cli::exitFailed;
    }

    sim::LoadedModel loaded;
    try {
        loaded = sim::loadModelFile(path);
    } catch (const sim::ModelFileError& e) {
        if (e.missingPlugin().empty()) std::cerr << "corvan run: " << e.what() << "\n";
        else cli::putNotFound(std::cerr, e.what(), e.missingPlugin(), e.missingKind());
        return cli::exitUsage;
    } catch (const sim::BlockError& e) {
        cli::printBlockError(std::cerr, e);
        return cli::exitFailed;
    } catch (const std::bad_alloc&) {
        reportRanOut(RanOut::setup, 0, 0, false);
        return cli::exitFailed;
    }
    if (steps >= 0) {
        loaded.steps = steps;
        loaded.stopTime = -1.0;
    }
    sim::Model& model = *loaded.model;
    cli::RunProgress progress(0, false);
    std::string ending;
    std::optional<sim::BlockError> runError, endError;
    RanOut phase = RanOut::setup;
    RanOut ranOut = RanOut::no;  // where memory ran out: the sinks' samples are then not printed
    std::int64_t total = 0;
    try {
        total = loaded.totalSteps();
        progress = cli::RunProgress(total, !quiet && ::isatty(2));
        if (runSteps(loaded, progress, total, phase) < total) ending = " (a block asked to stop)";
    } catch (const sim::BlockError& e) {
        try {
            runError = e;
        } catch (const std::bad_alloc&) {
            ranOut = phase;  // the error's copy: memory ran out, which is said instead
        }
    } catch (const std::bad_alloc&) {
        ranOut = phase;
    } catch (const sim::ModelFileError& e) {
        // A stop time beyond the step limit, known once the base step is.
        std::cerr << "corvan run: " << e.what() << "\n";
        try {
            model.terminate();
        } catch (const sim::BlockError&) {
        }
        return cli::exitUsage;
    }
    progress.finish();
    // Memory that runs out from here on ran out as the run ended: nothing
    // is printed on standard output, and every file stays as it was.
    std::string printed;
    const auto ranOutAtTheEnd = [&] {
        if (ranOut == RanOut::no) ranOut = RanOut::end;
        printed = std::string();
    };
    try {
        model.endBlocks();
    } catch (const sim::BlockError& e) {
        try {
            endError = e;
        } catch (const std::bad_alloc&) {
            ranOutAtTheEnd();
        }
    } catch (const std::bad_alloc&) {
        ranOutAtTheEnd();
    }
    // Everything the run prints is made before the sinks' files take their
    // names: memory that runs out while it is made leaves every file as it
    // was, and once the files are in place nothing more needs memory but
    // the message of a commit that failed, which has put every file back.
    const sim::BlockError* reported = runError ? &*runError : endError ? &*endError : nullptr;
    cli::RecordedMessages messages;
    cli::RunSummary summary;
    try {
        if (!runError && ranOut == RanOut::no) printed = printedSection(loaded);
        messages = cli::recordedMessages(model, reported);
        if (runError) ending = " (stopped by an error)";
        if (ranOut != RanOut::no) ending = " (memory ran out)";
        if (!quiet) summary = cli::runSummary(model.name(), model.stepCount(), model.time(), ending);
    } catch (const std::bad_alloc&) {
        ranOutAtTheEnd();
        messages = {};
        summary = {};
    }
    if (ranOut != RanOut::no) model.keepFilesAsTheyWere();
    std::optional<sim::BlockError> commitError;
    try {
        try {
            model.endFiles();
        } catch (const sim::BlockError& e) {
            commitError = e;  // every file was put back
        }
    } catch (const std::bad_alloc&) {
        // before the files took their names, or as a failed commit was told
        ranOutAtTheEnd();
        commitError.reset();
        summary = {};
    }
    // The wall time counts the files' commit, a wait for a folder's lock too.
    const double wallSeconds = progress.elapsedSeconds();
    std::cout << printed << std::flush;
    cli::putMessages(std::cerr, messages.texts);
    if (ranOut != RanOut::no) reportRanOut(ranOut, model.stepCount(), total, loaded.keepsSamples);
    int errors = messages.errors;
    if (commitError) {
        cli::printBlockError(std::cerr, *commitError);
        ++errors;
    }
    cli::putRunSummary(std::cerr, summary, wallSeconds);
    std::cerr << std::flush;
    return errors > 0 || ranOut != RanOut::no ? cli::exitFailed : cli::exitOk;
#endif
}

const cli::Command reg{"run", usage, help, &runModel, kRanOutInSetup};
}  // namespace
