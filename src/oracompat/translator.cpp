// Translation of one Oracle text: tokenize, parse, generate SQLite SQL.
//
// SET ROLE is read apart, without the tokenizer: its password is free text
// that must never show up in an error message or stay in the statement
// cache.
#include "oracompat/translator.h"

#include <algorithm>

#include "oracompat/error.h"
#include "oracompat/filter_pushdown.h"
#include "oracompat/generator.h"
#include "oracompat/parser.h"
#include "oracompat/stored_names.h"

namespace oracompat {

namespace {

bool isBlank(char character) {
  return character == ' ' || character == '\t' || character == '\r' || character == '\n';
}

// Reads the next blank-separated word at position; empty at the end.
std::string_view word(std::string_view text, std::size_t& position) {
  while (position < text.size() && isBlank(text[position])) ++position;
  const std::size_t start = position;
  while (position < text.size() && !isBlank(text[position])) ++position;
  return text.substr(start, position - start);
}

bool sameWord(std::string_view candidate, std::string_view keyword) {
  return candidate.size() == keyword.size() &&
         std::equal(candidate.begin(), candidate.end(), keyword.begin(),
                    [](char left, char right) { return upperLetter(left) == right; });
}

bool startsSetRole(std::string_view text) {
  std::size_t position = 0;
  return sameWord(word(text, position), "SET") && sameWord(word(text, position), "ROLE");
}

// SET ROLE name IDENTIFIED BY password. Names and passwords are taken as
// Oracle takes them: unquoted names in upper case, passwords as typed.
std::shared_ptr<const Translation> translateSetRole(std::string_view text) {
  const Error refused(0, "unsupported construct SET ROLE: only SET ROLE name IDENTIFIED BY password is understood");
  std::size_t position = 0;
  word(text, position);
  word(text, position);
  const std::string_view role = word(text, position);
  if (role.empty() || !sameWord(word(text, position), "IDENTIFIED") || !sameWord(word(text, position), "BY")) {
    throw refused;
  }
  std::string_view password = text.substr(std::min(position, text.size()));
  while (!password.empty() && isBlank(password.front())) password.remove_prefix(1);
  while (!password.empty() && (isBlank(password.back()) || password.back() == ';')) password.remove_suffix(1);
  if (password.size() >= 2 && password.front() == '"' && password.back() == '"') {
    password = password.substr(1, password.size() - 2);
  } else if (password.empty() || std::any_of(password.begin(), password.end(), isBlank)) {
    throw refused;
  }
  auto translation = std::make_shared<Translation>();
  translation->kind = Translation::Kind::SetRole;
  if (role.size() >= 2 && role.front() == '"' && role.back() == '"') {
    translation->role = std::string(role.substr(1, role.size() - 2));
  } else {
    std::transform(role.begin(), role.end(), std::back_inserter(translation->role), upperLetter);
  }
  translation->password = std::string(password);
  return translation;
}

}  // namespace

std::shared_ptr<const Translation> translate(std::string_view oracleText, const Catalog& catalog) {
  if (startsSetRole(oracleText)) return translateSetRole(oracleText);
  auto translation = std::make_shared<Translation>();
  ast::Statement statement = parse(oracleText);
  translation->parameterNames = statement.parameterNames;
  if (statement.kind == ast::Statement::Kind::Query && statement.query) pushDownFilters(*statement.query);
  Generator(oracleText, catalog, *translation).statement(statement);
  return translation;
}

}  // namespace oracompat
