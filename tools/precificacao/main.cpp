// precificacao: the pricing screen's work from the command line, for
// scheduled and scripted jobs. See the README and --help.
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "dataaccess/connection.h"
#include "suitedb/suite_database.h"

int main(int argumentCount, char** arguments) {
  // The embedded driver opens the development database, whose logon checks
  // the user and registers the suite's routines.
  dataaccess::setEmbeddedSessionSetup(suitedb::prepareConnection);
  const std::vector<std::string> given(arguments + 1, arguments + argumentCount);
  return precificacao::runCommandLine(given, std::cin, std::cout, std::cerr);
}
