// Letter-case and accent folding for the texts the engine compares without
// regard to case: defined names, sheet names, function names and error
// literals (typed with or without accents), and texts compared in formulas.
// Covers ASCII and the Latin-1 letters Portuguese uses.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace formula {

// Appends the text in lower case (ASCII and Latin-1 letters; others as they are).
void appendLowerCase(std::string& out, std::string_view text);

// Appends the text in upper case with accents removed (NÚM.CARACT becomes
// NUM.CARACT). Returns false when the text holds a character outside ASCII
// and the Latin-1 letters, which no function or error name contains.
bool appendUpperUnaccented(std::string& out, std::string_view text);

// Whether appendUpperUnaccented would append exactly `folded` for the text;
// allocates nothing.
bool equalsUpperUnaccented(std::string_view text, std::string_view folded);

// Compares two texts as a spreadsheet does: without regard to case.
int compareIgnoringCase(std::string_view left, std::string_view right);
bool equalIgnoringCase(std::string_view left, std::string_view right);

// Number of characters of a UTF-8 text.
std::size_t characterCount(std::string_view text);

}  // namespace formula
