/*
 * Pulls JSON models out of a page's fenced blocks, runs them to learn what the documented block
 * receives, and builds new model texts that feed the block chosen inputs. readModel fills a Page
 * by passing it through probeModelText twice: once without sinks to learn the output count, then
 * with them to run and record the inputs. A later probeModelText call with probes relies on the
 * Page filled that way, since each probe source copies type, complexity and timing from the
 * recorded input. frameOf and sameValues serve to read and compare sink results.
 */
#include "probe_models.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "callbackbridge/host_services.h"

namespace shapes {

namespace {

struct Endpoint {
    std::string block;
    int port = 0;
};

// Splits at the first colon: "enc:1" gives block "enc" and port 1, while plain "enc" means port 0.
// Text after the colon that does not start as a number makes std::stoi throw.
Endpoint endpoint(const Json& v) {
    const std::string s = v.get<std::string>();
    const std::size_t colon = s.find(':');
    if (colon == std::string::npos) return {s, 0};
    return {s.substr(0, colon), std::stoi(s.substr(colon + 1))};
}

// The bodies of the ```json fences of the page that hold the block.
std::vector<std::string> modelFences(const std::string& path, const std::string& deliverable) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<std::string> out;
    std::string line, body;
    bool open = false;
    while (std::getline(in, line)) {
        if (line.rfind("```", 0) == 0) {
            // A body is judged only when its closing fence arrives, so an unterminated fence is
            // dropped. The search is textual and needs exactly one space after the colon.
            if (open && body.find("\"block\": \"" + deliverable + "\"") != std::string::npos) out.push_back(body);
            // A closing fence always clears the flag, and a fence of another language leaves it
            // false at both its ends, so its text is never collected.
            open = !open && line == "```json";
            body.clear();
        } else if (open) {
            body += line + "\n";
        }
    }
    if (out.empty()) throw std::runtime_error(path + " has no complete model of " + deliverable);
    return out;
}

// 17 significant digits let a double survive the trip through text unchanged.
std::string number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// Complex values are interleaved: {1, -2, 3, 0} becomes "[1-2i 3+0i]". An unpaired last value is
// left out.
std::string literal(const std::vector<double>& values, bool complex) {
    std::string s = "[";
    const std::size_t step = complex ? 2 : 1;
    for (std::size_t i = 0; i + step <= values.size(); i += step) {
        if (i) s += " ";
        s += number(values[i]);
        // The signbit test covers negative zero, which is not below 0 yet prints its own minus; a
        // plus before it would give "+-0i".
        if (complex) s += (values[i + 1] < 0 || std::signbit(values[i + 1]) ? "" : "+") + number(values[i + 1]) + "i";
    }
    return s + "]";
}

// An id the host does not know falls back to "double". Fixed-point types are spelled out by sign
// and lengths, the others go by name.
Json typeJson(int id) {
    sysobj::host::DataTypeInfo t;
    if (!sysobj::host::findDataType(id, t)) return "double";
    if (!t.isFixpt) return t.name;
    return Json{{"signed", t.isSigned}, {"wordLength", t.wordLength}, {"fractionLength", t.fracLength}};
}

Json probeSource(const InputSeen& in, const Probe& p) {
    Json s;
    // Without values the source gets two zeros, which read as two real samples or one complex
    // sample.
    s["values"] = literal(p.values.empty() ? std::vector<double>(2, 0.0) : p.values, in.complex);
    if (!p.dims.empty()) s["dims"] = p.dims;
    else s["frameSize"] = p.frameSize;
    s["frameBased"] = in.frameBased;
    if (!p.variableFrameSizes.empty()) s["variableFrameSizes"] = p.variableFrameSizes;
    // Variable dimensions override the choice made above: the input's recorded dims take the place
    // of the probe's, and frameSize must go because it may already have been set.
    if (!p.variableDims.empty()) {
        s["dims"] = in.dims;
        s.erase("frameSize");
        s["variableDims"] = p.variableDims;
    }
    s["complex"] = in.complex;
    s["dataType"] = typeJson(in.dataType);
    s["sampleTime"] = in.period > 0 ? in.period : 1.0;
    if (in.offset > 0) s["offset"] = in.offset;
    return s;
}

// The name of the model's first block of the deliverable.
std::string blockOf(const Json& model, const std::string& deliverable) {
    for (const Json& b : model["blocks"])
        if (b.contains("block") && b["block"] == deliverable) return b["name"].get<std::string>();
    return "";
}

}  // namespace

// Empty dims give 1, the empty product.
int InputSeen::width() const {
    int w = 1;
    for (int d : dims) w *= d;
    return w;
}

std::string outputSink(int port) { return "probe_out" + std::to_string(port); }

std::string probeModelText(const Page& page, const ProbeModel& probeModel) {
    const Json& src = page.model;
    // The blocks that drive the block, directly or through others.
    std::set<std::string> upstream{page.block};
    // Repeats until a pass adds nothing, because connections may be listed in any order. With a->b
    // before b->blk, the first pass adds only b, the second adds a, the third ends the loop.
    // Feedback loops end too, since a name is inserted only once.
    for (bool grew = true; grew;) {
        grew = false;
        for (const Json& c : src["connections"])
            if (upstream.count(endpoint(c["to"]).block) && upstream.insert(endpoint(c["from"]).block).second) grew = true;
    }
    std::set<int> probed;
    for (const Probe& p : probeModel.probes) probed.insert(p.port);
    Json m = Json::object();
    // Other top-level settings carry over from the page; the run length is left out because the
    // probe model's steps replace it.
    for (auto it = src.begin(); it != src.end(); ++it)
        if (it.key() != "blocks" && it.key() != "connections" && it.key() != "steps" && it.key() != "stopTime")
            m[it.key()] = it.value();
    m["steps"] = probeModel.steps;
    m["proposalOrder"] = probeModel.proposalOrder;
    m["blocks"] = Json::array();
    m["connections"] = Json::array();
    for (const Json& b : src["blocks"]) {
        const std::string name = b["name"].get<std::string>();
        if (name != page.block && upstream.count(name)) m["blocks"].push_back(b);
    }
    for (const Json& b : src["blocks"])
        if (b["name"] == page.block) m["blocks"].push_back(b);
    // The probes first: their proposals reach the block before the others'.
    for (const Probe& p : probeModel.probes) {
        const std::string name = "probe_src" + std::to_string(p.port);
        // The port must index page.inputs, so probes can be used only once readModel has filled
        // them.
        m["blocks"].push_back(Json{{"name", name}, {"source", probeSource(page.inputs[static_cast<std::size_t>(p.port)], p)}});
        m["connections"].push_back(Json{{"from", name}, {"to", page.block + ":" + std::to_string(p.port)}});
    }
    for (const Json& c : src["connections"]) {
        const Endpoint from = endpoint(c["from"]), to = endpoint(c["to"]);
        // Links leaving the block are cut, even those that feed back into its drivers; its outputs
        // go to the sinks below instead.
        if (from.block == page.block || !upstream.count(to.block)) continue;
        // A probed port already has its probe as driver. The page's own driver block stays in the
        // model, only this link is dropped.
        if (to.block == page.block && probed.count(to.port)) continue;
        m["connections"].push_back(c);
    }
    for (int j = 0; j < page.numOutputs; ++j) {
        Json sink = Json{{"print", false}, {"keep", true}};
        // The default typedOutput of -1 matches no port, leaving every sink untyped.
        if (j == probeModel.typedOutput) sink["dataType"] = probeModel.sinkType;
        m["blocks"].push_back(Json{{"name", outputSink(j)}, {"sink", sink}});
        m["connections"].push_back(Json{{"from", page.block + ":" + std::to_string(j)}, {"to", outputSink(j)}});
    }
    return m.dump(1);
}

std::vector<std::string> blockPages(const std::string& docsDir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(docsDir + "/blocks"))
        if (e.path().extension() == ".md") out.push_back(e.path().stem().string());
    // Directory iteration has no specified order, so sorting keeps the result stable.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<Page> readPages(const std::string& docsDir, const std::string& deliverable) {
    std::vector<Page> pages;
    for (const std::string& text : modelFences(docsDir + "/blocks/" + deliverable + ".md", deliverable))
        pages.push_back(readModel(docsDir, deliverable, Json::parse(text)));
    return pages;
}

PageModel firstModelOfPage(const std::string& docsDir, const std::string& deliverable) {
    PageModel first;
    // front() has an element to return because modelFences throws when it finds none.
    first.model = Json::parse(modelFences(docsDir + "/blocks/" + deliverable + ".md", deliverable).front());
    first.block = blockOf(first.model, deliverable);
    return first;
}

Page readModel(const std::string& docsDir, const std::string& deliverable, Json doc) {
    Page page;
    page.deliverable = deliverable;
    page.model = std::move(doc);
    // Must be set before probeModelText, which traces drivers and wires sinks by this name.
    page.block = blockOf(page.model, deliverable);
    // The model as it stands (up to the block), to see what the block takes.
    sim::LoadedModel loaded = sim::parseModel(probeModelText(page, {}), deliverable + ".json", docsDir + "/blocks");
    sim::Model& model = *loaded.model;
    // Registration is enough to know the ports. The output count is still 0 in this first text, so
    // it holds no sinks.
    model.initializeThrough(sim::Stage::registration);
    const sim::Block& b = model.block(page.block);
    page.numOutputs = b.numOutputs();
    page.allowsMoreThan2D = b.record()->allowMoreThan2D;
    page.hasDimsModeCallback = b.record()->dimsModeFcn != nullptr;
    for (int k = 0; k < b.numInputs(); ++k) page.inputDimsModes.push_back(b.input(k).dimsMode);
    if (page.numOutputs > 0) {
        // Sinks for the outputs were added by the probe model; run again now
        // that the output count is known, to see the inputs' first frames.
        loaded = sim::parseModel(probeModelText(page, {}), deliverable + ".json", docsDir + "/blocks");
    }
    // Taken afresh from loaded, since the references from the first pass may belong to the model
    // just replaced.
    sim::Model& full = *loaded.model;
    std::vector<std::vector<double>> frames;
    full.setOutputsObserver([&](const sim::Block& blk, int) {
        // Keeps only the first call for this block; later ones find frames filled and return.
        if (blk.name() != page.block || !frames.empty()) return;
        for (int k = 0; k < blk.numInputs(); ++k) frames.push_back(blk.inputValues(k));
    });
    full.run(1);
    page.baseStep = full.baseStep();
    const sim::Block& run = full.block(page.block);
    for (int k = 0; k < run.numInputs(); ++k) {
        const auto& p = run.input(k);
        InputSeen in;
        in.dims = p.dims;
        in.dataType = p.dataType;
        in.complex = p.complexity == 1;
        in.frameBased = p.frame == 1;
        in.period = p.period;
        in.offset = p.offset;
        const auto& rates = run.record()->rates;
        // An input without a positive period takes the block's first registered rate, offset
        // included: period -1 with a first rate of 0.5 and offset 0.1 records 0.5 and 0.1. If that
        // rate is not positive either, the period stays as it is and probeSource writes 1.0.
        if (in.period <= 0 && !rates.empty() && rates[0].period > 0) {
            in.period = rates[0].period;
            in.offset = rates[0].offset;
        }
        if (k < static_cast<int>(frames.size())) in.frame = frames[static_cast<std::size_t>(k)];
        page.inputs.push_back(in);
    }
    return page;
}

// Frames lie end to end, so the start is the sum of the earlier sizes: with sizes {2, 3, 1}, hit 1
// covers samples 2 to 4. A complex sink then returns six numbers, three real and three imaginary,
// unlike the interleaved InputSeen::frame. hit must be below the number of recorded frames.
std::vector<double> frameOf(const sim::SinkData& d, std::size_t hit) {
    std::size_t from = 0;
    for (std::size_t h = 0; h < hit; ++h) from += static_cast<std::size_t>(d.frameSizes[h]);
    const std::size_t n = static_cast<std::size_t>(d.frameSizes[hit]);
    std::vector<double> v(d.re.begin() + static_cast<long>(from), d.re.begin() + static_cast<long>(from + n));
    if (d.complex) v.insert(v.end(), d.im.begin() + static_cast<long>(from), d.im.begin() + static_cast<long>(from + n));
    return v;
}

// The comparison is exact, without tolerance, though 0.0 and -0.0 count as equal. Different
// lengths never match.
bool sameValues(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
    return true;
}

}  // namespace shapes
