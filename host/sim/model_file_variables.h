// Model variables: named arrays a model file defines once and its dialog
// parameters and source values then name, as the host evaluates dialog
// parameters in a workspace.
//
//   "variables": {"t": "fngentostates(7, [171 133])", "p": "[1 1 0 1]"}
//   "parameters": ["1", "2", "t.numStates", "t.outputs", "t.nextStates", ...]
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "hostcall/call_driver.h"
#include "libyx/literal.h"

namespace sim::detail {

class ModelVariables {
public:
    // Defines a variable from its text: a host-array literal, a call
    // NAME(ARG, ...) of a host-callable function whose arguments are literals
    // or variables, or an earlier variable or a field of one. Throws
    // PluginNotFound for a function that is not on the plug-in search path,
    // else std::invalid_argument naming what is missing or what failed.
    void define(const std::string& name, const std::string& text);

    // A value: a variable, a field of one ("t.nextStates", struct fields
    // nested as deep as they go) or a literal. Throws std::invalid_argument.
    hostcall::ArrayPtr resolve(const std::string& text) const;
    // resolve, also giving the texts of the value's numbers as written: those
    // of a literal, or of the literal that defined the variable named; empty
    // texts (the array's values stand) for a field or a function's result.
    hostcall::ArrayPtr resolve(const std::string& text, yx::NumberTexts& texts) const;

private:
    struct Variable {
        std::string name;
        hostcall::ArrayPtr value;
        std::string literal;  // the literal that defined it, if one did
    };

    const yxArray_tag* find(const std::string& name) const;
    // The literal behind a value's text: the text itself, or the literal
    // that defined the variable it names; "" for a field or a function's result.
    std::string literalBehind(const std::string& text) const;
    hostcall::ArrayPtr call(const std::string& function, const std::string& argumentText) const;

    std::vector<Variable> vars_;
};

// True for a plain identifier (a letter or '_', then letters, digits, '_').
bool isIdentifier(const std::string& s);

}  // namespace sim::detail
