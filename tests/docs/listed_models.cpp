// Page and example models, and the outcome of a run in process.
#include "listed_models.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "libyx/yx.h"
#include "libzab/zab.h"
#include "sim/errors.h"
#include "sim/model.h"
#include "sim/model_file.h"

namespace listed {

namespace {

namespace fs = std::filesystem;

// Directory iteration order is unspecified, so the paths are sorted to give every caller the same
// sequence on each run.
std::vector<fs::path> filesWithExtension(const fs::path& dir, const std::string& extension) {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.path().extension() == extension) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

std::vector<ListedModel> listedModels() {
    std::vector<ListedModel> out;
    for (const fs::path& page : filesWithExtension(DOCS_DIR, ".md")) {
        std::ifstream in(page);
        std::string line, body;
        int number = 0, opened = 0;
        bool open = false, json = false;
        while (std::getline(in, line)) {
            ++number;
            // Only a fence at the very start of a line counts; an indented one is ordinary text,
            // kept as body when a fence is open.
            if (line.rfind("```", 0) != 0) {
                if (open) body += line + "\n";
                continue;
            }
            if (open && json)
                out.push_back({fs::relative(page, DOCS_DIR).string() + ":" + std::to_string(opened), body,
                               page.parent_path().string()});
            // `open` still has its value from before this fence, so a closing line never starts a
            // model. The match is exact: "```json" with anything after it is skipped as another
            // language.
            json = !open && line == "```json";
            open = !open;
            opened = number;
            body.clear();
        }
    }
    for (const fs::path& file : filesWithExtension(EXAMPLES_DIR, ".json")) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        out.push_back({"examples/" + file.filename().string(), text.str(), file.parent_path().string()});
    }
    return out;
}

std::string outcome(const std::string& text, const std::string& baseDir) {
    zab::clearWorkspaces();
    std::ostringstream out;
    // Seventeen significant digits tell any two different doubles apart, so equal text means equal
    // workspace values.
    out.precision(17);
    try {
        sim::LoadedModel loaded = sim::parseModel(text, "order.json", baseDir);
        // The inner try keeps a failure in the run from skipping the code below: sinks and
        // warnings gathered before the error are still written after it.
        try {
            loaded.run();
            loaded.model->terminate();
        } catch (const sim::BlockError& e) {
            out << "error in '" << e.block() << "': " << e.id() << ": " << e.text() << "\n";
        }
        std::vector<std::string> sinks = loaded.printedSinks;
        std::sort(sinks.begin(), sinks.end());
        for (const std::string& name : sinks) {
            out << name << ":\n";
            loaded.model->block(name).sinkData().writeText(out);
        }
        std::vector<std::string> warnings;
        for (const auto& w : loaded.model->warnings())
            warnings.push_back("warning in '" + w.block + "': " + w.message.id + ": " + w.message.text + "\n");
        std::sort(warnings.begin(), warnings.end());
        for (const std::string& w : warnings) out << w;
    } catch (const sim::ModelFileError& e) {
        out << "model file error: " << e.what() << "\n";
    } catch (const sim::BlockError& e) {
        out << "error in '" << e.block() << "': " << e.id() << ": " << e.text() << "\n";
    }
    // Reached after a model file error too, so variables are listed however the run ended.
    for (const std::string& name : zab::variableNames("base")) {
        const yxArray_tag* a = zab::getVariable("base", name);
        out << name << ":";
        const double* re = yxGetPr(a);
        // With a null data pointer the line holds the name alone.
        for (std::size_t i = 0; re && i < yxGetNumberOfElements(a); ++i) out << " " << re[i];
        out << "\n";
    }
    zab::clearWorkspaces();
    return out.str();
}

}  // namespace listed
