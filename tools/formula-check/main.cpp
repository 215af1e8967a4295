// formula-check: evaluates a price formula the way the pricing screen does,
// for users who want to try a table's formula before storing it and for
// anyone testing the engine. See the README for its options.
#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"

int main(int argumentCount, char** arguments) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> given(arguments + 1, arguments + argumentCount);
  return formula_check::runCommandLine(given, std::cin, std::cout, std::cerr);
}
