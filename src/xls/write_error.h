// The error the writer raises when the workbook cannot be written: the output
// failed, or the data passes a limit of the file format.
#pragma once

#include <stdexcept>
#include <string>

namespace xls {

class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace xls
