// The statement of the global search dialog and how the search and the sort
// rewrite it. Plain text work, no widgets.
//
// The statement is kept as lines:
//   SELECT * FROM (
//   <the caller's SELECT text>
//   )
//   /* Clausula WHERE */
//   WHERE <column expression> <comparison>        (at most one, from a search)
//   /* Clausula ORDER BY */
//   ORDER BY "<column>"                            (at most one)
// The two comments are markers found by a text search of each line; the last
// line holding a marker counts. The typed value never becomes statement text:
// the comparison refers to the bind parameter kSearchParameter, whose value
// (with any wildcards) comes with the predicate.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dataaccess {
class SqlText;
}

namespace forms {

inline constexpr std::string_view kWhereMarker = "/* Clausula WHERE */";
inline constexpr std::string_view kOrderByMarker = "/* Clausula ORDER BY */";
inline constexpr std::string_view kSearchParameter = "VALOR_PESQUISA";

// The comparisons offered, in the order of the dialog's list.
const std::vector<std::string>& searchComparisons();

enum class LetterCase { Upper, Lower, Identical };

struct Predicate {
  std::string comparison;      // "LIKE :VALOR_PESQUISA", "<= :VALOR_PESQUISA"
  std::string parameterValue;  // the trimmed value, with wildcards for LIKE
};

// The comparison part of the WHERE line for one comparison name and one
// value. Throws std::invalid_argument for a name not in searchComparisons().
Predicate Predicado(std::string_view operador, std::string_view valor);

// A column name as a quoted identifier (inner double quotes doubled).
std::string quotedIdentifier(std::string_view name);
// Upper("NAME"), Lower("NAME") or "NAME".
std::string searchColumnExpression(std::string_view fieldName, LetterCase letterCase);
// The typed value with only a-z (Upper) or A-Z (Lower) changed.
std::string searchValue(std::string_view typed, LetterCase letterCase);

// The lines of a fresh statement; with an order field, the ORDER BY line.
std::vector<std::string> searchStatementLines(const std::string& callerSql, std::string_view orderField);
// Replaces the WHERE part (between the markers) by whereLine.
void replaceWhereLine(dataaccess::SqlText& sql, const std::string& whereLine);
// Replaces everything from the ORDER BY marker on by the marker and
// ORDER BY "<fieldName>".
void replaceOrderBy(dataaccess::SqlText& sql, std::string_view fieldName);

}  // namespace forms
