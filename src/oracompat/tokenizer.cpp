// Tokenizer of the Oracle dialect: see tokenizer.h.
#include "oracompat/tokenizer.h"

#include "oracompat/error.h"
#include "oracompat/stored_names.h"

namespace oracompat {

namespace {

// ASCII letters and every byte from 0x80 up may start a name, so each byte of a multi-byte UTF-8
// character counts as a letter; digits, '_', '$' and '#' may only follow.
bool isIdentifierStart(unsigned char character) {
  return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') || character >= 0x80;
}

bool isIdentifierPart(unsigned char character) {
  return isIdentifierStart(character) || (character >= '0' && character <= '9') || character == '_' ||
         character == '$' || character == '#';
}

bool isDigit(char character) { return character >= '0' && character <= '9'; }

[[noreturn]] void fail(std::string_view source, std::size_t offset, const std::string& what) {
  throw Error(0, what + " at " + describePosition(source, offset));
}

// One forward pass over m_source: each next() starts on a non-blank character and leaves
// m_position just after its token, and m_tokens, besides collecting the result, is read back to
// decide what a '.' means.
class Tokenizer {
 public:
  explicit Tokenizer(std::string_view source) : m_source(source) {}

  // The End token has offset and end both at the source size, so an empty or all-comment text
  // yields exactly one token, End.
  std::vector<Token> run() {
    while (true) {
      skipBlanksAndComments();
      if (m_position >= m_source.size()) break;
      Token token = next();
      token.end = m_position;
      m_tokens.push_back(std::move(token));
    }
    m_tokens.push_back(Token{TokenKind::End, "", m_source.size(), m_source.size()});
    return std::move(m_tokens);
  }

 private:
  char at(std::size_t position) const { return position < m_source.size() ? m_source[position] : '\0'; }

  void skipBlanksAndComments() {
    while (m_position < m_source.size()) {
      const char character = m_source[m_position];
      if (character == ' ' || character == '\t' || character == '\r' || character == '\n' || character == '\f' ||
          character == '\v') {
        ++m_position;
      } else if (character == '-' && at(m_position + 1) == '-') {
        while (m_position < m_source.size() && m_source[m_position] != '\n') ++m_position;
      } else if (character == '/' && at(m_position + 1) == '*') {
        const std::size_t end = m_source.find("*/", m_position + 2);
        if (end == std::string_view::npos) fail(m_source, m_position, "unterminated comment");
        m_position = end + 2;
      } else {
        return;
      }
    }
  }

  // A '.' after a name, a quoted name or ')' is a qualifier, not a number's point: after X, ".5"
  // gives "." then 5, while after "=" it gives the Number .5.
  bool previousEndsOperand() const {
    if (m_tokens.empty()) return false;
    const Token& previous = m_tokens.back();
    return previous.kind == TokenKind::Identifier || previous.kind == TokenKind::QuotedIdentifier ||
           previous.isSymbol(")");
  }

  // The returned end is a placeholder that run() overwrites with m_position; a quoted identifier
  // "" is refused, since its text would be empty.
  Token next() {
    const std::size_t start = m_position;
    const char character = m_source[m_position];
    if (character == '\'') return quoted(start, '\'', TokenKind::String, "unterminated string literal");
    if (character == '"') {
      Token token = quoted(start, '"', TokenKind::QuotedIdentifier, "unterminated quoted identifier");
      if (token.text.empty()) fail(m_source, start, "empty quoted identifier");
      return token;
    }
    if (isIdentifierStart(static_cast<unsigned char>(character))) {
      while (m_position < m_source.size() && isIdentifierPart(static_cast<unsigned char>(m_source[m_position]))) {
        ++m_position;
      }
      return Token{TokenKind::Identifier, upperCase(m_source.substr(start, m_position - start)), start, 0};
    }
    if (isDigit(character) || (character == '.' && isDigit(at(m_position + 1)) && !previousEndsOperand())) {
      return number(start);
    }
    if (character == ':') return bind(start);
    return symbol(start);
  }

  // start is the opening quote, and an unterminated literal fails there; inside, a doubled quote
  // stands for one, so 'it''s' gives it's, and any other character, newlines too, is kept.
  Token quoted(std::size_t start, char quote, TokenKind kind, const char* unterminated) {
    std::string text;
    ++m_position;
    while (true) {
      if (m_position >= m_source.size()) fail(m_source, start, unterminated);
      const char character = m_source[m_position++];
      if (character == quote) {
        if (at(m_position) != quote) break;
        ++m_position;
      }
      text += character;
    }
    return Token{kind, std::move(text), start, 0};
  }

  // A point followed by a second point is left alone, so 1..5 gives 1, ".." and 5; an exponent is
  // taken only with a digit after e or its sign, so 1e3 is one Number while 1e gives 1 then the
  // name E.
  Token number(std::size_t start) {
    while (isDigit(at(m_position))) ++m_position;
    if (at(m_position) == '.' && at(m_position + 1) != '.') {
      ++m_position;
      while (isDigit(at(m_position))) ++m_position;
    }
    if ((at(m_position) == 'e' || at(m_position) == 'E') &&
        (isDigit(at(m_position + 1)) ||
         ((at(m_position + 1) == '+' || at(m_position + 1) == '-') && isDigit(at(m_position + 2))))) {
      // Skips the e and either its sign or its first digit; the loop then reads the remaining
      // digits.
      m_position += 2;
      while (isDigit(at(m_position))) ++m_position;
    }
    return Token{TokenKind::Number, std::string(m_source.substr(start, m_position - start)), start, 0};
  }

  // The name may start with a digit, as in :1, and is upper-cased; ":=" is a symbol, and a ':'
  // followed by anything else fails.
  Token bind(std::size_t start) {
    ++m_position;
    const std::size_t nameStart = m_position;
    while (m_position < m_source.size() && isIdentifierPart(static_cast<unsigned char>(m_source[m_position]))) {
      ++m_position;
    }
    if (m_position == nameStart) {
      if (at(m_position) == '=') {
        ++m_position;
        return Token{TokenKind::Symbol, ":=", start, 0};
      }
      fail(m_source, start, "parameter without a name");
    }
    return Token{TokenKind::Bind, upperCase(m_source.substr(nameStart, m_position - nameStart)), start, 0};
  }

  // "(+)" is one token even with spaces, tabs, CRs or LFs around the '+', as in ( + ); otherwise
  // two-character symbols are tried first, so "<=" is not split into '<' and '='.
  Token symbol(std::size_t start) {
    const char character = m_source[m_position];
    if (character == '(') {
      std::size_t probe = m_position + 1;
      while (at(probe) == ' ' || at(probe) == '\t' || at(probe) == '\r' || at(probe) == '\n') ++probe;
      if (at(probe) == '+') {
        ++probe;
        while (at(probe) == ' ' || at(probe) == '\t' || at(probe) == '\r' || at(probe) == '\n') ++probe;
        if (at(probe) == ')') {
          m_position = probe + 1;
          return Token{TokenKind::Symbol, "(+)", start, 0};
        }
      }
    }
    static constexpr std::string_view twoCharacterSymbols[] = {"||", "<>", "!=", "^=", "<=", ">=", "=>", ".."};
    for (std::string_view candidate : twoCharacterSymbols) {
      if (m_source.substr(m_position, 2) == candidate) {
        m_position += 2;
        return Token{TokenKind::Symbol, std::string(candidate), start, 0};
      }
    }
    static constexpr std::string_view singleCharacterSymbols = "(),.;+-*/=<>%";
    if (singleCharacterSymbols.find(character) != std::string_view::npos) {
      ++m_position;
      return Token{TokenKind::Symbol, std::string(1, character), start, 0};
    }
    fail(m_source, start, std::string("unexpected character '") + character + "'");
  }

  std::string_view m_source;
  std::size_t m_position = 0;
  std::vector<Token> m_tokens;
};

}  // namespace

std::vector<Token> tokenize(std::string_view source) { return Tokenizer(source).run(); }

std::string describePosition(std::string_view source, std::size_t offset) {
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t index = 0; index < offset && index < source.size(); ++index) {
    if (source[index] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace oracompat
