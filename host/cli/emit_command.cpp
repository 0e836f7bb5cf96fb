// corvan emit MODEL [FOLDER]: builds the model of a model file and writes the
// generated C of every block that generates code, one "<block>.c" each.
#include <iostream>

#include "command.h"
#if defined(CORVAN_EMIT_SIM) && defined(CORVAN_SIM_MODEL_FILES)
#include "codegen/builder.h"
#include "emit/sim_parity.h"
#include "sim/model_file.h"
#define CORVAN_CLI_EMIT 1
#endif

namespace {
constexpr const char* usage =
    "emit MODEL [FOLDER]                   write the generated C of a model's blocks to FOLDER (default: generated)";

int emitUsageError(const std::string& what) {
    std::cerr << "corvan emit: " << what << "\nusage: corvan " << usage << "\n";
    return 2;
}

int runEmit(const std::vector<std::string>& args) {
#ifndef CORVAN_CLI_EMIT
    (void)args;
    std::cerr << "corvan emit: this build cannot generate code from model files\n";
    return 2;
#else
    if (args.empty()) return emitUsageError("missing MODEL");
    if (args.size() > 2) return emitUsageError("too many arguments");
    const std::string folder = args.size() == 2 ? args[1] : "generated";
    try {
        sim::LoadedModel loaded = sim::loadModelFile(args[0]);
        const std::vector<std::string> files = emit::emitModel(*loaded.model, folder);
        loaded.model->terminate();
        for (const std::string& f : files) std::cout << f << "\n";
        if (files.empty()) std::cerr << "corvan emit: no block of the model generates code\n";
    } catch (const sim::BlockError& e) {
        std::cerr << "Error in block '" << e.block() << "' (" << (e.callback().empty() ? "host" : e.callback())
                  << ")\n  identifier: " << e.id() << "\n  message: " << e.text() << "\n";
        return 1;
    } catch (const CG::GenError& e) {
        std::cerr << "corvan emit: code generation: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "corvan emit: " << e.what() << "\n";
        return 2;
    }
    return 0;
#endif
}

const cli::Command reg{"emit", usage, &runEmit};
}  // namespace
