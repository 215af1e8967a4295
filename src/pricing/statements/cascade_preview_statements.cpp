// Deriving the unpriced new-product branch from the product list's lines.
#include "pricing/statements/cascade_preview_statements.h"

#include <algorithm>
#include <stdexcept>

#include "pricing/statements/atualiza_preco_statement.h"

namespace pricing {

std::vector<std::string> unpricedNewProductLines() {
  const auto& lines = kAtualizaPrecoStatementLines;
  // The branch starts at the first line exactly equal to "SELECT TP.NUMERO_TABELA," (leading
  // spaces included), and the price condition is looked for only from there on, so an identical
  // line earlier in the list is never taken.
  const auto branch = std::find(lines.begin(), lines.end(), std::string_view("        SELECT TP.NUMERO_TABELA,"));
  const auto priced = std::find(branch, lines.end(), std::string_view("           AND I.PRECO > 0"));
  if (branch == lines.end() || priced == lines.end()) {
    throw std::logic_error("the product list no longer has its new-product branch");
  }
  // The copied branch is wrapped after "SELECT TMP.*" and "FROM (" and runs to the list's last
  // line; only the price line is swapped.
  std::vector<std::string> result{"SELECT TMP.*", "  FROM ("};
  for (auto line = branch; line != lines.end(); ++line) {
    result.emplace_back(line == priced ? std::string_view("           AND NVL(I.PRECO, 0) <= 0") : *line);
  }
  return result;
}

}  // namespace pricing
