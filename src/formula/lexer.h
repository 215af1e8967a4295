// Splits a formula into tokens. The number format decides the decimal
// separator of numbers and the separator of arguments: with a decimal comma,
// 12,5 is a number and arguments are separated by ';'; with a full stop,
// ',' separates arguments too.
#pragma once

#include <cstddef>
#include <string_view>

#include "formula/number_text.h"
#include "formula/value.h"

namespace formula {

enum class TokenKind {
  End,
  Number,
  Text,         // the text between the quotes, doubled quotes not yet undone
  Word,         // names, functions, cell references, TRUE and FALSE
  QuotedSheet,  // 'Sheet name' before a '!'
  ErrorLiteral,
  Plus,
  Minus,
  Star,
  Slash,
  Caret,
  Ampersand,
  Percent,
  Equal,
  NotEqual,
  Less,
  LessEqual,
  Greater,
  GreaterEqual,
  LeftParenthesis,
  RightParenthesis,
  Separator,
  Colon,
  Exclamation,
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::size_t start = 0;  // byte offset in the formula
  std::string_view source;
  std::string_view content;  // Text: between the quotes; QuotedSheet: the name
  double number = 0.0;
  ErrorCode error = ErrorCode::Value;
};

class Lexer {
 public:
  Lexer(std::string_view text, const NumberFormat& format, Language language);

  // Reads the next token into `token` (in place: parsing is on the per-product
  // path); throws FormulaError for a character that starts none, an unclosed
  // text or sheet name, or a malformed number.
  void next(Token& token);

 private:
  void skipBlanks();
  void number(std::size_t start, Token& token);
  // Bytes of the decimal separator when it starts at `position`, else 0.
  std::size_t decimalSeparatorAt(std::size_t position) const;
  [[noreturn]] void fail(std::size_t start, std::size_t length) const;

  std::string_view m_text;
  NumberFormat m_format;
  Language m_language;
  bool m_commaIsSeparator;
  char m_decimal[4] = {};
  std::size_t m_decimalLength = 0;
  std::size_t m_position = 0;
};

// 1-based character position of a byte offset, for messages.
int characterPosition(std::string_view text, std::size_t byteOffset);

}  // namespace formula
