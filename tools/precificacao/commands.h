// precificacao's commands over a batch session, and the whole command line
// with its streams given (main passes the process's).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace precificacao {

// Exit status: 0 done, 1 failed or refused (the reason on err), 2 usage error.
int runCommandLine(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                   std::ostream& err);

}  // namespace precificacao
