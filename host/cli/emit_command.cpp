// corvan emit MODEL [FOLDER]: builds the model of a model file and writes the
// generated C of every block that generates code, one "<block>.c" each.
#include <iostream>

#include "command.h"
#include "failure_report.h"
#include "libyx/shown_text.h"
#include "options.h"
#include "plugins.h"
#if defined(CORVAN_EMIT_SIM) && defined(CORVAN_SIM_MODEL_FILES)
#include "codegen/builder.h"
#include "emit/model_names.h"
#include "emit/sim_parity.h"
#include "report.h"
#include "sim/model_file.h"
// Set only when both build options are on, the same condition that guards the includes above.
// runEmit tests this one name, so the command is registered in either build and refuses to work
// where the parts it needs are absent.
#define CORVAN_CLI_EMIT 1
#endif

namespace {
constexpr const char* usage =
    "emit MODEL [FOLDER]                 write the generated C of a model's blocks to FOLDER (default: generated)";

constexpr const char* help =
    "emit MODEL [FOLDER]\n"
    "\n"
    "Builds the model described by the JSON file MODEL (format: docs/model-files.md) up to its\n"
    "initial conditions, asks every block that generates code for its code, and writes one C\n"
    "file per such block, \"<block>.c\", into FOLDER (default: ./generated, created when\n"
    "missing; \".\" is the current folder, an empty name is refused). Prints the files\n"
    "written. A model without a code-generating block, or one in which a block reports an\n"
    "error, exits 1; an error in the model file (named with its block and field, as by\n"
    "'corvan run'), or two blocks whose files or functions would have one name (\"dec-a\"\n"
    "and \"dec_a\"), exits 2.\n"
    "Either leaves no folder or file behind (a folder that existed before is kept). Files\n"
    "of the same names are replaced only once every file is written, all or none: a name\n"
    "that holds a folder, a read-only file, a device, FIFO or socket, a file FOLDER does\n"
    "not let be replaced (another user's, in a sticky folder) or that cannot be kept until\n"
    "every file has its name, a name longer than the folder takes, or a folder that cannot\n"
    "be made or written, is an error (exit 2) that changes nothing.\n"
    "\n"
    "Options (before or after the operands):\n"
    "  -h, --help    print this help\n"
    "\n"
    "Example:\n"
    "  corvan emit examples/viterbi_k3_terminated.json out\n";

int emitUsageError(const std::string& what) {
    std::cerr << "corvan emit: " << what << "\nusage: corvan " << usage << "\n(corvan help emit prints every option)\n";
    return cli::exitUsage;
}

#ifdef CORVAN_CLI_EMIT
// Stops at the first block that generates code; a model without blocks gives false. The emit::
// prefix matters, since it selects the test for a single block rather than this function.
bool generatesCode(const sim::Model& model) {
    for (const auto& b : model.blocks())
        if (emit::generatesCode(*b)) return true;
    return false;
}
#endif

int runEmit(const std::vector<std::string>& args) {
#ifndef CORVAN_CLI_EMIT
    (void)args;
    std::cerr << "corvan emit: this build cannot generate code from model files\n";
    return cli::exitUsage;
#else
    const cli::ParsedArgs a = cli::parseArgs(args, {});
    if (!a.error.empty()) return emitUsageError(a.error);
    if (a.operands.empty()) return emitUsageError("missing MODEL");
    if (a.operands.size() > 2) return emitUsageError("too many operands (MODEL and FOLDER at most)");
    // The default applies only when the operand is absent. An empty FOLDER that was given is kept
    // as empty and refused on the next line.
    const std::string folder = a.operands.size() == 2 ? a.operands[1] : "generated";
    if (folder.empty()) return emitUsageError("FOLDER is empty: name a folder ('.' for the current one)");
    // Declared outside the try block because the handlers read the model and its file name, and
    // the steps after it still need the model and the files.
    sim::LoadedModel loaded;
    std::vector<emit::EmittedFile> files;
    try {
        loaded = sim::loadModelFile(a.operands[0]);
        // Tested before any code is made, so such a model exits with a message of its own and no
        // folder or file has been touched.
        if (!generatesCode(*loaded.model)) {
            std::cerr << "corvan emit: no block of the model generates code\n";
            return cli::exitFailed;
        }
        files = emit::generateModelC(*loaded.model);
        // Ends the model while still inside the try block, so a block error raised here is
        // reported like one from loading or generating. The files exist only in memory at this
        // point.
        loaded.model->terminate();
    } catch (const sim::BlockError& e) {
        // The model is null when loading itself threw, because the assignment to loaded never took
        // place; the error is then printed by itself. Otherwise it is printed together with the
        // messages the model recorded.
        if (loaded.model) cli::printRecordedMessages(std::cerr, *loaded.model, &e);
        else cli::printBlockError(std::cerr, e);
        return cli::exitFailed;
    } catch (const emit::NameCollision& e) {
        std::cerr << "corvan emit: " << yx::shownText(loaded.file) << ": " << e.what() << "\n";
        return cli::exitUsage;
    } catch (const CG::GenError& e) {
        std::cerr << "corvan emit: code generation: " << e.what() << "\n";
        return cli::exitFailed;
    } catch (const sim::ModelFileError& e) {
        // A non-empty missingPlugin means the model names a plugin that was not found, and
        // putNotFound then gets its name and kind as well. Other model file errors print only
        // their message.
        if (e.missingPlugin().empty()) std::cerr << "corvan emit: " << e.what() << "\n";
        else cli::putNotFound(std::cerr, e.what(), e.missingPlugin(), e.missingKind());
        return cli::exitUsage;
    } catch (...) {
        // The call is given no argument, so it must stay inside the handler, where the exception
        // is still the current one.
        return cli::reportCaughtFailure();  // memory that ran out, a file that cannot be written
    }
    // Nothing is written for a model that reported an error.
    if (cli::printRecordedMessages(std::cerr, *loaded.model, nullptr) > 0) return cli::exitFailed;
    // What it prints is made before the files take their names, after which
    // nothing can run out.
    std::string written;
    try {
        for (const std::string& f : emit::emittedPaths(files, folder)) written += yx::shownText(f) + "\n";
        // Comes after the whole text is built. If either step throws, nothing has been printed
        // yet, so the list on standard output never names files of a failed run.
        emit::writeFiles(files, folder);
    } catch (...) {
        return cli::reportCaughtFailure();  // memory that ran out, a file that cannot be written
    }
    std::cout << written;
    return cli::exitOk;
#endif
}

// Constructing this object adds the command to the table before main runs. The last constructor
// argument is left at its null default, so memory that runs out while the arguments are taken gets
// the general message.
const cli::Command reg{"emit", usage, help, &runEmit};
}  // namespace
