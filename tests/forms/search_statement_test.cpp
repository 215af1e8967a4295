// The search dialog's statement text: comparisons with the value as a bind
// parameter, the letter-case rule, and the rewriting of the WHERE and
// ORDER BY parts between their markers.
#include <gtest/gtest.h>

#include <stdexcept>

#include "dataaccess/sql_text.h"
#include "forms/search_statement.h"

namespace forms {
namespace {

// Predicado turns a comparison name into SQL text with the :VALOR_PESQUISA placeholder, plus the
// value to bind. Iniciado appends %, Finalizado prepends it, and Contendo does both. The value is
// trimmed of blanks, tabs and newlines (" ab " gives "ab%", "\tx\n" gives "x"). Quotes and SQL in
// the value reach only the parameter, never the text. An unknown name throws invalid_argument.
TEST(SearchStatement, PredicateKeepsTheValueOutOfTheText) {
  struct Case {
    const char* comparison;
    const char* value;
    const char* text;
    const char* parameter;
  };
  const Case cases[] = {
      {"Iniciado", " ab ", "LIKE :VALOR_PESQUISA", "ab%"},
      {"Finalizado", "ab", "LIKE :VALOR_PESQUISA", "%ab"},
      {"Contendo", "d'Ávila", "LIKE :VALOR_PESQUISA", "%d'Ávila%"},
      {"=", "12", "= :VALOR_PESQUISA", "12"},
      {"<", "12", "< :VALOR_PESQUISA", "12"},
      {"<=", "' OR 1=1 --", "<= :VALOR_PESQUISA", "' OR 1=1 --"},
      {">", "x", "> :VALOR_PESQUISA", "x"},
      {">=", "x", ">= :VALOR_PESQUISA", "x"},
      {"<>", "\tx\n", "<> :VALOR_PESQUISA", "x"},
  };
  for (const Case& test : cases) {
    const Predicate predicate = Predicado(test.comparison, test.value);
    EXPECT_EQ(predicate.comparison, test.text) << test.comparison;
    EXPECT_EQ(predicate.parameterValue, test.parameter) << test.comparison;
  }
  EXPECT_THROW(Predicado("Parecido", "x"), std::invalid_argument);
}

TEST(SearchStatement, LetterCaseChangesOnlyPlainLetters) {
  // Only unaccented letters change case, so "ã" survives upper-casing and "Ã" survives
  // lower-casing. Identical returns the value unchanged.
  EXPECT_EQ(searchValue("joão da Silva", LetterCase::Upper), "JOãO DA SILVA");
  EXPECT_EQ(searchValue("JOÃO da Silva", LetterCase::Lower), "joÃo da silva");
  EXPECT_EQ(searchValue("JoÃo", LetterCase::Identical), "JoÃo");
  EXPECT_EQ(searchColumnExpression("Descrição", LetterCase::Upper), "Upper(\"Descrição\")");
  EXPECT_EQ(searchColumnExpression("NOME", LetterCase::Lower), "Lower(\"NOME\")");
  // The column name is double-quoted, and any inner double quote is doubled: a"b gives "a""b".
  // Identical adds no function around it.
  EXPECT_EQ(searchColumnExpression("a\"b", LetterCase::Identical), "\"a\"\"b\"");
}

std::vector<std::string> lines(const dataaccess::SqlText& sql) { return sql.lines(); }

TEST(SearchStatement, SearchAndSortRewriteTheirOwnParts) {
  dataaccess::SqlText sql;
  // The user's query is wrapped in a subselect, followed by the two marker lines. The trimmed
  // order field "  B " becomes the line ORDER BY "B". With a blank field there is no ORDER BY
  // line.
  sql.assign(searchStatementLines("SELECT a, b FROM t", "  B "));
  EXPECT_EQ(lines(sql), (std::vector<std::string>{"SELECT * FROM (", "SELECT a, b FROM t", ")", "/* Clausula WHERE */",
                                                  "/* Clausula ORDER BY */", "ORDER BY \"B\""}));

  replaceWhereLine(sql, "WHERE \"A\" = :VALOR_PESQUISA");
  // The second WHERE replaces the first rather than adding a line. replaceOrderBy rewrites the
  // line after its marker, so the statement stays at 7 lines, whatever order the rewrites run in.
  replaceWhereLine(sql, "WHERE \"B\" > :VALOR_PESQUISA");
  replaceOrderBy(sql, "A");
  EXPECT_EQ(lines(sql), (std::vector<std::string>{"SELECT * FROM (", "SELECT a, b FROM t", ")", "/* Clausula WHERE */",
                                                  "WHERE \"B\" > :VALOR_PESQUISA", "/* Clausula ORDER BY */",
                                                  "ORDER BY \"A\""}));
  replaceOrderBy(sql, "B");
  replaceWhereLine(sql, "WHERE \"A\" < :VALOR_PESQUISA");
  EXPECT_EQ(sql[4], "WHERE \"A\" < :VALOR_PESQUISA");
  EXPECT_EQ(sql.size(), 7);
  EXPECT_EQ(sql[6], "ORDER BY \"B\"");
}

TEST(SearchStatement, TheLastMarkerCounts) {
  dataaccess::SqlText sql;
  sql.assign(searchStatementLines("SELECT a FROM t /* Clausula WHERE */ /* Clausula ORDER BY */", ""));
  replaceWhereLine(sql, "WHERE \"A\" = :VALOR_PESQUISA");
  replaceOrderBy(sql, "A");
  EXPECT_EQ(sql[1], "SELECT a FROM t /* Clausula WHERE */ /* Clausula ORDER BY */");
  EXPECT_EQ(sql.size(), 7);
}

}  // namespace
}  // namespace forms
