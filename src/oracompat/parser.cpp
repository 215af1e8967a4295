// Recursive-descent parser of the Oracle subset: see parser.h. Statements,
// queries, DML and blocks here; expressions in parser_expression.cpp.
#include "oracompat/parser.h"

#include <algorithm>
#include <array>

#include "oracompat/error.h"
#include "oracompat/parser_detail.h"

namespace oracompat::parsing {

using namespace ast;

namespace {

// Each word is compared exactly with the identifier's text, so only these upper-case spellings
// count as reserved. Several of them (MODEL, PIVOT, WINDOW, RETURNING) are never parsed here;
// listing them keeps them from being read as aliases or names.
constexpr std::array kReservedWords = {
    "ALL",     "AND",   "AS",      "BETWEEN", "BY",     "CASE",      "CONNECT", "CROSS",  "DISTINCT", "ELSE",
    "END",     "ESCAPE", "EXISTS", "FOR",     "FROM",   "FULL",      "GROUP",   "HAVING", "IN",       "INNER",
    "INTERSECT", "INTO", "IS",     "JOIN",    "LEFT",   "LIKE",      "LOOP",    "MINUS",  "NOT",      "NULL",
    "ON",      "OR",    "ORDER",   "OUTER",   "RIGHT",  "SELECT",    "SET",     "START",  "THEN",     "UNION",
    "USING",   "VALUES", "WHEN",   "WHERE",   "WITH",   "NATURAL",   "PRIOR",   "MODEL",  "PIVOT",    "FETCH",
    "OFFSET",  "RETURNING", "WINDOW",
};

}  // namespace

// Only plain identifiers can be reserved. A quoted identifier with the same text, such as "SELECT"
// in double quotes, stays an ordinary name for alias(), blockStatement() and primary().
bool isReserved(const Token& token) {
  if (token.kind != TokenKind::Identifier) return false;
  return std::find(kReservedWords.begin(), kReservedWords.end(), token.text) != kReservedWords.end();
}

// Dispatches on the first token only, then consumes any number of trailing semicolons and refuses
// anything left after them. A single call therefore yields exactly one statement, and text such as
// "SELECT 1 FROM t; SELECT 2 FROM t" fails at the second SELECT.
Statement Parser::statement() {
  Statement result;
  const Token& first = peek();
  if (first.isKeyword("SELECT") || first.isSymbol("(")) {
    result.kind = Statement::Kind::Query;
    result.query = query();
  } else if (first.isKeyword("INSERT")) {
    result.kind = Statement::Kind::Insert;
    result.insert = insert();
  } else if (first.isKeyword("UPDATE")) {
    result.kind = Statement::Kind::Update;
    result.update = update();
  } else if (first.isKeyword("DELETE")) {
    result.kind = Statement::Kind::Delete;
    result.remove = remove();
  } else if (first.isKeyword("BEGIN")) {
    result.kind = Statement::Kind::Block;
    advance();
    result.block = blockStatements({"END"});
    if (result.block.empty()) fail(peek(), "PLS-00103: a block needs at least one statement");
    expectKeyword("END");
    // An identifier right after END is taken as the block's label and skipped, so "BEGIN ... END
    // my_block;" parses like "BEGIN ... END;".
    if (peek().kind == TokenKind::Identifier && !peek().isSymbol(";")) advance();  // END label
    acceptSymbol(";");
  } else if (first.isKeyword("COMMIT") || first.isKeyword("ROLLBACK")) {
    result.kind = first.isKeyword("COMMIT") ? Statement::Kind::Commit : Statement::Kind::Rollback;
    advance();
    // WORK is a noise word, so COMMIT WORK and COMMIT give the same statement.
    acceptKeyword("WORK");
  } else if (first.kind == TokenKind::End) {
    fail(first, "empty statement");
  } else {
    unsupported(first);
  }
  while (acceptSymbol(";")) {
  }
  if (peek().kind != TokenKind::End) unsupported(peek());
  return result;
}

// Reading past the last token returns the last token again, so any lookahead distance stays in
// range without callers checking. This requires m_tokens to hold at least one token.
const Token& Parser::peek(std::size_t ahead) const {
  const std::size_t index = std::min(m_position + ahead, m_tokens.size() - 1);
  return m_tokens[index];
}

// Returns the current token and moves on, but never beyond the last token, so advancing at the end
// keeps returning that token. The returned reference stays valid because m_tokens is not changed
// after construction.
const Token& Parser::advance() {
  const Token& token = m_tokens[m_position];
  if (m_position + 1 < m_tokens.size()) ++m_position;
  return token;
}

bool Parser::acceptKeyword(std::string_view keyword) {
  if (!peek().isKeyword(keyword)) return false;
  advance();
  return true;
}

bool Parser::acceptSymbol(std::string_view symbol) {
  if (!peek().isSymbol(symbol)) return false;
  advance();
  return true;
}

// On a mismatch it fails at the current token without consuming it, giving a message such as "BY
// expected (found WHERE) at ...".
void Parser::expectKeyword(std::string_view keyword) {
  if (!acceptKeyword(keyword)) fail(peek(), std::string(keyword) + " expected");
}

void Parser::expectSymbol(std::string_view symbol) {
  if (!acceptSymbol(symbol)) fail(peek(), "'" + std::string(symbol) + "' expected");
}

// Shows the offending token roughly as it was written: strings in single quotes, quoted
// identifiers in double quotes and binds with their colon. The error code passed is 0, and the
// position text comes from the token's offset in m_source.
[[noreturn]] void Parser::fail(const Token& token, const std::string& what) const {
  std::string found;
  switch (token.kind) {
    case TokenKind::End:
      found = "end of text";
      break;
    case TokenKind::String:
      found = "'" + token.text + "'";
      break;
    case TokenKind::QuotedIdentifier:
      found = "\"" + token.text + "\"";
      break;
    case TokenKind::Bind:
      found = ":" + token.text;
      break;
    default:
      found = token.text;
  }
  throw Error(0, what + " (found " + found + ") at " + describePosition(m_source, token.offset));
}

// End of text gets its own message. Identifiers and symbols are named in the message, as in
// "unsupported construct WITH at ...". Every other token kind, such as a number or a string, gets
// the generic message.
[[noreturn]] void Parser::unsupported(const Token& token) const {
  if (token.kind == TokenKind::End) fail(token, "unexpected end of text");
  if (token.kind == TokenKind::Identifier || token.kind == TokenKind::Symbol) {
    unsupportedConstruct(token, token.text);
  }
  fail(token, "unsupported construct");
}

[[noreturn]] void Parser::unsupportedConstruct(const Token& token, const std::string& construct) const {
  throw Error(0, "unsupported construct " + construct + " at " + describePosition(m_source, token.offset));
}

bool Parser::isNameToken(const Token& token) {
  return token.kind == TokenKind::Identifier || token.kind == TokenKind::QuotedIdentifier;
}

// The quoted flag is kept so that later stages can tell "abc" from abc.
NamePart Parser::namePart() {
  const Token& token = peek();
  if (!isNameToken(token)) fail(token, "name expected");
  advance();
  return NamePart{token.text, token.kind == TokenKind::QuotedIdentifier};
}

// A dot is consumed only when a name follows it. In t.* the path therefore stops at t, and the '.'
// is left for the caller.
NamePath Parser::namePath() {
  NamePath path{namePart()};
  while (peek().isSymbol(".") && isNameToken(peek(1))) {
    advance();
    path.push_back(namePart());
  }
  return path;
}

// Returns whether an alias was read. Without allowAs (FROM, UPDATE and DELETE targets), AS is not
// consumed and reaches the caller unread. Because a reserved word is never taken, "FROM t WHERE
// ..." leaves WHERE for the caller.
bool Parser::alias(std::string& text, bool& quoted, bool allowAs) {
  if (allowAs && acceptKeyword("AS")) {
    if (!isNameToken(peek())) fail(peek(), "alias expected");
  }
  const Token& token = peek();
  if (token.kind == TokenKind::QuotedIdentifier || (token.kind == TokenKind::Identifier && !isReserved(token))) {
    text = token.text;
    quoted = token.kind == TokenKind::QuotedIdentifier;
    advance();
    return true;
  }
  return false;
}

// m_levels counts only what this guard added, so its destructor removes exactly that from the
// parser's shared count. The check follows the increment, so level 300 passes and level 301 fails.
void Parser::NestingGuard::deepen() {
  ++m_levels;
  if (++m_parser.m_nesting > kDeepestNesting) {
    m_parser.fail(m_parser.peek(), "statement nested more than " + std::to_string(kDeepestNesting) +
                                       " levels deep (subqueries, parentheses, blocks or chained operators)");
  }
}

// The guard counts every query, including subqueries, as one nesting level. cores always holds one
// more entry than setOperators: "A UNION ALL B MINUS C" gives three cores and the operators
// ["UNION ALL", "MINUS"]. ORDER BY is read once, after the last core, and belongs to the whole
// query.
QueryPointer Parser::query() {
  const NestingGuard nesting(*this);
  auto result = std::make_unique<Query>();
  result->offset = peek().offset;
  if (peek().isKeyword("WITH")) unsupported(peek());
  result->cores.push_back(selectCore());
  while (true) {
    if (acceptKeyword("UNION")) {
      result->setOperators.push_back(acceptKeyword("ALL") ? "UNION ALL" : "UNION");
    } else if (acceptKeyword("MINUS")) {
      result->setOperators.push_back("MINUS");
    } else if (acceptKeyword("INTERSECT")) {
      result->setOperators.push_back("INTERSECT");
    } else {
      break;
    }
    result->cores.push_back(selectCore());
  }
  if (acceptKeyword("ORDER")) {
    expectKeyword("BY");
    do {
      OrderItem item;
      item.expression = expression();
      // ASC is optional and leaves descending at its default. After NULLS, anything other than
      // FIRST must be LAST. Without NULLS, nulls keeps its default.
      if (acceptKeyword("DESC")) {
        item.descending = true;
      } else {
        acceptKeyword("ASC");
      }
      if (acceptKeyword("NULLS")) {
        if (acceptKeyword("FIRST")) {
          item.nulls = OrderItem::Nulls::First;
        } else {
          expectKeyword("LAST");
          item.nulls = OrderItem::Nulls::Last;
        }
      }
      result->orderBy.push_back(std::move(item));
    } while (acceptSymbol(","));
  }
  // FOR UPDATE and row-limiting clauses (FETCH, OFFSET) are refused rather than ignored.
  if (peek().isKeyword("FOR") || peek().isKeyword("FETCH") || peek().isKeyword("OFFSET")) unsupported(peek());
  return result;
}

SelectCore Parser::selectCore() {
  SelectCore core;
  core.offset = peek().offset;
  if (peek().isSymbol("(")) {
    // A parenthesised query as a branch of a set operation.
    unsupported(peek());
  }
  expectKeyword("SELECT");
  // UNIQUE is read as DISTINCT. An explicit ALL is accepted and has no effect.
  if (acceptKeyword("DISTINCT") || acceptKeyword("UNIQUE")) {
    core.distinct = true;
  } else {
    acceptKeyword("ALL");
  }
  do {
    core.items.push_back(selectItem());
  } while (acceptSymbol(","));
  if (peek().isKeyword("INTO")) unsupported(peek());
  expectKeyword("FROM");
  do {
    core.from.push_back(fromItem());
  } while (acceptSymbol(","));
  // Only comma-separated FROM lists are parsed. A join keyword after the list is reported by name,
  // for example "ANSI join LEFT".
  const Token& joinWord = peek();
  if (joinWord.isKeyword("JOIN") || joinWord.isKeyword("LEFT") || joinWord.isKeyword("RIGHT") ||
      joinWord.isKeyword("INNER") || joinWord.isKeyword("FULL") || joinWord.isKeyword("CROSS") ||
      joinWord.isKeyword("NATURAL")) {
    unsupportedConstruct(joinWord, "ANSI join " + joinWord.text);
  }
  if (acceptKeyword("WHERE")) core.where = expression();
  // CONNECT BY and START WITH are checked after WHERE, because they may legally follow it. GROUP
  // BY and HAVING are then read in that order.
  if (peek().isKeyword("CONNECT") || peek().isKeyword("START")) {
    unsupportedConstruct(peek(), "hierarchical query " + peek().text);
  }
  if (acceptKeyword("GROUP")) {
    expectKeyword("BY");
    do {
      core.groupBy.push_back(expression());
    } while (acceptSymbol(","));
  }
  if (acceptKeyword("HAVING")) core.having = expression();
  return core;
}

// The lookahead counts name-dot pairs without consuming them. For s.t.*, ahead becomes 4 and
// peek(4) is '*'. The loop then takes s and t, advancing twice per pair over the name and its dot,
// and the last advance eats '*'. When no '*' follows the pairs, nothing has been consumed and
// expression() reads the whole item.
SelectItem Parser::selectItem() {
  SelectItem item;
  item.offset = peek().offset;
  if (acceptSymbol("*")) {
    item.star = true;
    return item;
  }
  // qualifier.* : names followed by '.' '*'
  std::size_t ahead = 0;
  while (isNameToken(peek(ahead)) && peek(ahead + 1).isSymbol(".")) ahead += 2;
  if (ahead > 0 && peek(ahead).isSymbol("*")) {
    for (std::size_t part = 0; part < ahead; part += 2) {
      item.starQualifier.push_back(NamePart{peek().text, peek().kind == TokenKind::QuotedIdentifier});
      advance();
      advance();
    }
    advance();
    item.star = true;
    return item;
  }
  item.expression = expression();
  alias(item.alias, item.aliasQuoted, true);
  return item;
}

FromItem Parser::fromItem() {
  FromItem item;
  item.offset = peek().offset;
  bool quoted = false;
  // TABLE is treated as a table function only when '(' follows it; otherwise it is read as an
  // ordinary table name.
  if (peek().isKeyword("TABLE") && peek(1).isSymbol("(")) {
    advance();
    advance();
    item.kind = FromItem::Kind::TableFunction;
    item.function = expression();
    if (item.function->kind != ExpressionKind::Call) {
      // The error points at the last consumed token, which ends the expression that is not a call.
      fail(m_tokens[m_position > 0 ? m_position - 1 : 0], "TABLE() needs a function call");
    }
    expectSymbol(")");
  } else if (acceptSymbol("(")) {
    item.kind = FromItem::Kind::Derived;
    item.derived = query();
    expectSymbol(")");
  } else {
    item.kind = FromItem::Kind::Table;
    item.table = namePath();
    // At most schema.table is allowed. A trailing '@' database link is refused.
    if (item.table.size() > 2) fail(peek(), "table name with more than two parts");
    if (peek().isSymbol("@")) unsupported(peek());
  }
  // The alias's quoted flag is read into a local variable and is not kept in the item.
  item.hasAlias = alias(item.alias, quoted, false);
  return item;
}

std::unique_ptr<Insert> Parser::insert() {
  expectKeyword("INSERT");
  expectKeyword("INTO");
  auto result = std::make_unique<Insert>();
  result->table = namePath();
  // The column list is read only when the '(' is not followed by SELECT, so INSERT INTO t (SELECT
  // ...) is parsed as a parenthesised query.
  if (peek().isSymbol("(") && !peek(1).isKeyword("SELECT")) {
    advance();
    do {
      result->columns.push_back(namePath());
    } while (acceptSymbol(","));
    expectSymbol(")");
  }
  if (acceptKeyword("VALUES")) {
    expectSymbol("(");
    do {
      result->values.push_back(expression());
    } while (acceptSymbol(","));
    expectSymbol(")");
  } else if (peek().isKeyword("SELECT") || peek().isSymbol("(")) {
    const bool parenthesised = acceptSymbol("(");
    result->query = query();
    if (parenthesised) expectSymbol(")");
  } else {
    fail(peek(), "VALUES or SELECT expected");
  }
  if (peek().isKeyword("RETURNING")) unsupported(peek());
  return result;
}

// Each SET entry assigns one column. The parenthesised multi-column form and WHERE CURRENT OF are
// refused by name.
std::unique_ptr<Update> Parser::update() {
  expectKeyword("UPDATE");
  auto result = std::make_unique<Update>();
  result->table = namePath();
  bool quoted = false;
  result->hasAlias = alias(result->alias, quoted, false);
  expectKeyword("SET");
  do {
    Assignment assignment;
    if (peek().isSymbol("(")) unsupportedConstruct(peek(), "multi-column SET");
    assignment.column = namePath();
    expectSymbol("=");
    assignment.value = expression();
    result->assignments.push_back(std::move(assignment));
  } while (acceptSymbol(","));
  if (acceptKeyword("WHERE")) {
    if (peek().isKeyword("CURRENT")) unsupported(peek());
    result->where = expression();
  }
  if (peek().isKeyword("RETURNING")) unsupported(peek());
  return result;
}

std::unique_ptr<Delete> Parser::remove() {
  expectKeyword("DELETE");
  // FROM is optional, so DELETE t and DELETE FROM t are the same.
  acceptKeyword("FROM");
  auto result = std::make_unique<Delete>();
  result->table = namePath();
  bool quoted = false;
  result->hasAlias = alias(result->alias, quoted, false);
  if (acceptKeyword("WHERE")) result->where = expression();
  if (peek().isKeyword("RETURNING")) unsupported(peek());
  return result;
}

// Stops at a terminator keyword without consuming it, so the caller must expect it next. Bare
// semicolons are skipped as empty statements. Reaching end of text before a terminator fails with
// "END expected".
std::vector<BlockStatementPointer> Parser::blockStatements(std::initializer_list<std::string_view> terminators) {
  std::vector<BlockStatementPointer> statements;
  while (true) {
    const Token& token = peek();
    if (token.kind == TokenKind::End) fail(token, "END expected");
    if (std::any_of(terminators.begin(), terminators.end(),
                    [&](std::string_view terminator) { return token.isKeyword(terminator); })) {
      return statements;
    }
    if (acceptSymbol(";")) continue;
    statements.push_back(blockStatement());
  }
}

BlockStatementPointer Parser::blockStatement() {
  // Each block statement counts one nesting level, so loops nested inside loops deepen the count.
  const NestingGuard nesting(*this);
  auto statement = std::make_unique<BlockStatement>();
  const Token& first = peek();
  statement->offset = first.offset;
  if (first.isKeyword("INSERT")) {
    statement->kind = BlockStatement::Kind::Insert;
    statement->insert = insert();
  } else if (first.isKeyword("UPDATE")) {
    statement->kind = BlockStatement::Kind::Update;
    statement->update = update();
  } else if (first.isKeyword("DELETE")) {
    statement->kind = BlockStatement::Kind::Delete;
    statement->remove = remove();
  } else if (first.isKeyword("COMMIT") || first.isKeyword("ROLLBACK")) {
    statement->kind = first.isKeyword("COMMIT") ? BlockStatement::Kind::Commit : BlockStatement::Kind::Rollback;
    advance();
    acceptKeyword("WORK");
    // ROLLBACK TO a savepoint is refused. The check also runs after COMMIT.
    if (peek().isKeyword("TO")) unsupportedConstruct(peek(), "ROLLBACK TO");
  } else if (first.isKeyword("NULL")) {
    advance();
    statement->kind = BlockStatement::Kind::Null;
  } else if (first.isKeyword("FOR")) {
    advance();
    statement->kind = BlockStatement::Kind::ForLoop;
    const Token& record = peek();
    if (record.kind != TokenKind::Identifier || isReserved(record)) fail(record, "loop record name expected");
    statement->record = record.text;
    advance();
    expectKeyword("IN");
    if (!peek().isSymbol("(")) unsupportedConstruct(peek(), "FOR loop over a range or cursor name");
    advance();
    statement->cursor = query();
    expectSymbol(")");
    expectKeyword("LOOP");
    statement->body = blockStatements({"END"});
    if (statement->body.empty()) fail(peek(), "PLS-00103: a loop needs at least one statement");
    expectKeyword("END");
    expectKeyword("LOOP");
  } else if (first.kind == TokenKind::Identifier && !isReserved(first) &&
             !first.isKeyword("DECLARE") && !first.isKeyword("IF") && !first.isKeyword("WHILE") &&
             !first.isKeyword("BEGIN") && !first.isKeyword("SELECT") && !first.isKeyword("EXCEPTION")) {
    statement->kind = BlockStatement::Kind::Call;
    statement->call = primary();
    if (statement->call->kind != ExpressionKind::Name && statement->call->kind != ExpressionKind::Call) {
      fail(first, "procedure call expected");
    }
    if (peek().isSymbol(":=")) unsupportedConstruct(peek(), "assignment");
  } else {
    unsupported(first);
  }
  // Every block statement must end with its own semicolon.
  if (!acceptSymbol(";")) fail(peek(), "';' expected");
  return statement;
}

}  // namespace oracompat::parsing

namespace oracompat {

// Bind names are collected from the tokens before parsing, in order of first appearance and
// without duplicates: :a, :b, :a gives ["a", "b"]. The Parser takes the tokens by move, so the
// list is built first.
ast::Statement parse(std::string_view oracleText) {
  std::vector<Token> tokens = tokenize(oracleText);
  std::vector<std::string> names;
  for (const Token& token : tokens) {
    if (token.kind == TokenKind::Bind && std::find(names.begin(), names.end(), token.text) == names.end()) {
      names.push_back(token.text);
    }
  }
  ast::Statement statement = parsing::Parser(oracleText, std::move(tokens)).statement();
  statement.parameterNames = std::move(names);
  return statement;
}

}  // namespace oracompat
