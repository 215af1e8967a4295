// Splits an Oracle SQL or PL/SQL text into tokens.
//
// Unquoted identifiers and keywords come out in upper case (Oracle folds
// them); quoted identifiers keep their text exactly. Comments and blanks are
// dropped. Every token remembers where it started so that errors can name
// the line and column of the construct they refuse.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace oracompat {

enum class TokenKind {
  Identifier,        // unquoted name, upper case
  QuotedIdentifier,  // "Name" without the quotes, "" undoubled
  String,            // 'text' without the quotes, '' undoubled
  Number,            // 12, 12.5, .5, 1e3
  Bind,              // :NAME or :1, text is the name in upper case
  Symbol,            // operators and punctuation: ( ) , . ; + - * / || = <> != ^= < <= > >= (+)
  End,
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;
  std::size_t offset = 0;  // byte offset in the source
  std::size_t end = 0;     // byte offset just after the token

  bool is(TokenKind tokenKind, std::string_view value) const { return kind == tokenKind && text == value; }
  bool isSymbol(std::string_view value) const { return is(TokenKind::Symbol, value); }
  // True for an unquoted identifier equal to the keyword (given in upper case).
  bool isKeyword(std::string_view keyword) const { return is(TokenKind::Identifier, keyword); }
};

// Throws Error (code 0) for an unterminated string, quoted identifier or
// comment, or a character that Oracle SQL does not use, naming its position.
std::vector<Token> tokenize(std::string_view source);

// "line L, column C" of a byte offset (1-based), for error messages.
std::string describePosition(std::string_view source, std::size_t offset);

}  // namespace oracompat
