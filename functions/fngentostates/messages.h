// The identifiers and texts of fngentostates' errors.
#pragma once

namespace fngentostates {

// Pairs the identifier of an error with its fixed text as compile-time constants, which raise
// takes as one value, so the two cannot be mixed up at a call.
struct Message {
    const char* id;
    const char* text;
};

// The third argument, the feedback, is the optional one.
inline constexpr Message invalidNumOfInpArgs{
    "comm:fngentostates:InvalidNumOfInpArgs",
    "Invalid number of input arguments. fngentostates expects two or three input arguments."};
inline constexpr Message invalidNumOfOutArgs{
    "comm:fngentostates:InvalidNumOfOutArgs",
    "Invalid number of output arguments. fngentostates expects at most one output argument."};
inline constexpr Message invalidInputArgs{"comm:fngentostates:InvalidInputArgs",
                                          "Input arguments must be nonempty real matrices."};
// Both dimensions are bounded separately: 30 by 30 is within the limit, 31 by 1 is not.
inline constexpr Message generatorMatrixTooLarge{
    "comm:fngentostates:GeneratorMatrixTooLarge",
    "Generator matrix must have at most 30 rows and at most 30 columns."};
// There is one constraint length for each generator row, so a 2 by 3 generator goes with 2
// lengths.
inline constexpr Message invalidSizeOfConstraintLength{
    "comm:fngentostates:InvalidSizeOfConstraintLength",
    "Size of constraint length vector does not match generator matrix."};
// With a length of at most 30 a polynomial occupies bits 0 to 29 of its 32-bit mask.
inline constexpr Message invalidConstraintLength{"comm:fngentostates:InvalidConstraintLength",
                                                 "Constraint lengths must be whole numbers from 1 to 30."};
// Octal digits run from 0 to 7, so 171 is acceptable and 181 is not.
inline constexpr Message nonOctalGenMatrix{"comm:fngentostates:NonOctalGenMatrix",
                                           "Generator matrix contains a non-octal number."};
// readGeneratorCode reads k feedback values without looking at the array's size, so a mismatch has
// to be caught earlier.
inline constexpr Message invalidSizeOfFeedbackVector{"comm:fngentostates:InvalidSizeOfFeedbackVector",
                                                     "Size of feedback vector does not match generator matrix."};
inline constexpr Message nonOctalFeedbackNumber{"comm:fngentostates:NonOctalFeedbackNumber",
                                                "Feedback vector contains a non-octal number."};
// For constraint length 3 the top bit is worth 4: feedback 5 has it, 3 does not.
inline constexpr Message invalidMSBForFeedbackElements{"comm:fngentostates:InvalidMSBForFeedbackElements",
                                                       "Feedback vector must have MSB = 1 for each element."};
// For constraint length 3, octal 10 is 8 and would need a fourth bit.
inline constexpr Message invalidFeedbackElements{
    "comm:fngenstates:InvalidFeedbackElements",
    "An element of the feedback vector is too large for specified constraint length."};
inline constexpr Message codeGeneratedLessThanConstraintLen{
    "comm:fngentostates:CodeGeneratedLessThanConstraintLen",
    "Generator describes code of less than specified constraint length."};
inline constexpr Message codeGeneratedMoreThanConstraintLen{
    "comm:fngentostates:CodeGeneratedMoreThanConstraintLen",
    "Generator describes code of more than specified constraint length."};
// Its text names the rule, the sum and the bytes (check_generator_args.cpp).
inline constexpr const char* trellisTooLargeId = "comm:fngentostates:TrellisTooLarge";
// Raised by zabFunction when reading the code or building the trellis throws std::bad_alloc.
inline constexpr Message outOfMemory{"comm:fngentostates:OutOfMemory",
                                     "Not enough memory to build the trellis description."};

// Callers rely on this not returning: no code after a call handles the failed case.
[[noreturn]] void raise(const Message& m);

}  // namespace fngentostates
