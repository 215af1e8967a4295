// The failures the engine reports by exception: a formula that cannot be
// parsed, and a read of a name whose cell holds no usable number. Failures of
// evaluation are not exceptions: they are error values in the cells.
#pragma once

#include <stdexcept>
#include <string>

namespace formula {

// A formula text that cannot be parsed. The message says what is wrong and
// where; position() is the 1-based character position (0 when not tied to one).
class FormulaError : public std::runtime_error {
 public:
  FormulaError(const std::string& message, int position) : std::runtime_error(message), m_position(position) {}
  int position() const { return m_position; }

 private:
  int m_position;
};

// Reading a name as a number found an empty cell, an error value or a logical.
class ReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace formula
