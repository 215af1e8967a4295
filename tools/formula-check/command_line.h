// formula-check's command line (see the README): runs with the arguments
// after the program name, reads --batch lines from in, writes results to out
// and mistakes to err, and returns the exit status (0 read, 1 read failed,
// 2 usage error). A wrong option prints the usage after the reason; a wrong
// value of one --name prints one line saying which.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace formula_check {

int runCommandLine(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                   std::ostream& err);

}  // namespace formula_check
