// Building a model and driving the callback sequence around the steps.
#include "sim/model.h"

#include <codegen/fixpt_width_error.h>

#include <algorithm>
#include <cctype>
#include <new>

#include "builtin.h"
#include "callbackbridge/bs.h"
#include "dialog_values.h"
#include "file_identity.h"
#include "hostutil/memory_shortfall.h"
#include "internal.h"
#include "libyx/shown_text.h"
#include "own_stream.h"

namespace sim {

namespace detail {
namespace {

// One file that two sinks write, for a message: one of the process's
// streams as such and as the sinks name it (a path through /proc names no
// file), else the file as resolved.
std::string sharedSinkFile(const FileIdentity& a, const std::string& aPath, const FileIdentity& b, const std::string& bPath) {
    const int aStream = ownStreamDescriptor(aPath), bStream = ownStreamDescriptor(bPath);
    if (aStream < 0 && bStream < 0)
        return a.target == b.target ? "the file " + yx::quoted(b.target)
                                    : "one file, named " + yx::quoted(a.target) + " and " + yx::quoted(b.target);
    if (aStream == bStream)
        return streamName(aStream) + (aPath == bPath ? " (" + yx::quoted(aPath) + ")"
                                                     : ", named " + yx::quoted(aPath) + " and " + yx::quoted(bPath));
    const auto named = [](int stream, const std::string& path, const FileIdentity& id) {
        return stream >= 0 ? streamName(stream) + " (" + yx::quoted(path) + ")" : yx::quoted(id.target);
    };
    return "one file, named " + named(aStream, aPath, a) + " and " + named(bStream, bPath, b);
}

}  // namespace
}  // namespace detail

Model::Model(std::string name) : name_(std::move(name)), sinkFiles_(std::make_unique<detail::FileIndex>()) {
    settings_.modelName = name_;
    detail::registerModelFunctions(name_, dstWorkspace_);
    detail::installFixedPointHooks();
}

Model::~Model() {
    // A destructor cannot throw: what ends here without memory is noted, the
    // rest was said by the blocks' own records.
    try {
        terminateBlocks();
    } catch (const std::bad_alloc&) {
        hostutil::noteMemoryShortfall();
    } catch (...) {
    }
}

void Model::setDstWorkspace(const std::string& ws) {
    dstWorkspace_ = ws;
    detail::registerModelFunctions(name_, dstWorkspace_);
}

Block& Model::newBlock(const std::string& name) {
    if (begun_) throw ModelError("blocks cannot be added to a model that has started");
    if (name.empty()) throw ModelError("a block needs a name");
    if (hasBlock(name)) throw ModelError("two blocks are named " + yx::quoted(name));
    std::unique_ptr<Block> b(new Block());
    b->record_ = std::make_unique<SysObjAdaptorSFun>();
    b->record_->name = name;
    b->record_->settings = &settings_;
    b->record_->modelLog = &log_;
    blocks_.push_back(std::move(b));
    blocksByName_[name] = blocks_.back().get();
    return *blocks_.back();
}

std::shared_ptr<Plugin> Model::plugin(const std::string& deliverable) {
    auto it = plugins_.find(deliverable);
    if (it != plugins_.end()) return it->second;
    std::shared_ptr<Plugin> p;
    try {
        p = Plugin::load(deliverable);
    } catch (const std::bad_alloc&) {
        throw;  // memory that ran out is no model-file error
    } catch (const std::exception& e) {
        if (hostcall::SharedLibrary::isValidName(deliverable) && !Plugin::onSearchPath(deliverable))
            throw PluginNotFound(deliverable, DeliverableKind::block, e.what());
        throw ModelError(e.what());
    }
    plugins_.emplace(deliverable, p);
    return p;
}

Block& Model::addBlock(const std::string& name, const std::string& deliverable, std::vector<ArrayPtr> params) {
    std::shared_ptr<Plugin> p = plugin(deliverable);
    for (const auto& a : params)
        if (!a) throw ModelError("block " + yx::quoted(name) + ": a dialog parameter is missing");
    Block& b = newBlock(name);
    b.plugin_ = std::move(p);
    b.callbacks_ = b.plugin_->callbacks();
    for (ArrayPtr& a : params) b.params_.push_back(detail::asDialogValue(std::move(a)));
    for (const auto& a : b.params_) b.record_->params.push_back(a.get());
    b.record_->checkParametersFcn = b.callbacks_.checkParameters;
    return b;
}

Block& Model::addSource(const std::string& name, const SourceSpec& config) {
    detail::BuiltinBlock bb = detail::makeSource(config);
    Block& b = newBlock(name);
    b.callbacks_ = bb.callbacks;
    b.builtinState_ = bb.state;
    b.triggerSteps_ = std::move(bb.triggerSteps);
    if (config.triggered) b.trigger_ = &b;
    b.record_->hostContext = bb.state.get();
    return b;
}

Block& Model::addSink(const std::string& name, const SinkSpec& config) {
    detail::BuiltinBlock bb = detail::makeSink(config);
    // Two sinks writing one file (by any names: links, hard links) would
    // leave one sink's lines only.
    const detail::FileIdentity& file = detail::sinkFile(bb.state.get());
    if (const auto first = sinkFiles_->firstSame(file)) {
        const Block& other = *blocks_[*first];
        const detail::FileIdentity& theirs = detail::sinkFile(other.builtinState_.get());
        throw ModelError("sinks " + yx::quoted(other.name()) + " and " + yx::quoted(name) + " both write " +
                         detail::sharedSinkFile(theirs, detail::sinkPath(other.builtinState_.get()), file, config.path) +
                         "; give each sink a file of its own");
    }
    Block& b = newBlock(name);
    b.callbacks_ = bb.callbacks;
    b.builtinState_ = bb.state;
    b.sink_ = bb.sink;
    b.record_->hostContext = bb.state.get();
    sinkFiles_->add(file, blocks_.size() - 1);
    return b;
}

void Model::connect(const std::string& from, int outPort, const std::string& to, int inPort) {
    if (begun_) throw ModelError("connections cannot change in a model that has started");
    Block& src = block(from);
    Block& dst = block(to);
    if (outPort < 0 || inPort < 0) throw ModelError("port numbers start at 0");
    const auto [driver, first] = inputDrivers_.emplace(std::make_pair(&dst, inPort), connections_.size());
    if (!first) {
        const std::size_t i = driver->second;
        throw ModelError(detail::portLabel(true, inPort, to) + " of block " + yx::quoted(to) + " is driven twice: by " +
                         detail::connectionLabel(i, connections_[i].src->name(), connections_[i].out, to, inPort) +
                         " and by " + detail::connectionLabel(connections_.size(), from, outPort, to, inPort));
    }
    connections_.push_back({&src, outPort, &dst, inPort});
}

Block& Model::block(const std::string& name) {
    const auto it = blocksByName_.find(name);
    if (it == blocksByName_.end()) throw ModelError("there is no block named " + yx::quoted(name));
    return *it->second;
}

bool Model::hasBlock(const std::string& name) const { return blocksByName_.count(name) > 0; }

namespace detail {
void callGuarded(SysObjAdaptorSFun* S, const char* callback, const std::function<void(SysObjAdaptorSFun*)>& fn) {
    const std::string outer = S->currentCallback;
    S->currentCallback = callback;
    const MemoryWatch memory(S);
    bool threw = false;
    try {
        fn(S);
        memory.check();
    } catch (const std::bad_alloc&) {
        S->currentCallback = outer;
        throw;
    } catch (...) {
        threw = true;
    }
    if (threw)
        sysobj::host::recordError(S, {"host:system:callbackThrew", {callback},
                                      std::string(callback) + " ended with an exception instead of reporting an error."});
    S->currentCallback = outer;
}
}  // namespace detail

void Model::invoke(Block& b, const char* callback, const std::function<void(SysObjAdaptorSFun*)>& fn) {
    detail::callGuarded(b.record(), callback, fn);
    if (b.record()->hasError) fail(b, callback);
}

BlockError Model::errorOf(const Block& b, const char* callback, std::size_t firstMessage) const {
    const auto& messages = b.record()->messages;
    const sysobj::host::RecordedMessage* first = nullptr;
    for (std::size_t i = firstMessage; i < messages.size() && !first; ++i)
        if (messages[i].severity == sysobj::host::Severity::error) first = &messages[i];
    return BlockError(b.name(), first && !first->callback.empty() ? first->callback : callback,
                      first ? first->message.id : "host:system:unknownError",
                      first ? first->message.text : b.record()->errorText,
                      first ? first->message.args : std::vector<std::string>{},
                      first ? first->message.detail : std::string());
}

namespace {
// A message about the rates a block was given: from a sample-time callback,
// or naming sample times in its identifier (a check made later, in
// mdlSetWorkWidths or mdlStart).
bool aboutRates(const sysobj::host::RecordedMessage& m) {
    const std::string& c = m.callback;
    const std::string& id = m.message.id;
    return c == "mdlInitializeSampleTimes" || c == "mdlSetInputPortSampleTime" || c == "mdlSetOutputPortSampleTime" ||
           id.find("ampleTime") != std::string::npos || id.find("ampTime") != std::string::npos;
}

// A message about data types: from a data-type callback, naming a type in
// its identifier, or the host's refusal of two types across a connection.
bool aboutDataTypes(const sysobj::host::RecordedMessage& m) {
    const std::string& c = m.callback;
    const std::string& id = m.message.id;
    const auto& args = m.message.args;
    return c == "mdlSetInputPortDataType" || c == "mdlSetOutputPortDataType" || c == "mdlSetDefaultPortDataTypes" ||
           id.find("Type") != std::string::npos ||
           (id == "host:system:propagationRefused" && !args.empty() && args.front() == "data type");
}

// A message about a word length a type or a rule gives.
bool aboutWordLengths(const sysobj::host::RecordedMessage& m) {
    const std::string& id = m.message.id;
    for (const char* part : {"WordLen", "ordLength", "WdLen"})
        if (id.find(part) != std::string::npos) return true;
    return false;
}

// A message about the complexity of ports: from a complexity callback, or
// naming complexity in its identifier (a check made later).
bool aboutComplexity(const sysobj::host::RecordedMessage& m) {
    const std::string& c = m.callback;
    const std::string& id = m.message.id;
    if (c == "mdlSetInputPortComplexSignal" || c == "mdlSetOutputPortComplexSignal") return true;
    for (const char* part : {"Cplx", "Cmplx", "Complex", "omplexit"})
        if (id.find(part) != std::string::npos) return true;
    return false;
}

// Whether the text or the values of a message name a port ("input 0").
bool namesAPort(const sysobj::host::RecordedMessage& m) {
    for (const std::string* s : {&m.message.text, &m.message.detail})
        for (const char* side : {"input ", "output "})
            for (std::size_t at = s->find(side); at != std::string::npos; at = s->find(side, at + 1)) {
                const std::size_t digit = at + std::string(side).size();
                if (digit < s->size() && std::isdigit(static_cast<unsigned char>((*s)[digit]))) return true;
            }
    return false;
}

// The model's data-type override, when one is in force, as the cause of a
// refusal about types that does not name it already.
std::string overrideNote(const SysObjAdaptorSFun* S, const sysobj::host::RecordedMessage& m) {
    const int flag = sysobj::host::modelSettings(S).dataTypeOverride;
    if (flag < 1 || flag > 3 || !aboutDataTypes(m) || m.message.text.find("override") != std::string::npos)
        return "";
    static const char* const effect[] = {
        "", "dataTypeOverride 1 (true doubles) made the single and fixed-point types of the model's sources, constants and typed sinks double",
        "dataTypeOverride 2 (true singles) made the double and fixed-point types of the model's sources, constants and typed sinks single",
        "dataTypeOverride 3 (scaled doubles) is in force"};
    return effect[flag];
}
}  // namespace

void Model::fail(Block& b, const char* callback) {
    failed_ = true;
    // What the host knows of a refusal and the block cannot say joins the
    // values of its first error: the rates it was given; where a refusal
    // about complexity names no port, the complexities and data types of its
    // ports (and the complexity it was offered); where a refusal about types
    // names none, the data types (and the one it was offered); and the
    // data-type override in force.
    for (auto& m : b.record()->messages) {
        if (m.severity != sysobj::host::Severity::error) continue;
        const std::string before = m.message.detail;
        std::string types;
        if (!namesAPort(m)) {
            if (aboutComplexity(m))
                types = detail::portComplexitiesText(b.record(), complexityProposal_.input, complexityProposal_.port,
                                                     complexityProposal_.value);
            else if (aboutDataTypes(m) || aboutWordLengths(m))
                types = detail::portTypesText(b.record(), typeProposal_.input, typeProposal_.port, typeProposal_.value);
        }
        for (const std::string& note :
             {aboutRates(m) ? detail::portRatesText(b.record()) : std::string(),
              aboutRates(m) && rateNotes_.count(&b) ? rateNotes_.at(&b) : std::string(), types,
              overrideNote(b.record(), m)}) {
            if (note.empty() || m.message.detail.find(note) != std::string::npos) continue;
            m.message.detail = m.message.detail.empty() ? note : m.message.detail + "; " + note;
        }
        // The model's log holds the same record: the block's first error
        // there with this identifier and these values.
        if (m.message.detail != before)
            for (auto& logged : log_)
                if (logged.severity == m.severity && logged.block == m.block && logged.message.id == m.message.id &&
                    logged.message.detail == before) {
                    logged.message.detail = m.message.detail;
                    break;
                }
        break;
    }
    BlockError err = errorOf(b, callback);
    terminateBlocks();
    throw err;
}

namespace {
std::vector<sysobj::host::RecordedMessage> withSeverity(const std::vector<sysobj::host::RecordedMessage>& log,
                                                        sysobj::host::Severity severity) {
    std::vector<sysobj::host::RecordedMessage> out;
    for (const auto& m : log)
        if (m.severity == severity) out.push_back(m);
    return out;
}
}  // namespace

std::vector<sysobj::host::RecordedMessage> Model::warnings() const {
    return withSeverity(log_, sysobj::host::Severity::warning);
}

std::vector<sysobj::host::RecordedMessage> Model::errors() const {
    return withSeverity(log_, sysobj::host::Severity::error);
}

namespace {

// A generator that meets a fixed-point value wider than generated code
// holds, and does not report it itself, is refused with the reason rather
// than as a generator that threw.
void generateGuarded(SysObjAdaptorSFun* S, const std::function<void()>& generate) {
    try {
        generate();
    } catch (const CG::FixptWidthError& e) {
        sysobj::host::recordError(
            S, {"host:system:fixptCodeTooWide", {std::to_string(e.bits())},
                "Generated code cannot compute with these fixed-point settings: an exact intermediate value would "
                "need " + std::to_string(e.bits()) + " bits as a signed value, and generated code holds at most " +
                    std::to_string(CG::kWidestFixptIntermediate) +
                    ". Choose fraction lengths closer to those of the block's inputs."});
    }
}

}  // namespace

void Model::generateCode(const std::string& name, void* cgContext) {
    Block& b = block(name);
    initialize();
    if (b.callbacks_.orvcg)
        invoke(b, "mdlORVCG", [&](SysObjAdaptorSFun* S) { generateGuarded(S, [&] { b.callbacks_.orvcg(S, cgContext); }); });
    for (const auto& rule : b.record()->outputDimsRules)
        if (rule->info.cgFcn)
            invoke(b, "setOutputDimsORVCGFcn",
                   [&](SysObjAdaptorSFun* S) { generateGuarded(S, [&] { rule->info.cgFcn(S, cgContext); }); });
}

}  // namespace sim
