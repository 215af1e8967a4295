// precificacao: the pricing screen's work from the command line, for
// scheduled and scripted jobs. See the README and --help.
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"

int main(int argumentCount, char** arguments) {
  const std::vector<std::string> given(arguments + 1, arguments + argumentCount);
  return precificacao::runCommandLine(given, std::cin, std::cout, std::cerr);
}
