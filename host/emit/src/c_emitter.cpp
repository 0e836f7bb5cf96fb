// One block's translation unit: a header comment that says what the file is
// and how to bind it, the helpers its functions reach, the context struct,
// the functions and the binding helpers.
#include <emit/c_emitter.h>

#include <codegen/builder.h>

#include <algorithm>
#include <map>
#include <set>
#include <hostutil/text_stream.h>

#include "c_printer.h"
#include "c_syntax.h"
#include "current_size_guard.h"
#include "runtime_pieces.h"
#include "runtime_text.h"

namespace emit {

using CG::GenError;
using CG::ScalarType;
using CG::TypeFactory;
using namespace detail;

const std::string& runtimeText()
{
    static const std::string text = std::string(kQuantizeKernelText) + "\n" + kCgRuntimeText;
    return text;
}

namespace {

// One pointer the bind function takes.
struct Slot {
    std::string field, cType, role;
    int64_t length = 0;
};

std::string slotLine(size_t i, const Slot& s)
{
    return " *   slots[" + std::to_string(i) + "] " + s.field + ": " + s.cType + "[" + std::to_string(s.length) + "], " + s.role + "\n";
}

std::string headerComment(const CG::BlockUnit& unit, const std::string& blk, const std::vector<Slot>& slots,
                          const std::vector<std::string>& fcns, const HelperSelection& helpers)
{
    hostutil::TextStream os;
    os << "/*\n * Code generated for block \"" << commentText(unit.desc.name) << "\".\n";
    if (!unit.desc.dialog.empty()) {
        os << " *\n * Dialog parameters it was generated for, numbered from 0 as on the block's page:\n";
        for (size_t i = 0; i < unit.desc.dialog.size(); ++i)
            os << " *   " << i << ": " << commentText(unit.desc.dialog[i]) << "\n";
    }
    os << " *\n * Functions:\n";
    for (const std::string& f : fcns) os << " *   " << f << "\n";
    os << " *\n * " << blk << "_bind(ctx, slots) takes one pointer per buffer, in this order:\n";
    for (size_t i = 0; i < slots.size(); ++i) os << slotLine(i, slots[i]);
    if (slots.empty()) os << " *   (none)\n";
    os << " * The caller owns every buffer: it writes the inputs (and the current sizes\n"
          " * of variable-size inputs) before each " << blk << "_output call and the run-time\n"
          " * parameters before " << blk << "_start; " << blk << "_initialize sets the work vectors.\n";
    os << " *\n * Needs: a C99 compiler";
    if (helpers.needs128) os << " with 128-bit integers (__int128; the unit's formats or their\n * arithmetic exceed 64 bits)";
    if (helpers.needsMath) os << ", and the C maths library";
    os << ".\n * Bit parity with the simulation: IEEE-754 arithmetic, each operation in its\n"
          " * own type (FLT_EVAL_METHOD 0), no -ffast-math, no contraction of a * b + c\n"
          " * (the pragmas below; clang: not -ffp-contract=fast; GCC: -ffp-contract=off\n"
          " * -fno-tree-vectorize, as its vectorizers fuse complex products into\n"
          " * multiply-add on targets with FMA even under -ffp-contract=off; other\n"
          " * compilers: their equivalent)";
    if (helpers.needsMath) os << ", and a maths library that gives the\n * simulation's results";
    os << ".\n */\n";
    return os.str();
}

// The functions of every unit, named "<blk>_<suffix>": the system
// functions in the order they are printed, then the binding helpers.
const std::pair<CG::SystemFcn, const char*> kSystemFcns[] = {{CG::SystemFcn::Start, "start"},
                                                             {CG::SystemFcn::Initialize, "initialize"},
                                                             {CG::SystemFcn::Output, "output"},
                                                             {CG::SystemFcn::OutputDims, "outputDims"}};
const char* const kBindingHelpers[] = {"ctx_size", "bind", "status"};

// The names of the C library that have the form of a name a unit defines,
// <prefix>_<suffix> with a prefix that begins with no underscore: found
// among the macros of the C99, POSIX and GNU headers and the symbols of
// the GNU C library (its archives and start files). data_start, a weak
// name of the start files that no header declares, is left to a block
// named "data": a program's own definition takes its place without a clash.
bool isLibraryName(const std::string& name)
{
    return name == "va_start" || name == "si_status" || name == "argp_err_exit_status";
}

// What a unit of this prefix defines for the program it is linked into:
// its functions and its context type.
void addDefinedNames(const std::string& blk, EmittedNames& names)
{
    for (const auto& [fcn, suffix] : kSystemFcns) names.functions.push_back(blk + "_" + suffix);
    for (const char* helper : kBindingHelpers) names.functions.push_back(blk + "_" + helper);
    names.types.push_back(blk + "_ctx");
}

}  // namespace

std::string blockIdentifier(const std::string& name)
{
    std::string b = cIdentifier(name.empty() ? "blk" : name);
    // "b_" in front keeps the unit's names clear of the helpers' (cg_status,
    // nfRoundUp, ...), of those C reserves to the implementation (at file
    // scope every name that begins with an underscore: "_" would define
    // __start, the C runtime's entry point on MIPS, and "_dl" _dl_start,
    // which the GNU C library's static archive defines) and of the C
    // library's own.
    EmittedNames defined;
    addDefinedNames(b, defined);
    const bool libraryName = std::any_of(defined.functions.begin(), defined.functions.end(), isLibraryName) ||
                             std::any_of(defined.types.begin(), defined.types.end(), isLibraryName);
    if (b.rfind("cg", 0) == 0 || b.rfind("nf", 0) == 0 || b.rfind("CG", 0) == 0 || b.rfind("NF", 0) == 0 || b[0] == '_' || libraryName)
        b = "b_" + b;
    return b;
}

EmittedNames emittedNames(const std::string& blockName)
{
    EmittedNames names;
    names.file = cIdentifier(blockName) + ".c";
    addDefinedNames(blockIdentifier(blockName), names);
    return names;
}

std::string emitBlockC(const CG::BlockUnit& unit, const CG::ModelUnit& model)
{
    const std::string blk = blockIdentifier(unit.desc.name);
    Printer pr;

    // context struct and slots
    std::set<std::string> fields = {"status"};
    auto field = [&](const std::string& want) {
        std::string n = cIdentifier(want), b = n;
        for (int k = 1; fields.count(n); ++k) n = b + "_" + std::to_string(k);
        fields.insert(n);
        return n;
    };
    hostutil::TextStream st, bind;
    std::vector<Slot> slots;
    auto addList = [&](const std::vector<CG::StorageDesc>& list, CG::VarKind k, const char* prefix, const std::string& role) {
        for (size_t i = 0; i < list.size(); ++i) {
            const CG::StorageDesc& s = list[i];
            const ScalarType* e = s.elem ? s.elem : TypeFactory::builtinForId(s.typeId);
            if (!e) throw GenError("storage without an element type");
            std::string ct = s.complex ? cType(TypeFactory::complexT(e)) : cScalar(e);
            std::string n = field(prefix ? std::string(prefix) + std::to_string(i) : (s.name.empty() ? "w" + std::to_string(i) : s.name));
            pr.setStorageName(k, static_cast<int>(i), n);
            st << "    " << ct << "* " << n << ";\n";
            bind << "    ctx->" << n << " = (" << ct << "*)slots[" << slots.size() << "];\n";
            std::string r = prefix ? role + " " + std::to_string(i) : role;
            if (s.varDims) r += " (variable size: up to this many)";
            // an element access to an empty buffer reaches a sink: the pointer is never read
            if (k == CG::VarKind::Param && s.width == 0) r = "run-time parameter without elements (never read: pass a null pointer)";
            slots.push_back({n, ct, r, s.width});
        }
    };
    addList(unit.desc.inputs, CG::VarKind::Input, "u", "input port");
    addList(unit.desc.outputs, CG::VarKind::Output, "y", "output port");
    addList(unit.desc.dworks, CG::VarKind::DWork, nullptr, "work vector");
    addList(unit.desc.params, CG::VarKind::Param, nullptr, "run-time parameter (the caller supplies its values)");
    std::vector<std::string> inputDimsFields;
    auto addDims = [&](const std::vector<CG::StorageDesc>& list, CG::VarKind k, const char* prefix, const char* role) {
        for (size_t i = 0; i < list.size(); ++i) {
            std::string n = field(std::string(prefix) + std::to_string(i) + "_dims");
            if (k == CG::VarKind::InputDims) inputDimsFields.push_back(n);
            pr.setStorageName(k, static_cast<int>(i), n);
            st << "    int32_t* " << n << ";\n";
            bind << "    ctx->" << n << " = (int32_t*)slots[" << slots.size() << "];\n";
            slots.push_back({n, "int32_t", std::string(role) + " " + std::to_string(i) + " (may be null where unused)", list[i].numDims});
        }
    };
    addDims(unit.desc.inputs, CG::VarKind::InputDims, "u", "current dimensions of input port");
    addDims(unit.desc.outputs, CG::VarKind::OutputDims, "y", "current dimensions of output port");

    hostutil::TextStream code;
    code << "typedef struct " << blk << "_ctx {\n" << st.str() << "    cg_status status;\n} " << blk << "_ctx;\n\n";

    hostutil::TextStream fns;
    for (const std::string& name : unit.outlinesUsed) {
        auto it = model.outlines.find(name);
        if (it == model.outlines.end()) throw GenError("outlined function \"" + name + "\" was never declared");
        fns << pr.function(it->second->fcn, "", true, false) << "\n";
    }
    std::vector<std::string> declared;
    for (const auto& [fcn, suffix] : kSystemFcns) {
        auto it = unit.fcns.find(fcn);
        bool isOutput = fcn == CG::SystemFcn::Output;
        std::string header = "void " + blk + "_" + suffix + "(" + blk + "_ctx* ctx" + (isOutput ? ", const int* taskHits)" : ")");
        static const std::map<std::string, std::string> what = {
            {"start", "once, after binding"},
            {"initialize", "at the start and at every reset"},
            {"output", "once a step; taskHits[t] != 0 for each task hit in the step"},
            {"outputDims", "before each output call: the current output sizes"}};
        declared.push_back(blk + "_" + suffix + (isOutput ? "(ctx, taskHits)" : "(ctx)") + ": " + what.at(suffix) +
                           (it == unit.fcns.end() ? " (does nothing)" : ""));
        if (it == unit.fcns.end()) {
            fns << header << "\n{\n    (void)ctx;\n" << (isOutput ? "    (void)taskHits;\n" : "") << "}\n\n";
            continue;
        }
        const bool readsSizes = isOutput || fcn == CG::SystemFcn::OutputDims;
        fns << pr.function(it->second, header, false, isOutput, readsSizes ? currentSizeGuard(unit.desc, inputDimsFields) : "")
            << "\n";
    }
    declared.push_back(blk + "_ctx_size(): the size of the context struct " + blk + "_ctx");
    declared.push_back(blk + "_bind(ctx, slots): points the context at the caller's buffers");
    declared.push_back(blk + "_status(ctx): the first run-time error and the stop request");
    for (const auto& [name, ct] : pr.sinks()) code << "static " << ct << " " << name << ";\n";
    if (!pr.sinks().empty()) code << "\n";
    code << fns.str();
    code << "size_t " << blk << "_ctx_size(void) { return sizeof(" << blk << "_ctx); }\n\n";
    code << "void " << blk << "_bind(" << blk << "_ctx* ctx, void* const* slots)\n{\n" << bind.str()
         << "    ctx->status.errorPath = 0;\n    ctx->status.errorLine = 0;\n    ctx->status.errorCount = 0;\n    ctx->status.stopRequested = 0;\n"
         << (slots.empty() ? "    (void)slots;\n" : "") << "}\n\n";
    code << "cg_status* " << blk << "_status(" << blk << "_ctx* ctx) { return &ctx->status; }\n";

    const std::string body = code.str();
    const HelperSelection helpers = selectHelpers(body);
    hostutil::TextStream os;
    os << headerComment(unit, blk, slots, declared, helpers) << "\n";
    os << "#if defined(__GNUC__) && !defined(__clang__)\n#pragma GCC optimize(\"fp-contract=off\", \"no-tree-vectorize\")\n#else\n#pragma STDC FP_CONTRACT OFF\n#endif\n\n";
    os << "#include <stddef.h>\n#include <stdint.h>\n";
    if (helpers.needsMath) os << "#include <math.h>\n";
    os << "\n";
    // Without 128-bit integers the #error is the only message: the rest of
    // the unit, which names __int128, is left out.
    if (helpers.needs128)
        os << "#if !defined(__SIZEOF_INT128__)\n#error \"this unit needs a compiler with 128-bit integers (__int128)\"\n#else\n\n";
    os << helpers.text << "\n" << body;
    if (helpers.needs128) os << "\n#endif /* __SIZEOF_INT128__ */\n";
    return os.str();
}

}  // namespace emit
