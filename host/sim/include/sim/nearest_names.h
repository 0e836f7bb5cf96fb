// Names near a misspelt one, for the "did you mean" of a message.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sim {

// The known names nearest to name, nearest first (ties in the order of
// known), at most `most` of them: those equal to it but for letter case,
// else those within an edit distance (insertions, deletions, substitutions
// and transpositions of neighbours, letter case ignored) of a third of its
// length, at least 2. Empty when none is that close.
std::vector<std::string> nearestNames(const std::string& name, const std::vector<std::string>& known, std::size_t most);

// The nearest names as a question, "did you mean 'a', 'b' or 'c'?", or ""
// when none is near.
std::string didYouMean(const std::string& name, const std::vector<std::string>& known, std::size_t most);

}  // namespace sim
