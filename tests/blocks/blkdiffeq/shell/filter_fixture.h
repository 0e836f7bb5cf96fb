// The filter dialog as host-array literals and a bare block record built
// from it, with ports set up by hand, for the tests of the filter block's
// dialog vocabulary (readers, getters, attribute builders and checks).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "block_fixture.h"

// A valid dialog: IIR, direct form II transposed, coefficients from the
// dialog, every fixed-point setting given by word and fraction length.
struct FilterDialog {
    std::array<std::string, 51> p = {
        "1",                          // 0 coefficient source
        "0",                          // 1 filter type
        "5",                          // 2 structure
        "0",                          // 3 coefficient update rate
        "1",                          // 4 first denominator coefficient is 1
        "[1 0.5 0.25]",               // 5 numerator
        "[1 -0.5]",                   // 6 denominator
        "[0.5 0.25]",                 // 7 reflection coefficients
        "[1; 0.5; 0.25; -0.2; 0.1]",  // 8 section matrix
        "[1 1]",                      // 9 scale values
        "0",                          // 10 initial conditions
        "0",                          // 11 numerator initial conditions
        "0",                          // 12 denominator initial conditions
        "1",                          // 13 input processing
        "1",                          // 14 filter-object input mode
        "16",                         // 15 filter-object input word length
        "15",                         // 16 filter-object input fraction length
        "14",                         // 17 denominator fraction length
        "13",                         // 18 scale-value fraction length
        "2",                          // 19 tap-sum mode
        "20",                         // 20 tap-sum word length
        "12",                         // 21 tap-sum fraction length
        "2",                          // 22 section input/output mode
        "23",                         // 23 section input/output word length
        "24",                         // 24 section input word length
        "11",                         // 25 section input fraction length
        "26",                         // 26 section output word length
        "10",                         // 27 section output fraction length
        "2",                          // 28 multiplicand mode
        "29",                         // 29 multiplicand word length
        "9",                          // 30 multiplicand fraction length
        "31",                         // 31 denominator product-output fraction length
        "32",                         // 32 denominator accumulator fraction length
        "33",                         // 33 denominator state fraction length
        "0",                          // 34 coefficient mode
        "16",                         // 35 coefficient word length
        "15",                         // 36 coefficient fraction length
        "0",                          // 37 product-output mode
        "38",                         // 38 product-output word length
        "30",                         // 39 product-output fraction length
        "0",                          // 40 accumulator mode
        "41",                         // 41 accumulator word length
        "42",                         // 42 accumulator fraction length
        "0",                          // 43 state mode
        "44",                         // 44 state word length
        "27",                         // 45 state fraction length
        "0",                          // 46 output mode
        "16",                         // 47 output word length
        "15",                         // 48 output fraction length
        "1",                          // 49 rounding popup
        "1",                          // 50 overflow popup
    };
    FilterDialog& set(int index, std::string literal) {
        p[static_cast<std::size_t>(index)] = std::move(literal);
        return *this;
    }
};

class FilterFixture : public BlockFixture {
public:
    explicit FilterFixture(const FilterDialog& dialog = {});
    FilterFixture(const FilterFixture&) = delete;
    FilterFixture& operator=(const FilterFixture&) = delete;

    // Input `port` with a data type, dimensions (empty: open), complexity
    // and frame data; the record grows to hold it.
    void setInput(int port, int dataType, std::vector<int> dims = {1}, int complexity = 0, int frame = 0);
    void setOutput(int dataType, int complexity = 0);

    std::string firstErrorId();
    std::vector<std::string> firstErrorArgs();
};

// Registered signed fixed-point type.
int sfix(int wordLength, int fracLength);
