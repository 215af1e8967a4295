// The suitedb tool: development suite databases from the command line.
//
//   suitedb create FILE [--products N] [--seed S] [--user NAME] [--role-password PASS]
//   suitedb sql FILE 'STATEMENT' [--bind NAME=VALUE]... [--user NAME]
//
// The database password comes from PRECIFICACAO_DB_PASSWORD or the settings
// file, else the terminal (database_password.h).
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "dataaccess/connection.h"
#include "suitedb/suite_database.h"

namespace {

void printUsage(std::ostream& stream) {
  stream << "usage: suitedb create FILE [--products N] [--seed S] [--user NAME] [--role-password PASS]\n"
            "       suitedb sql FILE 'STATEMENT' [--bind NAME=VALUE]... [--user NAME]\n"
            "\n"
            "The database password is read from PRECIFICACAO_DB_PASSWORD (environment or the\n"
            "PRECIFICACAO_SETTINGS file), else asked on the terminal when --user is given;\n"
            "the default user is DEMO with password demo. create takes the role password\n"
            "from PRECIFICACAO_ROLE_PASSWORD (environment or settings file) when given.\n"
            "--password PASS and --role-password PASS put them on the command line instead,\n"
            "for scripts: a command line is visible to every user of the machine (ps), so\n"
            "use them only where nobody else can look or the password protects nothing.\n";
}

}  // namespace

int main(int argc, char** argv) {
  // The embedded driver opens the development database, whose logon checks
  // the user and registers the suite's routines.
  dataaccess::setEmbeddedSessionSetup(suitedb::prepareConnection);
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
