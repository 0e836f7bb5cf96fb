// A C program that uses generated units as a caller does: it declares each
// unit's functions and its context type side by side (the contexts opaque,
// cg_status copied from a unit) and takes the address of every function,
// so that linking it with the units' objects needs every name they define
// for the program, and meets every clash between them.
#pragma once

#include <emit/c_emitter.h>

#include <string>
#include <vector>

namespace emittest {

// The program's text: its main prints the number of functions and 1 (every
// context has a size).
inline std::string programUsing(const std::vector<emit::EmittedNames>& units) {
    std::string declarations = "#include <stddef.h>\n#include <stdint.h>\n#include <stdio.h>\n"
                               "typedef struct { const char* errorPath; int32_t errorLine; int32_t errorCount; int32_t stopRequested; } cg_status;\n";
    std::string used, sizes;
    for (const emit::EmittedNames& names : units) {
        const std::string ctx = names.types.at(0);
        const std::string blk = ctx.substr(0, ctx.size() - 4);
        declarations += "typedef struct " + ctx + " " + ctx + ";\n";
        for (const std::string& f : names.functions) {
            const std::string suffix = f.substr(blk.size() + 1);
            const std::string params = suffix == "ctx_size" ? "void" : suffix == "output" ? ctx + "* ctx, const int* taskHits"
                                       : suffix == "bind" ? ctx + "* ctx, void* const* slots" : ctx + "* ctx";
            declarations += std::string(suffix == "ctx_size" ? "size_t " : suffix == "status" ? "cg_status* " : "void ") + f + "(" + params + ");\n";
            used += "    (void (*)(void))" + f + ",\n";
        }
        sizes += " + " + blk + "_ctx_size()";
    }
    return declarations + "static void (*const used[])(void) = {\n" + used + "};\n" +
           "int main(void)\n{\n    printf(\"%d %d\\n\", (int)(sizeof used / sizeof used[0]), (int)(0" + sizes +
           " > 0));\n    return 0;\n}\n";
}

}  // namespace emittest
