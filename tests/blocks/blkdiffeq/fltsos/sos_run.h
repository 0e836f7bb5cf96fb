// Second-order sections through the simulator: dialogs, literals and the
// SciPy request that the section tests share, and the reset check that the
// section and symmetric FIR tests share.
#pragma once

#include <string>
#include <vector>

#include "filter_run.h"

// Sections as one vector of b0 b1 b2 a1 a2 per section.
using SectionList = std::vector<std::vector<Cx>>;

// The 5 x M matrix literal, one column per section ("zeros(5,0)" for none),
// every value printed exactly.
std::string sectionMatrixLiteral(const SectionList& sections);
// A row literal with every value printed exactly.
std::string exactLiteral(const CxVec& v);

// A floating-point section filter: filter type 3, structure 2..5.
FilterDialog sectionDialog(int structure, const SectionList& sections, const CxVec& g);

// Runs one step of `setup`'s first frame, resets the block, runs the same
// frame again: true when both steps give the same outputs (as a fresh run).
void expectResetGivesAFreshRun(FilterRunSpec setup, const std::string& what);

// Real and imaginary parts one after another.
std::vector<double> interleaved(const CxVec& v);

// Python: for each group of four arguments (x of all channels one after
// another, the sections b0 b1 b2 a1 a2 interleaved, the scale values
// interleaved, [channels]) the sosfilt output of every channel with the
// scale values folded into the numerators.
extern const char* const kSosfiltScript;
