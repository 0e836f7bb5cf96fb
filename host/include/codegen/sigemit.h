// SIGEMIT: the statement facade, the generator base CoreCtx and the
// outlined library-function generator.
#pragma once

#include <codegen/facade.h>
#include <codegen/orvcg.h>

#include <string>
#include <vector>

namespace SIGEMIT {

// Gives block generators a statement-level interface for building the IR: expressions come from
// the fixed-point facade below it, and statements, loops and branches are added with the source
// path and line they came from. CoreCtx joins this interface to the host's generator base, so that
// the host's construction calls reach the generate hooks and block storage becomes typed
// references. LibGenerator uses the same interface to describe a function that a model's blocks
// share, and yields call expressions to it. Loops, branches and task sections are opened and
// closed by paired calls, and statements appended between them belong to the open body.
class ConstructionFacade : public CG::FixptConstructionFacade {
public:
    using ExprH = CG::CoreConstructionFacade::ExprH;
    using NumVal = CG::CoreConstructionFacade::NumVal;
    using IdxVal = CG::CoreConstructionFacade::IdxVal;
    using NumRef = CG::CoreConstructionFacade::NumRef;
    using IdxRef = CG::CoreConstructionFacade::IdxRef;
    // Parameter type that lets one signature take an expression handle or a plain C++ number. The
    // constructors are deliberately not explicit, so a condition or argument can be passed as x, 2
    // or 0.5 without a wrapper.
    class GenericVal : public ExprH {
    public:
        GenericVal(const ExprH& h) : ExprH(h) {}
        GenericVal(double v) : ExprH(v) {}
        GenericVal(int v) : ExprH(v) {}
    };

    explicit ConstructionFacade(CG::Builder* b) : CG::FixptConstructionFacade(b) {}
    ~ConstructionFacade() override = default;
    // utility-function scope slots (no generator uses them)
    virtual int getDefaultUtilityFcnScope() const { return 0; }
    virtual void setDefaultUtilityFcnScope(int) {}
    virtual int getUtilityFcnScope() const { return 0; }
    virtual void* getUtilityFcnPostProcessor() const { return nullptr; }

    const CG::Type* qebIntegerT() const { return sint32T(); }
    // Strips only the array level: an array of complex values gives the complex type, not its real
    // scalar, and a type that is no array comes back unchanged.
    const CG::Type* matrixBaseT(const ExprH& ref) const { return CG::TypeTools::elementOf(ref.getValType()); }
    // The result refers to the same expression as ref; the integer argument has no effect.
    NumRef toStaticSingletonMatrix(const ExprH& ref, int) const { return NumRef(ref); }

    // statements
    void append(const ExprH& e, const char* path, int line);
    // A string argument selects this overload and becomes a comment in the generated code, not an
    // expression.
    void append(const char* comment, const char* path, int line);
    // The IR keeps locals in a list apart from the statements, so a plain declaration takes no
    // source tag, while the forms with an initial value do.
    IdxRef localIdxVar(const CG::Type* t, const std::string& name);
    NumRef localNumVar(const CG::Type* t, const std::string& name);
    IdxRef localIdxVar(const CG::Type* t, const std::string& name, const GenericVal& init, const char* path, int line);
    NumRef localNumVar(const CG::Type* t, const std::string& name, const GenericVal& init, const char* path, int line);
    // All three parts are IR expressions evaluated by the generated code, not by the generator.
    // With i = 0, i < 4 and ++i the generator builds the body once, and the generated loop runs it
    // for i = 0 to 3.
    void beginCFor(const ExprH& init, const GenericVal& cond, const ExprH& step, const char* path, int line);
    void endCFor(const char* path, int line);
    void beginIf(const GenericVal& cond, const char* path, int line);
    // An else-if is another branch of the same If statement, not a nested one, so a whole chain is
    // closed by a single endIf.
    void beginElseIf(const GenericVal& cond, const char* path, int line);
    void beginElse(const char* path, int line);
    void endIf(const char* path, int line);
    void beginWhile(const GenericVal& cond, const char* path, int line);
    void endWhile(const char* path, int line);

    // calls of intrinsics, library functions and host services
    NumVal callNumVal(const CG::FcnHandle* f, const GenericVal& a);
    NumVal callNumVal(const CG::FcnHandle* f, const GenericVal& a, const GenericVal& b);
    IdxVal callIdxVal(const CG::FcnHandle* f, const GenericVal& a);
    IdxVal callIdxVal(const CG::FcnHandle* f, const GenericVal& a, const GenericVal& b);

protected:
    ExprH call(const CG::FcnHandle* f, std::vector<CG::ExprP> args, bool asIndex);
};

// ORVCGCtx must stay the first base: bases are constructed in this order, and it owns the Builder
// that the facade part needs a pointer to. The output-dims function has its own construct call
// because its code, 100, lies outside the 15 entries of implementsFcn.
class CoreCtx : public ORVCG::ORVCGCtx, public ConstructionFacade {
public:
    CoreCtx(void* cgContext, fxpModeRounding_tag rounding, fxpModeOverflow_tag overflow, const CG::Type* = nullptr,
            const CG::Type* = nullptr);
    ~CoreCtx() override = default;
    // the facade's loops (the raw base's forms are for commCGCtx generators)
    using ConstructionFacade::beginWhile;
    using ConstructionFacade::endWhile;

    // system functions reached through ORVCGCtx::constructCode
    void start() override { generateStartFcn(); }
    // The base calls these overrides only for functions flagged in implementsFcn, so a generator
    // must both override the generate hook and set its flag in setImplementedFcns.
    void initialize() override { generateInitializeFcn(); }
    void output() override { generateOutputFcn(); }

    // slots 19..31
    virtual void generateOutputDimsFcn() {}
    virtual void generateOutputFcn() {}
    virtual void generateStartFcn() {}
    virtual void generateInitializeFcn() {}
    virtual void generateUpdateFcn() {}
    virtual void generateDerivativeFcn() {}
    virtual void generateProjectionFcn() {}
    virtual void generateForcingFunctionFcn() {}
    virtual void generateMassMatrixFcn() {}
    virtual void generateZeroCrossingsFcn() {}
    virtual void generateEnableFcn() {}
    virtual void generateDisableFcn() {}
    virtual void generateTerminateFcn() {}

    // Builds the output-dims function of the block.
    void constructOutputDimsCode();

    // block storage
    NumRef getInputNumRef(int p);
    NumRef getOutputNumRef(int p);
    IdxRef getInputIdxRef(int p) { return IdxRef(getInputNumRef(p)); }
    IdxRef getOutputIdxRef(int p) { return IdxRef(getOutputNumRef(p)); }
    NumRef getDWorkNumRef(int i);
    IdxRef getDWorkIdxRef(int i) { return IdxRef(getDWorkNumRef(i)); }
    NumRef getParamNumRef(int i);
    IdxRef getParamIdxRef(int i) { return IdxRef(getParamNumRef(i)); }
    // The AsMatrix forms return exactly what the plain forms return; arrays and scalars share one
    // kind of reference here.
    NumRef getInputNumRefAsMatrix(int p) { return getInputNumRef(p); }
    NumRef getOutputNumRefAsMatrix(int p) { return getOutputNumRef(p); }
    NumRef getParamNumRefAsMatrix(int i) { return getParamNumRef(i); }
    NumRef getDWorkNumRefAsMatrix(int i) { return getDWorkNumRef(i); }
    IdxRef getDWorkIdxRefAsMatrix(int i) { return getDWorkIdxRef(i); }
    IdxRef getInputDimSizeIdxRef(int p, int d);
    IdxRef getOutputDimSizeIdxRef(int p, int d);
    const CG::Type* getInputType(int p);
    const CG::Type* getOutputType(int p);

    // task sections of the output function
    void startCodeForTID(int tid, const char* path, int line);
    // Closes the section opened by startCodeForTID; the IR holds it as a Task statement with its
    // own body and task id.
    void endCodeForTID(int tid, const char* path, int line);

    // host run-time services ("RTMSetStopRequested")
    const CG::FcnHandle* createQebFcn(const char* name, int nArgs, const CG::Type* result);
};

// Describes one outlined library function of generated code: declared once
// per generated model, keyed by its name.
class LibGenerator : public ConstructionFacade {
public:
    explicit LibGenerator(ConstructionFacade& owner);
    ~LibGenerator() override = default;

    virtual void constructBody() {}
    // The name is the key under which the model stores the function, so generators whose bodies
    // differ, for instance by operand type, need different names.
    virtual void setFcnName(const std::string& name) { name_ = name; }
    // Supplies a default name from the position, so input 0 becomes arg0. A subclass that
    // overrides just one setInput overload hides the other unless it adds a using declaration;
    // setOutput behaves alike.
    virtual void setInput(int i, const CG::Type* t) { setInput(i, t, "arg" + std::to_string(i)); }
    virtual void setInput(int i, const CG::Type* t, const std::string& name);
    virtual void setOutput(int i, const CG::Type* t) { setOutput(i, t, "out" + std::to_string(i)); }
    virtual void setOutput(int i, const CG::Type* t, const std::string& name);
    virtual std::string getFcnName() const { return name_; }
    virtual int getNumInputs() const { return static_cast<int>(inputs_.size()); }
    // at() throws std::out_of_range for an input that was not set; a negative index becomes a huge
    // size_t and throws too.
    virtual const CG::Type* getInputType(int i) const { return inputs_.at(static_cast<size_t>(i)).first; }
    virtual std::string getInputName(int i) const { return inputs_.at(static_cast<size_t>(i)).second; }
    virtual int getNumOutputs() const { return static_cast<int>(outputs_.size()); }
    virtual const CG::Type* getOutputType(int i) const { return outputs_.at(static_cast<size_t>(i)).first; }
    virtual std::string getOutputName(int i) const { return outputs_.at(static_cast<size_t>(i)).second; }

    // The call (arguments in parameter order); declares the function first.
    ExprH callOutline(const std::vector<GenericVal>& args);
    IdxVal callOutlineIdxVal(const std::vector<GenericVal>& args);
    // Wraps each argument and passes the list to the vector overload. That call does not recurse,
    // because a non-template function wins over an equally good template.
    template <class... A>
    ExprH callOutline(const A&... a) { return callOutline(std::vector<GenericVal>{GenericVal(a)...}); }
    template <class... A>
    IdxVal callOutlineIdxVal(const A&... a) { return callOutlineIdxVal(std::vector<GenericVal>{GenericVal(a)...}); }

    // inside constructBody: the parameters and the result
    NumRef getInputNumRef(int i);
    IdxRef getInputIdxRef(int i) { return IdxRef(getInputNumRef(i)); }
    IdxRef getOutputIdxRef(int i);
    NumRef getOutputNumRef(int i) { return NumRef(getOutputIdxRef(i)); }

    static std::string fixptTypeShortName(const CG::ScalarType* t);
    static std::string floatTypeSymbol(const CG::ScalarType* t);

private:
    void declare();
    std::string name_;
    std::vector<std::pair<const CG::Type*, std::string>> inputs_, outputs_;
    // Not owned, and null while no body is under construction, which is why the parameter and
    // result references belong inside constructBody.
    CG::Function* body_ = nullptr;  // the function whose body is being built
};

// A canonical text of a function, for the identity check of outlined functions.
std::string dumpFunction(const CG::Function& f);

}  // namespace SIGEMIT
