// The error of the grid export: its message is shown to the user as it is.
#pragma once

#include <stdexcept>
#include <string>

namespace session {

class ExportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace session
