// The names of a model's generated C, one-to-one with its blocks: no two
// blocks that generate code may give one file name, or one name to what
// their files define for the program they are linked into (functions and
// types), or one would silently take the place of the other.
#pragma once

#include <stdexcept>
#include <string>

namespace sim {
class Block;
class Model;
}  // namespace sim

namespace emit {

// Whether a block of a model generates code (a plug-in with a code
// generator; the host's own blocks do not).
bool generatesCode(const sim::Block& block);

// Two blocks whose generated C would share a name. what(): "block 'b_cgdec',
// field 'name': blocks 'cgdec' and 'b_cgdec' would both define the C
// function 'b_cgdec_start'; rename one of them ...".
class NameCollision : public std::runtime_error {
public:
    NameCollision(const std::string& first, const std::string& second, const std::string& what, const std::string& name);
};

// Throws NameCollision for the first two blocks (in the model's order) whose
// generated C would share a name.
void checkEmittedNames(const sim::Model& model);

}  // namespace emit
