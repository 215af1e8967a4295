// Expressions of the Oracle subset, by precedence: OR, AND, NOT,
// comparisons (with IS NULL, BETWEEN, IN, LIKE), + - ||, * /, unary signs,
// then literals, binds, names with (+), calls, CASE, EXISTS and subqueries.
#include <algorithm>
#include <array>

#include "oracompat/error.h"
#include "oracompat/parser_detail.h"

namespace oracompat::parsing {

using namespace ast;

// Every full expression adds one nesting level, and the chain guards below add more. Parenthesised
// expressions, CASE branches and call arguments therefore all deepen the count.
ExpressionPointer Parser::expression() {
  const NestingGuard nesting(*this);
  return disjunction();
}

ExpressionPointer Parser::make(ExpressionKind kind, std::size_t begin) {
  auto expression = std::make_unique<Expression>();
  expression->kind = kind;
  expression->begin = begin;
  return expression;
}

// Sets end to the end of the last consumed token. It must therefore be called after the
// expression's final token has been consumed.
ExpressionPointer Parser::finish(ExpressionPointer expression) {
  expression->end = endOfPrevious();
  return expression;
}

// The node's span runs from the left operand's begin to the end of what has been consumed, which
// covers the right operand.
ExpressionPointer Parser::binary(std::string op, ExpressionPointer left, ExpressionPointer right) {
  auto expression = make(ExpressionKind::Binary, left->begin);
  expression->text = std::move(op);
  expression->children.push_back(std::move(left));
  expression->children.push_back(std::move(right));
  return finish(std::move(expression));
}

// The guard starts at 0, so a lone operand adds no level. Each OR adds one, and the chain builds
// left-associatively: a OR b OR c becomes (a OR b) OR c, two levels deep.
ExpressionPointer Parser::disjunction() {
  NestingGuard chain(*this, 0);
  auto left = conjunction();
  while (acceptKeyword("OR")) {
    chain.deepen();
    left = binary("OR", std::move(left), conjunction());
  }
  return left;
}

ExpressionPointer Parser::conjunction() {
  NestingGuard chain(*this, 0);
  auto left = negation();
  while (acceptKeyword("AND")) {
    chain.deepen();
    left = binary("AND", std::move(left), negation());
  }
  return left;
}

ExpressionPointer Parser::negation() {
  // NOT EXISTS is left to primary(), which records it as an Exists node with negated set. Each NOT
  // of a chain such as NOT NOT x adds one level.
  if (peek().isKeyword("NOT") && !peek(1).isKeyword("EXISTS")) {
    const NestingGuard nesting(*this);
    const std::size_t begin = advance().offset;
    auto expression = make(ExpressionKind::Unary, begin);
    expression->text = "NOT";
    expression->children.push_back(negation());
    return finish(std::move(expression));
  }
  return comparison();
}

// At most one comparison is read; there is no loop. In a = b = c the second '=' is left to the
// caller. != and ^= are stored as <>.
ExpressionPointer Parser::comparison() {
  auto left = additive();
  const Token& token = peek();
  static constexpr std::array kOperators = {"=", "<>", "!=", "^=", "<", "<=", ">", ">="};
  if (token.kind == TokenKind::Symbol &&
      std::find(kOperators.begin(), kOperators.end(), token.text) != kOperators.end()) {
    std::string op = advance().text;
    if (op == "!=" || op == "^=") op = "<>";
    if (peek().isKeyword("ANY") || peek().isKeyword("SOME") || peek().isKeyword("ALL")) unsupported(peek());
    return binary(op, std::move(left), additive());
  }
  if (token.isKeyword("IS")) {
    advance();
    auto expression = make(ExpressionKind::IsNull, left->begin);
    expression->negated = acceptKeyword("NOT");
    expectKeyword("NULL");
    expression->children.push_back(std::move(left));
    return finish(std::move(expression));
  }
  // NOT is consumed here only when BETWEEN, IN or LIKE follows it, as in x NOT IN (1, 2).
  const bool negated = token.isKeyword("NOT") &&
                       (peek(1).isKeyword("BETWEEN") || peek(1).isKeyword("IN") || peek(1).isKeyword("LIKE"));
  if (negated) advance();
  // Both bounds are read with additive(), so the AND between them is not taken as a conjunction. x
  // BETWEEN 1 AND 2 AND y gives bounds 1 and 2, and conjunction() then handles "AND y".
  if (acceptKeyword("BETWEEN")) {
    auto expression = make(ExpressionKind::Between, left->begin);
    expression->negated = negated;
    expression->children.push_back(std::move(left));
    expression->children.push_back(additive());
    expectKeyword("AND");
    expression->children.push_back(additive());
    return finish(std::move(expression));
  }
  // children[0] is the tested value and the list items follow it. With SELECT, the node becomes
  // InQuery, holding the subquery in query and that one child.
  if (acceptKeyword("IN")) {
    expectSymbol("(");
    auto expression = make(ExpressionKind::InList, left->begin);
    expression->negated = negated;
    expression->children.push_back(std::move(left));
    if (peek().isKeyword("SELECT")) {
      expression->kind = ExpressionKind::InQuery;
      expression->query = query();
    } else {
      do {
        expression->children.push_back(this->expression());
      } while (acceptSymbol(","));
    }
    expectSymbol(")");
    return finish(std::move(expression));
  }
  // Children are the value, the pattern and an optional escape, so two or three in all.
  if (acceptKeyword("LIKE")) {
    auto expression = make(ExpressionKind::Like, left->begin);
    expression->negated = negated;
    expression->children.push_back(std::move(left));
    expression->children.push_back(additive());
    if (acceptKeyword("ESCAPE")) expression->children.push_back(additive());
    return finish(std::move(expression));
  }
  if (negated) fail(token, "BETWEEN, IN or LIKE expected");
  return left;
}

// +, - and || share one precedence level and associate to the left: 'a' || 1 + 2 is ('a' || 1) +
// 2.
ExpressionPointer Parser::additive() {
  NestingGuard chain(*this, 0);
  auto left = multiplicative();
  while (peek().isSymbol("+") || peek().isSymbol("-") || peek().isSymbol("||")) {
    chain.deepen();
    std::string op = advance().text;
    left = binary(std::move(op), std::move(left), multiplicative());
  }
  return left;
}

ExpressionPointer Parser::multiplicative() {
  NestingGuard chain(*this, 0);
  auto left = unary();
  while (peek().isSymbol("*") || peek().isSymbol("/")) {
    chain.deepen();
    std::string op = advance().text;
    left = binary(std::move(op), std::move(left), unary());
  }
  return left;
}

// Each sign adds a level and its own Unary node, so --x nests two nodes.
ExpressionPointer Parser::unary() {
  if (peek().isSymbol("-") || peek().isSymbol("+")) {
    const NestingGuard nesting(*this);
    const Token& sign = advance();
    auto expression = make(ExpressionKind::Unary, sign.offset);
    expression->text = sign.text;
    expression->children.push_back(unary());
    return finish(std::move(expression));
  }
  return primary();
}

ExpressionPointer Parser::primary() {
  const Token& token = peek();
  const std::size_t begin = token.offset;
  switch (token.kind) {
    case TokenKind::Number: {
      auto expression = make(ExpressionKind::Number, begin);
      expression->text = advance().text;
      return finish(std::move(expression));
    }
    case TokenKind::String: {
      // An empty string literal becomes a Null expression, as '' is NULL in Oracle.
      auto expression = make(token.text.empty() ? ExpressionKind::Null : ExpressionKind::String, begin);
      expression->text = advance().text;
      return finish(std::move(expression));
    }
    case TokenKind::Bind: {
      auto expression = make(ExpressionKind::Bind, begin);
      expression->text = advance().text;
      return finish(std::move(expression));
    }
    case TokenKind::Symbol:
      // A '(' starts either a subquery or a parenthesised expression. A comma inside the
      // parentheses is refused as an expression list.
      if (token.isSymbol("(")) {
        advance();
        if (peek().isKeyword("SELECT")) {
          auto expression = make(ExpressionKind::Subquery, begin);
          expression->query = query();
          expectSymbol(")");
          return finish(std::move(expression));
        }
        auto inner = expression();
        if (peek().isSymbol(",")) unsupportedConstruct(peek(), "expression list");
        expectSymbol(")");
        // Keep the parentheses in the text used for column names.
        inner->begin = begin;
        return finish(std::move(inner));
      }
      unsupported(token);
    case TokenKind::Identifier:
      if (token.isKeyword("NULL")) {
        advance();
        return finish(make(ExpressionKind::Null, begin));
      }
      if (token.isKeyword("CASE")) return caseExpression();
      if (token.isKeyword("EXISTS") || (token.isKeyword("NOT") && peek(1).isKeyword("EXISTS"))) {
        auto expression = make(ExpressionKind::Exists, begin);
        expression->negated = acceptKeyword("NOT");
        expectKeyword("EXISTS");
        expectSymbol("(");
        expression->query = query();
        expectSymbol(")");
        return finish(std::move(expression));
      }
      // PRIOR is always refused. DATE, INTERVAL and TIMESTAMP are refused only as typed literals,
      // when a string follows them; otherwise they fall through and are read as names, such as a
      // column called DATE.
      if (token.isKeyword("PRIOR") || token.isKeyword("DATE") || token.isKeyword("INTERVAL") ||
          token.isKeyword("TIMESTAMP")) {
        if (token.isKeyword("PRIOR") || peek(1).kind == TokenKind::String) unsupported(token);
      }
      if (isReserved(token)) unsupported(token);
      return nameOrCall();
    case TokenKind::QuotedIdentifier:
      return nameOrCall();
    case TokenKind::End:
      fail(token, "expression expected");
  }
  unsupported(token);
}

// f() gives a Call with hasArguments set and no children, and COUNT(*) sets star. A leading
// DISTINCT is recorded, and ALL is accepted and ignored. Named arguments and OVER, KEEP or WITHIN
// clauses are refused. A bare name may carry the (+) outer-join marker, which the tokenizer
// supplies as one symbol.
ExpressionPointer Parser::nameOrCall() {
  const std::size_t begin = peek().offset;
  NamePath path = namePath();
  if (peek().isSymbol("(")) {
    advance();
    auto expression = make(ExpressionKind::Call, begin);
    expression->path = std::move(path);
    expression->hasArguments = true;
    if (acceptSymbol("*")) {
      expression->star = true;
    } else if (!peek().isSymbol(")")) {
      if (acceptKeyword("DISTINCT")) {
        expression->distinct = true;
      } else {
        acceptKeyword("ALL");
      }
      do {
        expression->children.push_back(this->expression());
        if (peek().isSymbol("=>")) unsupportedConstruct(peek(), "named argument");
      } while (acceptSymbol(","));
    }
    expectSymbol(")");
    if (peek().isKeyword("OVER") || peek().isKeyword("KEEP") || peek().isKeyword("WITHIN")) {
      unsupportedConstruct(peek(), "analytic function " + peek().text);
    }
    return finish(std::move(expression));
  }
  auto expression = make(ExpressionKind::Name, begin);
  expression->path = std::move(path);
  if (acceptSymbol("(+)")) expression->outerJoin = true;
  return finish(std::move(expression));
}

// Children are laid out as an optional operand, then WHEN/THEN pairs, then an optional ELSE value.
// The flags are needed to decode them: CASE x WHEN 1 THEN 'a' ELSE 'b' END gives [x, 1, 'a', 'b']
// with both flags set. At least one WHEN is required.
ExpressionPointer Parser::caseExpression() {
  const std::size_t begin = advance().offset;
  auto expression = make(ExpressionKind::Case, begin);
  if (!peek().isKeyword("WHEN")) {
    expression->caseHasOperand = true;
    expression->children.push_back(this->expression());
  }
  if (!peek().isKeyword("WHEN")) fail(peek(), "WHEN expected");
  while (acceptKeyword("WHEN")) {
    expression->children.push_back(this->expression());
    expectKeyword("THEN");
    expression->children.push_back(this->expression());
  }
  if (acceptKeyword("ELSE")) {
    expression->caseHasElse = true;
    expression->children.push_back(this->expression());
  }
  expectKeyword("END");
  return finish(std::move(expression));
}

}  // namespace oracompat::parsing
