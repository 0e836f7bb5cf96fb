/*
 * Finds the known names closest to one that was not found and words them as a question for an
 * error message. Names that differ only in case win outright; failing those, names within a small
 * edit distance are ranked by closeness. The wording is empty when nothing is close, so callers
 * can test for that.
 */
#include "sim/nearest_names.h"

#include <algorithm>
#include <cctype>

#include "libyx/shown_text.h"

namespace sim {

namespace {

std::size_t editDistance(const std::string& a, const std::string& b) {
    // Optimal string alignment: insertions, deletions, substitutions and
    // transpositions of neighbours each cost one.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    // Turning the first i characters into an empty string takes i deletions; the first row
    // likewise takes j insertions.
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Swapped neighbours cost one step: "ab" to "ba" is 1 here, where two substitutions
            // would make 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::vector<std::string> nearestNames(const std::string& name, const std::vector<std::string>& known, std::size_t most) {
    std::vector<std::string> out;
    const std::string wanted = lower(name);
    for (const std::string& k : known)
        if (lower(k) == wanted && out.size() < most) out.push_back(k);
    if (!out.empty()) return out;
    // Longer names may differ more: up to 8 characters allow 2 edits, 12 allow 4.
    const std::size_t bound = std::max<std::size_t>(2, name.size() / 3);
    std::vector<std::pair<std::size_t, std::string>> close;
    for (const std::string& k : known)
        if (const std::size_t d = editDistance(wanted, lower(k)); d <= bound) close.emplace_back(d, k);
    // Stable, so names at equal distance keep their order in known.
    std::stable_sort(close.begin(), close.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (std::size_t i = 0; i < close.size() && i < most; ++i) out.push_back(close[i].second);
    return out;
}

std::string didYouMean(const std::string& name, const std::vector<std::string>& known, std::size_t most) {
    const std::vector<std::string> near = nearestNames(name, known, most);
    std::string text;
    // Three names read as "did you mean A, B or C?", two as "did you mean A or B?".
    for (std::size_t i = 0; i < near.size(); ++i)
        text += (i == 0 ? "did you mean " : i + 1 == near.size() ? " or " : ", ") + yx::quoted(near[i]);
    return near.empty() ? text : text + "?";
}

}  // namespace sim
