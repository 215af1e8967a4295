// The file of adjusted prices that `apply --prices` reads: one item per
// line, as CSV "SEQUENCIAL_ITEM_PRECO,AJUSTADO" (numbers with a full stop)
// or as JSON objects with those two keys (any letter case). A first line
// may be the header, recognised by those two names (any letter case, each
// optionally quoted); a byte-order mark before it is skipped. Blank lines
// are skipped. Any other line is an error naming its number, and so is an
// item given twice (both lines named) or a JSON key given twice: the file
// is read whole before anything is applied, so a bad file writes nothing.
#pragma once

#include <iosfwd>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace precificacao {

struct AdjustedPrice {
  double sequencialItemPreco = 0;
  double ajustado = 0;
  int line = 0;  // counted from 1
};

// A line that cannot be read: the message names the line's number.
class PriceFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::vector<AdjustedPrice> readAdjustedPrices(std::istream& in);

// Whether the line is the header "SEQUENCIAL_ITEM_PRECO,AJUSTADO" this reader takes.
bool isAdjustedPriceHeader(std::string_view line);

}  // namespace precificacao
