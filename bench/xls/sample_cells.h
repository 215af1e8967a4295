// The cells the benchmarks write, generated from the row and column alone so
// that compare_with_xlwt.py can produce the very same cells with xlwt. Keep
// the two generators in step.
#pragma once

#include <string>

namespace xls_bench {

enum class SampleKind { Integer, Fraction, Text, Date };

inline SampleKind sampleKind(int column) { return static_cast<SampleKind>(column % 4); }

inline double sampleInteger(int row, int column) { return static_cast<double>(row * column); }
inline double sampleFraction(int row, int column) { return row / 7.0 + column; }
inline std::string sampleText(int row, int column) {
  return "Produto " + std::to_string(row % 5000) + " " + std::to_string(column);
}
inline double sampleDate(int row) { return 45000.0 + row % 365 + 0.5; }

}  // namespace xls_bench
