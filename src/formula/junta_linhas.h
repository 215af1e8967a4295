// Flattening of a multi-line text into one line, as stored price formulas
// need before the formula engine reads them: users type formulas over several
// lines in the price-table screen, the engine reads a single line.
#pragma once

#include <string>
#include <string_view>

namespace formula {

// Splits the text at CR, LF or CR LF, trims each line of blanks and control
// characters, appends each trimmed line followed by one blank, and trims the
// whole result. An empty line still contributes its blank, so an empty line
// between two others leaves two blanks between them.
std::string JuntaLinhas(std::string_view text);

}  // namespace formula
