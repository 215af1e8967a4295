// The subcommands of the suitedb tool. Each takes the arguments after its
// name, writes its output to standard output and its errors (with the
// database's own message) to standard error, and returns the exit status.
#pragma once

#include <string>
#include <vector>

namespace suitedbtool {

int runCreate(const std::vector<std::string>& arguments);
int runSql(const std::vector<std::string>& arguments);

}  // namespace suitedbtool
