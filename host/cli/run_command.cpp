// corvan run [--steps N] MODEL: builds the model of a model file, runs it,
// and prints what its sinks collected (one line per sink hit).
#include <iostream>

#include "command.h"
#include "sim/model.h"
#ifdef CORVAN_SIM_MODEL_FILES
#include "sim/model_file.h"
#endif

namespace {
constexpr const char* usage =
    "run [--steps N] MODEL                 run a model file (JSON) and print what its sinks collected";

int runUsageError(const std::string& what) {
    std::cerr << "corvan run: " << what << "\nusage: corvan " << usage << "\n";
    return 2;
}

int runModel(const std::vector<std::string>& args) {
#ifndef CORVAN_SIM_MODEL_FILES
    (void)args;
    std::cerr << "corvan run: this build cannot read model files\n";
    return 2;
#else
    long long steps = -1;
    std::size_t next = 0;
    if (next < args.size() && args[next] == "--steps") {
        if (next + 1 >= args.size()) return runUsageError("--steps needs a number");
        const std::string& v = args[next + 1];
        if (v.empty() || v.size() > 9 || v.find_first_not_of("0123456789") != std::string::npos)
            return runUsageError("--steps needs a number from 0 to 999999999");
        steps = std::stoll(v);
        next += 2;
    }
    if (next + 1 != args.size()) return runUsageError(next >= args.size() ? "missing MODEL" : "too many arguments");
    const std::string path = args[next];
    sim::LoadedModel loaded;
    try {
        loaded = sim::loadModelFile(path);
        if (steps >= 0) {
            loaded.steps = steps;
            loaded.stopTime = -1.0;
        }
        loaded.run();
        loaded.model->terminate();
    } catch (const sim::BlockError& e) {
        std::cerr << "Error in block '" << e.block() << "' (" << (e.callback().empty() ? "host" : e.callback())
                  << ")\n  identifier: " << e.id() << "\n  message: " << e.text() << "\n";
        return 1;
    } catch (const sim::ModelFileError& e) {
        std::cerr << "corvan run: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "corvan run: " << path << ": " << e.what() << "\n";
        return 2;
    }
    for (const std::string& name : loaded.printedSinks) {
        std::cout << name << ":\n";
        loaded.model->block(name).sinkData().writeText(std::cout);
    }
    for (const auto& m : loaded.model->messages())
        if (m.severity == sysobj::host::Severity::warning)
            std::cerr << "Warning in block '" << m.block << "': " << m.message.id << ": " << m.message.text << "\n";
    return 0;
#endif
}

const cli::Command reg{"run", usage, &runModel};
}  // namespace
