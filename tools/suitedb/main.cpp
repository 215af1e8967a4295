// The suitedb tool: development suite databases from the command line.
//
//   suitedb create FILE [--products N] [--seed S] [--user NAME --password PASS]
//                       [--role-password PASS]
//   suitedb sql FILE 'STATEMENT' [--bind NAME=VALUE]... [--user NAME] [--password PASS]
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"

namespace {

void printUsage(std::ostream& stream) {
  stream << "usage: suitedb create FILE [--products N] [--seed S] [--user NAME --password PASS]"
            " [--role-password PASS]\n"
            "       suitedb sql FILE 'STATEMENT' [--bind NAME=VALUE]... [--user NAME] [--password PASS]\n";
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h") {
    printUsage(arguments.empty() ? std::cerr : std::cout);
    return arguments.empty() ? 2 : 0;
  }
  const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
  if (arguments[0] == "create") {
    return suitedbtool::runCreate(rest);
  }
  if (arguments[0] == "sql") {
    return suitedbtool::runSql(rest);
  }
  std::cerr << "suitedb: unknown command '" << arguments[0] << "'\n";
  printUsage(std::cerr);
  return 2;
}
