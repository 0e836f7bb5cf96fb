// The checked text builder holds exactly what a string stream holds, also
// where its output crosses the block it writes through, and where the text is
// read part way.
#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>

#include "hostutil/text_stream.h"

namespace {

// One round of the kinds of output the emitter and the run's printed section
// make: characters, short and long strings, numbers with their manipulators.
void writeRound(std::ostream& os, int k) {
    os << 'x' << k << ' ' << "name:" << std::setw(7) << k * 3 << '\n';
    os << std::setprecision(17) << 0.1 * k << ' ' << std::hex << k << std::dec << ' ' << -k << '\n';
    if (k % 7 == 0) os << std::string(static_cast<std::size_t>(100 * k), static_cast<char>('a' + k % 26)) << '\n';
    os.put('y').write("written", 7);
}

}  // namespace

TEST(TextStream, HoldsWhatAStringStreamHolds) {
    hostutil::TextStream text;
    std::ostringstream reference;
    for (int k = 0; k < 400; ++k) {
        writeRound(text, k);
        writeRound(reference, k);
        if (k % 50 == 0) EXPECT_EQ(text.str(), reference.str()) << "after round " << k;
    }
    EXPECT_TRUE(text.good());
    const std::string whole = reference.str();
    ASSERT_GT(whole.size(), 100000u);
    EXPECT_EQ(text.str(), whole);
    EXPECT_EQ(text.take(), whole);
}

TEST(TextStream, AnEmptyTextIsEmpty) {
    hostutil::TextStream text;
    EXPECT_EQ(text.str(), "");
    text << "";
    EXPECT_EQ(text.take(), "");
}
