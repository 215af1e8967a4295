// The file of adjusted prices that `apply --prices` reads: one item per
// line, as CSV "SEQUENCIAL_ITEM_PRECO,AJUSTADO" (a header line is allowed,
// numbers with a full stop) or as JSON objects with those two keys (any
// letter case). Blank lines are skipped.
#pragma once

#include <iosfwd>
#include <stdexcept>
#include <vector>

namespace precificacao {

struct AdjustedPrice {
  double sequencialItemPreco = 0;
  double ajustado = 0;
};

// A line that cannot be read: the message names the line's number.
class PriceFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::vector<AdjustedPrice> readAdjustedPrices(std::istream& in);

}  // namespace precificacao
