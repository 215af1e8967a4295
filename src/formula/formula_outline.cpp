// A second, small descent over the lexer's tokens that keeps the tree the
// parser flattens. It is only run on formulas the parser accepted, so its
// own checks are few: it refuses what it cannot outline and otherwise trusts
// the grammar.
#include "formula/formula_outline.h"

#include <string>

#include "formula/errors.h"
#include "formula/error_values.h"
#include "formula/function_table.h"
#include "formula/lexer.h"
#include "formula/messages.h"

namespace formula {

namespace {

// Builds an OutlineNode tree by recursive descent over the lexer's tokens, one method per
// precedence level from comparison, the loosest, down to primary, each level calling the next
// tighter one for its operands. All methods share the current token m_token and m_previousEnd, the
// end offset of the token consumed last. Nodes take their end from m_previousEnd, so a node must
// be closed right after the advance past its last token. run is called once: it reads the first
// token, skips a leading '=' and throws FormulaError through unexpected when any token is left
// over.
class Outliner {
 public:
  Outliner(std::string_view text, const NumberFormat& format, Language language)
      : m_text(text), m_language(language), m_lexer(text, format, language) {}

  OutlineNode run() {
    advance();
    if (m_token.kind == TokenKind::Equal) advance();
    OutlineNode root = comparison();
    if (m_token.kind != TokenKind::End) unexpected();
    return root;
  }

 private:
  // Records where the token being left ends before fetching the next one; leaf, percent,
  // functionCall and the parenthesis case use this byte offset as a node's end, so it must be read
  // after the advance past the node's last token, never before.
  void advance() {
    m_previousEnd = m_token.start + m_token.source.size();
    m_lexer.next(m_token);
  }

  // m_token.start is a byte offset, but the message and the FormulaError get the character
  // position instead. Declared noreturn, so callers such as primary need no value after calling
  // it.
  [[noreturn]] void unexpected() const {
    const std::string position = std::to_string(characterPosition(m_text, m_token.start));
    throw FormulaError(message(m_language, MessageId::UnexpectedToken, {m_token.source, position}),
                       characterPosition(m_text, m_token.start));
  }

  // A binary node spans from the first byte of its left operand to the last of its right one, so
  // for "a + b" it covers the blanks in between too.
  static OutlineNode combine(OutlineKind kind, OutlineNode left, OutlineNode right) {
    OutlineNode node;
    node.kind = kind;
    node.start = left.start;
    node.end = right.end;
    node.parts.push_back(std::move(left));
    node.parts.push_back(std::move(right));
    return node;
  }

  // operand points to the member for the next tighter level and isOperator tests the current
  // token. Each turn of the loop folds the tree so far into the left part, so 10-2-3 becomes
  // (10-2)-3, which is 5 rather than 11.
  template <typename Operand, typename IsOperator>
  OutlineNode leftAssociative(Operand operand, IsOperator isOperator) {
    OutlineNode left = (this->*operand)();
    while (isOperator(m_token.kind)) {
      advance();
      left = combine(OutlineKind::Operator, std::move(left), (this->*operand)());
    }
    return left;
  }

  // The loosest level, and the one parentheses and function arguments start from. Comparisons sit
  // above &, so "a"&"b"="ab" compares the joined text.
  OutlineNode comparison() {
    return leftAssociative(&Outliner::concatenation, [](TokenKind kind) {
      return kind == TokenKind::Equal || kind == TokenKind::NotEqual || kind == TokenKind::Less ||
             kind == TokenKind::LessEqual || kind == TokenKind::Greater || kind == TokenKind::GreaterEqual;
    });
  }
  OutlineNode concatenation() {
    return leftAssociative(&Outliner::additive, [](TokenKind kind) { return kind == TokenKind::Ampersand; });
  }
  OutlineNode additive() {
    return leftAssociative(&Outliner::multiplicative,
                           [](TokenKind kind) { return kind == TokenKind::Plus || kind == TokenKind::Minus; });
  }
  OutlineNode multiplicative() {
    return leftAssociative(&Outliner::power,
                           [](TokenKind kind) { return kind == TokenKind::Star || kind == TokenKind::Slash; });
  }
  // Power is left-associative here too, and its operands come from percent and unary, so 2^3^2
  // reads as (2^3)^2 and -2^2 as (-2)^2.
  OutlineNode power() {
    return leftAssociative(&Outliner::percent, [](TokenKind kind) { return kind == TokenKind::Caret; });
  }

  // Postfix % may repeat, and 5%% nests two nodes. Each node ends after its % token, which is why
  // m_previousEnd is used and not the operand's end.
  OutlineNode percent() {
    OutlineNode operand = unary();
    while (m_token.kind == TokenKind::Percent) {
      advance();
      OutlineNode node;
      node.kind = OutlineKind::Operator;
      node.start = operand.start;
      node.end = m_previousEnd;
      node.parts.push_back(std::move(operand));
      operand = std::move(node);
    }
    return operand;
  }

  // Prefix signs recurse, so --3 gives two nested one-part Operator nodes, the outer one starting
  // at the first sign.
  OutlineNode unary() {
    if (m_token.kind != TokenKind::Minus && m_token.kind != TokenKind::Plus) return primary();
    const std::size_t start = m_token.start;
    advance();
    OutlineNode operand = unary();
    OutlineNode node;
    node.kind = OutlineKind::Operator;
    node.start = start;
    node.end = operand.end;
    node.parts.push_back(std::move(operand));
    return node;
  }

  OutlineNode leaf(OutlineKind kind, std::size_t start) const {
    OutlineNode node;
    node.kind = kind;
    node.start = start;
    node.end = m_previousEnd;
    return node;
  }

  OutlineNode primary() {
    const std::size_t start = m_token.start;
    switch (m_token.kind) {
      case TokenKind::Number:
      case TokenKind::Text:
      case TokenKind::ErrorLiteral:
        advance();
        return leaf(OutlineKind::Literal, start);
      // No node is made for the parentheses themselves. The inner node is widened to cover them,
      // so in (1+2)*3 the left operand spans "(1+2)".
      case TokenKind::LeftParenthesis: {
        advance();
        OutlineNode inner = comparison();
        if (m_token.kind != TokenKind::RightParenthesis) unexpected();
        advance();
        inner.start = start;
        inner.end = m_previousEnd;
        return inner;
      }
      case TokenKind::QuotedSheet:
        advance();
        return sheetQualified(start);
      case TokenKind::Word:
        return word();
      default:
        unexpected();
    }
  }

  // Copies the word token before advancing, because only the token after it decides what the word
  // was.
  OutlineNode word() {
    const Token wordToken = m_token;
    advance();
    // A word is a call only when '(' touches the name. "SUM (1)" is not a call here, so the word
    // becomes a Name leaf.
    if (m_token.kind == TokenKind::LeftParenthesis && m_token.start == wordToken.start + wordToken.source.size()) {
      return functionCall(wordToken);
    }
    if (m_token.kind == TokenKind::Exclamation) return sheetQualified(wordToken.start);
    // A range such as A1:B9 becomes a single Reference leaf, and the part after ':' must also be a
    // word.
    if (m_token.kind == TokenKind::Colon) {
      advance();
      if (m_token.kind != TokenKind::Word) unexpected();
      advance();
      return leaf(OutlineKind::Reference, wordToken.start);
    }
    // Whatever logicalWord accepts stays a Literal. Any other word is a Reference when it looks
    // like a cell and a Name otherwise, so preco_base is a Name and AB12 a Reference.
    if (logicalWord(wordToken.source)) return leaf(OutlineKind::Literal, wordToken.start);
    return leaf(isCellWord(wordToken.source) ? OutlineKind::Reference : OutlineKind::Name, wordToken.start);
  }

  // A1, $A$1, AB12: letters then digits, with optional dollars.
  static bool isCellWord(std::string_view word) {
    std::size_t position = 0;
    if (position < word.size() && word[position] == '$') ++position;
    const std::size_t letters = position;
    while (position < word.size() && ((word[position] | 0x20) >= 'a' && (word[position] | 0x20) <= 'z')) ++position;
    // One to three letters are required, so ABC1 passes while ABCD1 and 12 fail. The letter test
    // folds ASCII case with | 0x20.
    if (position == letters || position - letters > 3) return false;
    if (position < word.size() && word[position] == '$') ++position;
    const std::size_t digits = position;
    while (position < word.size() && word[position] >= '0' && word[position] <= '9') ++position;
    // The word needs at least one digit and nothing after the digits, so A, A$ and A1B all fail.
    return position == word.size() && position > digits;
  }

  // The current token is the '!' after a sheet's name.
  OutlineNode sheetQualified(std::size_t start) {
    // Only the first end of a range carries the sheet name. Sheet1!A1:B2 is one Reference,
    // starting at the sheet name or at its quote.
    if (m_token.kind != TokenKind::Exclamation) unexpected();
    advance();
    if (m_token.kind != TokenKind::Word) unexpected();
    advance();
    if (m_token.kind == TokenKind::Colon) {
      advance();
      if (m_token.kind != TokenKind::Word) unexpected();
      advance();
    }
    return leaf(OutlineKind::Reference, start);
  }

  // The current token is the '('.
  OutlineNode functionCall(const Token& nameToken) {
    // A name missing from the function table stops the outline even though it is spelled like a
    // call. IF and IFERROR get kinds of their own, so their branches can be told apart from plain
    // arguments.
    const FunctionInfo* info = findFunction(nameToken.source);
    if (info == nullptr) unexpected();
    OutlineNode node;
    node.kind = info->id == FunctionId::If        ? OutlineKind::Condition
                : info->id == FunctionId::IfError ? OutlineKind::Fallback
                                                  : OutlineKind::Function;
    node.start = nameToken.start;
    advance();
    while (m_token.kind != TokenKind::RightParenthesis) {
      if (m_token.kind == TokenKind::Separator) {
        // An argument left empty keeps its place, so IF's branches stay where they are.
        OutlineNode missing;
        // The placeholder is an empty span at the separator and keeps the default kind, so
        // IF(x;;2) has the parts x, the empty one and 2. An empty argument right before ')' gets
        // no placeholder: IF(x;1;) has only two parts.
        missing.start = missing.end = m_token.start;
        node.parts.push_back(missing);
      } else {
        node.parts.push_back(comparison());
      }
      if (m_token.kind == TokenKind::Separator) {
        advance();
      } else if (m_token.kind != TokenKind::RightParenthesis) {
        unexpected();
      }
    }
    // Consumes ')', so the call's end includes it.
    advance();
    node.end = m_previousEnd;
    return node;
  }

  // Used only to turn byte offsets into character positions for errors. The lexer reads the same
  // text, so the text must outlive the Outliner.
  std::string_view m_text;
  Language m_language;
  Lexer m_lexer;
  Token m_token;
  std::size_t m_previousEnd = 0;
};

}  // namespace

OutlineNode outlineFormula(std::string_view text, const NumberFormat& format, Language language) {
  // A formula that is only a number as the user writes numbers is that number.
  std::size_t start = text.find_first_not_of(" \t");
  if (start != std::string_view::npos && text[start] == '=') ++start;
  // Under a comma-decimal format, =12,50 gives one Literal node with start 1 and end 6. Blanks
  // around the number stay outside the span.
  if (start != std::string_view::npos && parseNumberText(text.substr(start), format)) {
    OutlineNode node;
    node.start = text.find_first_not_of(" \t", start);
    node.end = text.find_last_not_of(" \t") + 1;
    return node;
  }
  // Any other text, including an empty one, goes through the descent.
  return Outliner(text, format, language).run();
}

}  // namespace formula
