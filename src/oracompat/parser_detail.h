// The parser's class, shared by its two files: parser.cpp (statements,
// queries, DML, blocks, token access) and parser_expression.cpp.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "oracompat/ast.h"
#include "oracompat/tokenizer.h"

namespace oracompat::parsing {

// Words that end an expression or a list and so can never be an alias.
bool isReserved(const Token& token);

// How deep a statement may nest: parentheses, subqueries, blocks, signs and
// the operators of one chain (a+b+c is three deep) all count. The parser,
// the generator and the tree's destruction recurse once per level, so a
// deeper statement is refused before it can exhaust the stack.
constexpr int kDeepestNesting = 300;

class Parser {
 public:
  Parser(std::string_view source, std::vector<Token> tokens) : m_source(source), m_tokens(std::move(tokens)) {}

  ast::Statement statement();

 private:
  // One level of nesting while alive; deepen() adds one more (the next
  // operator of a chain). Fails at the current token beyond kDeepestNesting.
  class NestingGuard {
   public:
    // levels: 1 for a nested construct, 0 for a chain that has no operator yet.
    explicit NestingGuard(Parser& parser, int levels = 1) : m_parser(parser) {
      for (int level = 0; level < levels; ++level) deepen();
    }
    ~NestingGuard() { m_parser.m_nesting -= m_levels; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    void deepen();

   private:
    Parser& m_parser;
    int m_levels = 0;
  };

  using Statement = ast::Statement;
  using NamePart = ast::NamePart;
  using NamePath = ast::NamePath;
  using QueryPointer = ast::QueryPointer;
  using SelectCore = ast::SelectCore;
  using SelectItem = ast::SelectItem;
  using FromItem = ast::FromItem;
  using Insert = ast::Insert;
  using Update = ast::Update;
  using Delete = ast::Delete;
  using BlockStatementPointer = ast::BlockStatementPointer;
  using ExpressionKind = ast::ExpressionKind;
  using ExpressionPointer = ast::ExpressionPointer;

  // token access
  const Token& peek(std::size_t ahead = 0) const;
  const Token& advance();
  bool acceptKeyword(std::string_view keyword);
  bool acceptSymbol(std::string_view symbol);
  void expectKeyword(std::string_view keyword);
  void expectSymbol(std::string_view symbol);
  // Where the last consumed token ends in the source.
  std::size_t endOfPrevious() const { return m_position == 0 ? 0 : m_tokens[m_position - 1].end; }
  [[noreturn]] void fail(const Token& token, const std::string& what) const;
  [[noreturn]] void unsupported(const Token& token) const;
  [[noreturn]] void unsupportedConstruct(const Token& token, const std::string& construct) const;

  // names
  static bool isNameToken(const Token& token);
  NamePart namePart();
  NamePath namePath();
  // Optional alias: [AS] name, never a reserved word.
  bool alias(std::string& text, bool& quoted, bool allowAs);

  // queries, DML, blocks
  QueryPointer query();
  SelectCore selectCore();
  SelectItem selectItem();
  FromItem fromItem();
  std::unique_ptr<Insert> insert();
  std::unique_ptr<Update> update();
  std::unique_ptr<Delete> remove();
  std::vector<BlockStatementPointer> blockStatements(std::initializer_list<std::string_view> terminators);
  BlockStatementPointer blockStatement();

  // expressions (parser_expression.cpp)
  ExpressionPointer expression();
  ExpressionPointer make(ExpressionKind kind, std::size_t begin);
  ExpressionPointer finish(ExpressionPointer expression);
  ExpressionPointer binary(std::string op, ExpressionPointer left, ExpressionPointer right);
  ExpressionPointer disjunction();
  ExpressionPointer conjunction();
  ExpressionPointer negation();
  ExpressionPointer comparison();
  ExpressionPointer additive();
  ExpressionPointer multiplicative();
  ExpressionPointer unary();
  ExpressionPointer primary();
  ExpressionPointer nameOrCall();
  ExpressionPointer caseExpression();

  std::string_view m_source;
  std::vector<Token> m_tokens;
  std::size_t m_position = 0;
  int m_nesting = 0;
};

}  // namespace oracompat::parsing
