// Building and rewriting the search dialog's statement.
#include "forms/search_statement.h"

#include <stdexcept>

#include "dataaccess/sql_text.h"

namespace forms {
namespace {

// Blanks and control characters around the value do not count.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

// Scans from the end so that the last line holding the marker counts, returning -1 when none does.
// The match is a substring search within each line.
int lastLineHolding(const dataaccess::SqlText& sql, std::string_view marker) {
  for (int index = sql.size() - 1; index >= 0; --index) {
    if (sql[index].find(marker) != std::string::npos) return index;
  }
  return -1;
}

// Gives the named-parameter form, a colon followed by kSearchParameter.
std::string parameterReference() { return ":" + std::string(kSearchParameter); }

}  // namespace

// Built once on first use. The first three entries name LIKE patterns; the rest are SQL operators.
const std::vector<std::string>& searchComparisons() {
  static const std::vector<std::string> comparisons = {"Iniciado", "Finalizado", "Contendo", "=", "<",
                                                       "<=",       ">",          ">=",       "<>"};
  return comparisons;
}

// For example, "Contendo" with "  abc " gives "LIKE :VALOR_PESQUISA" and "%abc%". "<=" with "10"
// gives "<= :VALOR_PESQUISA" and "10".
Predicate Predicado(std::string_view operador, std::string_view valor) {
  const std::string value(trimmed(valor));
  const std::string like = "LIKE " + parameterReference();
  if (operador == "Iniciado") return {like, value + "%"};
  if (operador == "Finalizado") return {like, "%" + value};
  if (operador == "Contendo") return {like, "%" + value + "%"};
  for (const std::string& comparison : searchComparisons()) {
    // Only entries starting with =, < or > are taken as operators written into the statement as
    // they are.
    if (operador == comparison && comparison.find_first_of("=<>") == 0) {
      return {comparison + " " + parameterReference(), value};
    }
  }
  throw std::invalid_argument("unknown search comparison: " + std::string(operador));
}

// For example, a"b becomes "a""b", so a quote inside the name cannot end the identifier early.
std::string quotedIdentifier(std::string_view name) {
  std::string quoted = "\"";
  for (const char character : name) {
    if (character == '"') quoted += '"';
    quoted += character;
  }
  return quoted + "\"";
}

std::string searchColumnExpression(std::string_view fieldName, LetterCase letterCase) {
  switch (letterCase) {
    case LetterCase::Upper:
      return "Upper(" + quotedIdentifier(fieldName) + ")";
    case LetterCase::Lower:
      return "Lower(" + quotedIdentifier(fieldName) + ")";
    case LetterCase::Identical:
      break;
  }
  return quotedIdentifier(fieldName);
}

// Only ASCII letters change; accented and other non-ASCII bytes stay as typed.
std::string searchValue(std::string_view typed, LetterCase letterCase) {
  std::string value(typed);
  for (char& character : value) {
    if (letterCase == LetterCase::Upper && character >= 'a' && character <= 'z') character = static_cast<char>(character - 'a' + 'A');
    if (letterCase == LetterCase::Lower && character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
  }
  return value;
}

std::vector<std::string> searchStatementLines(const std::string& callerSql, std::string_view orderField) {
  // The WHERE marker is present from the start, but the WHERE line only appears after a search.
  std::vector<std::string> lines = {"SELECT * FROM (", callerSql, ")", std::string(kWhereMarker),
                                    std::string(kOrderByMarker)};
  // Trimmed, so a blank order field adds no ORDER BY line.
  const std::string_view order = trimmed(orderField);
  if (!order.empty()) lines.push_back("ORDER BY " + quotedIdentifier(order));
  return lines;
}

// Deletes the WHERE marker and everything up to the ORDER BY marker, or to the end, then inserts
// the marker and the new line at the same place. Without a WHERE marker they go before the ORDER
// BY marker, or at the end.
void replaceWhereLine(dataaccess::SqlText& sql, const std::string& whereLine) {
  int where = lastLineHolding(sql, kWhereMarker);
  const int orderBy = lastLineHolding(sql, kOrderByMarker);
  if (where < 0) {
    where = orderBy < 0 ? sql.size() : orderBy;
  } else {
    // When the ORDER BY marker comes before the WHERE marker, everything after the WHERE marker is
    // dropped.
    const int end = orderBy > where ? orderBy : sql.size();
    // Erases from the back so that the lower indexes stay valid.
    for (int index = end - 1; index >= where; --index) sql.erase(index);
  }
  sql.insert(where, std::string(kWhereMarker));
  sql.insert(where + 1, whereLine);
}

// Cuts from the marker to the end and appends the marker and the new line. Without a marker it
// only appends, so a WHERE line placed earlier is kept.
void replaceOrderBy(dataaccess::SqlText& sql, std::string_view fieldName) {
  const int orderBy = lastLineHolding(sql, kOrderByMarker);
  if (orderBy >= 0) {
    for (int index = sql.size() - 1; index >= orderBy; --index) sql.erase(index);
  }
  sql.add(std::string(kOrderByMarker));
  sql.add("ORDER BY " + quotedIdentifier(fieldName));
}

}  // namespace forms
