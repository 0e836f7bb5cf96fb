/*
 * Finds a block in the JSON models of its reference page and builds those models for tests. The
 * page is split into fence bodies, each body is parsed, and each matching block is stored together
 * with its model's full text. Loading parses that text again, so a PageBlock depends on nothing
 * else.
 */
#include "page_models.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace cbtest {

namespace {

std::string pagePath(const std::string& deliverable) {
    return std::string(DOCS_DIR) + "/blocks/" + deliverable + ".md";
}

// The bodies of the page's ```json fences.
std::vector<std::string> jsonFences(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<std::string> bodies;
    std::string line, body;
    bool open = false;
    while (std::getline(in, line)) {
        if (!open && line == "```json") {
            open = true;
            body.clear();
        } else if (open && line == "```") {
            open = false;
            // A body is kept only once its closing fence is seen, so an unclosed one is dropped.
            bodies.push_back(body);
        } else if (open) {
            body += line + "\n";
        }
    }
    return bodies;
}

}  // namespace

std::vector<PageBlock> pageBlocks(const std::string& deliverable) {
    std::vector<PageBlock> found;
    for (const std::string& text : jsonFences(pagePath(deliverable))) {
        // With exceptions off, text that is not valid JSON gives a discarded value, which the
        // is_object test below skips.
        const nlohmann::json model = nlohmann::json::parse(text, nullptr, false);
        if (!model.is_object() || !model.contains("blocks")) continue;
        for (const auto& block : model["blocks"]) {
            if (block.value("block", "") != deliverable) continue;
            PageBlock b{text, block.at("name").get<std::string>(), {}};
            for (const auto& literal : block.at("parameters")) b.literals.push_back(literal.get<std::string>());
            found.push_back(std::move(b));
        }
    }
    return found;
}

sim::LoadedModel loadPageModel(const PageBlock& block) {
    return sim::parseModel(block.modelText, block.name + "_page_model.json", std::string(DOCS_DIR) + "/blocks");
}

}  // namespace cbtest
