// corvan list: the blocks and functions on the plug-in search path.
#include <algorithm>
#include <iostream>

#include "command.h"
#include "hostcall/shared_library.h"
#include "hostutil/text_stream.h"
#include "libyx/shown_text.h"
#include "options.h"
#include "plugins.h"

namespace {
constexpr const char* usage =
    "list                                print the plug-in search path and the blocks and functions on it";

constexpr const char* help =
    "list\n"
    "\n"
    "Prints the plug-in search path and every block plug-in and host-callable function found on\n"
    "it. The path is: the folders in the environment variable CORVAN_PLUGIN_PATH (separated by\n"
    "':'), then the library folder of the build, then ../lib beside the program. A name found in\n"
    "two folders loads from the first. A development build also lists its test fixtures.\n"
    "A library named as a deliverable that does not load is listed last with the loader's\n"
    "reason, and makes the exit code 2; so is a folder of the path that cannot be opened or read\n"
    "(what it holds cannot be listed), named with the reason. A folder that does not exist holds\n"
    "none. The list is printed whole or not at all (memory that runs out while it is made prints\n"
    "none of it: \"corvan list: memory ran out\", exit 1).\n"
    "\n"
    "Options:\n"
    "  -h, --help    print this help\n"
    "\n"
    "Example:\n"
    "  CORVAN_PLUGIN_PATH=$HOME/plugins corvan list\n";

int runList(const std::vector<std::string>& args) {
    const cli::ParsedArgs a = cli::parseArgs(args, {});
    if (!a.error.empty() || !a.operands.empty()) {
        std::cerr << "corvan list: " << (a.error.empty() ? "takes no operands" : a.error) << "\nusage: corvan " << usage << "\n";
        return cli::exitUsage;
    }
    // The list is printed whole or not at all: made before any of it is
    // written (memory that runs out meanwhile prints nothing).
    hostutil::TextStream out;
    out << "plug-in search path:\n";
    std::vector<std::string> shown;
    for (const std::string& dir : hostcall::SharedLibrary::searchPath()) {
        if (std::find(shown.begin(), shown.end(), dir) != shown.end()) continue;
        shown.push_back(dir);
        out << "  " << yx::shownText(dir) << "\n";
    }
    const cli::SearchPathContents found = cli::findDeliverables();
    const std::vector<cli::Deliverable>& all = found.deliverables;
    for (const auto kind : {cli::DeliverableKind::block, cli::DeliverableKind::function}) {
        out << (kind == cli::DeliverableKind::block ? "blocks (corvan run, in a model file):\n"
                                                    : "functions (corvan call):\n");
        for (const cli::Deliverable& d : all)
            if (d.kind == kind) out << "  " << d.name << std::string(d.name.size() < 20 ? 20 - d.name.size() : 1, ' ') << yx::shownText(d.path) << "\n";
    }
    // A library that does not load is named with the loader's reason: it
    // may be a block or function that a model or a call asks for.
    bool broken = false;
    for (const cli::Deliverable& d : all) {
        if (d.kind != cli::DeliverableKind::other) continue;
        if (!broken) out << "libraries that do not load:\n";
        broken = true;
        out << "  " << d.name << std::string(d.name.size() < 20 ? 20 - d.name.size() : 1, ' ') << yx::shownText(d.failure) << "\n";
    }
    // A folder that cannot be read is named with the cause: what it holds
    // cannot be listed.
    if (!found.unreadable.empty()) out << "folders that cannot be read:\n";
    for (const cli::UnreadableFolder& f : found.unreadable) out << "  " << yx::shownText(f.path) << ": " << f.cause << "\n";
    std::cout << out.take();
    return broken || !found.unreadable.empty() ? cli::exitUsage : cli::exitOk;
}

const cli::Command reg{"list", usage, help, &runList};
}  // namespace
