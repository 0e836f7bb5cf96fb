// Models of the modulator for the code-generation tests: a configuration
// (rates, pulse length, input form and type, precision, indices) turned into
// dialog values and a source of valid symbols.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cpm_mod_harness.h"

struct CodegenConfig {
    std::string name;
    int m = 2;
    bool bits = true;
    bool gray = false;
    int inputType = 0;  // host data type of the input
    bool single = false;
    int l = 1;
    int n = 2;          // symbols per frame (single-rate)
    bool multirate = false;
    bool multitasking = false;
    std::string h = "0.5";
    std::string prehistory = "1";
    int sps = 4;
};

int bitsOf(int m);
CpmModParams paramsOf(const CodegenConfig& c);
// The model, fed with random valid symbols (cycled).
std::unique_ptr<sim::Model> codegenModel(const CodegenConfig& c);
