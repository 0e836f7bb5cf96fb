// Prints the functions of one block as C, knowing the C names of its storage.
#pragma once

#include <codegen/ir.h>

#include <map>
#include <hostutil/text_stream.h>
#include <string>

#include "c_analysis.h"

namespace emit::detail {

class Printer {
public:
    void setStorageName(CG::VarKind k, int index, const std::string& n) { storageNames_[{static_cast<int>(k), index}] = n; }
    // prologue: statements that open the body, after the declarations
    std::string function(const CG::Function& f, const std::string& header, bool outlined, bool isOutput,
                         const std::string& prologue = "");
    // file-scope sinks of out-of-range element accesses, by name: C type
    const std::map<std::string, std::string>& sinks() const { return sinks_; }

private:
    std::string storageName(const CG::Var* v) const;
    std::string var(const CG::Var* v) const;
    std::string ex(const CG::ExprP& e);
    std::string element(const CG::Expr& e);
    std::string convert(const std::string& x, const CG::Type* from, const CG::Type* to, int rnd, int ovf);
    std::string convertFixed(const std::string& x, const CG::ScalarType* f, const CG::ScalarType* t, int rnd, int ovf);
    std::string arith(const CG::Expr& e);
    std::string integerArith(const CG::Expr& e, const std::string& sym);
    std::string unsignedText(const CG::Expr& e);
    const CG::ExprP* foldsToOperand(const CG::Expr& e);
    std::string condition(const CG::ExprP& c);
    std::string compare(const CG::Expr& e);
    std::string wideCompare(const CG::Expr& e);
    bool inWords(const CG::ExprP& e);
    bool wordOperand(const CG::ExprP& e);
    std::string words(const CG::ExprP& e);
    std::string wordCompare(const CG::Expr& e);
    std::string assignment(const CG::Expr& e, const std::string& ind);
    void block(hostutil::TextStream& os, const CG::Block& b, int depth);
    void statement(hostutil::TextStream& os, const CG::Stmt& s, int depth, bool tagged);

    std::map<std::pair<int, int>, std::string> storageNames_;
    std::map<const CG::Var*, std::string> locals_;  // C names of the function's variables
    bool outlined_ = false;
    bool isOutput_ = false;
    const CG::Stmt* stmt_ = nullptr;
    Ranges ranges_;  // loop counters with known bounds where the printer is
    std::map<std::string, std::string> sinks_;
};

// Loops of one pass become their body, loops of none disappear; what the
// counters held after them is kept where it is read.
CG::Block unrollTrivialLoops(const CG::Block& b, const CG::Block& fcnBody);

// "x" or "(x)": parentheses where the text is not a single operand.
std::string operand(const std::string& s);

}  // namespace emit::detail
