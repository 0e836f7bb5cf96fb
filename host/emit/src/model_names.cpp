/*
 * Decides which blocks produce C code and rejects a model in which two of their names would clash.
 * checkEmittedNames walks the blocks in model order, claims each file, function and type name in a
 * map, and throws NameCollision at the first one already taken.
 */
#include <emit/c_emitter.h>
#include <emit/model_names.h>

#include <sim/model.h>
#include <libyx/shown_text.h>

#include <map>

namespace emit {

bool generatesCode(const sim::Block& block) { return !block.isBuiltin() && block.callbacks().orvcg; }

NameCollision::NameCollision(const std::string& first, const std::string& second, const std::string& what, const std::string& name)
    : std::runtime_error("block " + yx::quoted(second) + ", field 'name': blocks " + yx::quoted(first) + " and " +
                         yx::quoted(second) + " would both " + what + " " + yx::quoted(name) + "; rename one of them (docs/generated-code.md says how the names are made)")
{
}

void checkEmittedNames(const sim::Model& model)
{
    // Files apart; functions and types share the C program's names.
    std::map<std::string, std::string> files, symbols;  // name -> block
    auto claim = [](std::map<std::string, std::string>& taken, const std::string& name, const std::string& block,
                    const std::string& what) {
        // emplace leaves an existing entry untouched, so on a clash the iterator gives the block
        // that claimed the name first, and the message can name both.
        const auto [it, fresh] = taken.emplace(name, block);
        if (!fresh) throw NameCollision(it->second, block, what, name);
    };
    for (const auto& b : model.blocks()) {
        if (!generatesCode(*b)) continue;
        const EmittedNames names = emittedNames(b->name());
        claim(files, names.file, b->name(), "write the file");
        for (const std::string& f : names.functions) claim(symbols, f, b->name(), "define the C function");
        for (const std::string& t : names.types) claim(symbols, t, b->name(), "define the C type");
    }
}

}  // namespace emit
