// Tokens of the formula language.
#include "formula/lexer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <string>

#include "formula/error_values.h"
#include "formula/errors.h"
#include "formula/messages.h"

namespace formula {

namespace {

// Only ASCII digits count; other Unicode digits neither start nor continue a number.
bool isDigit(char character) { return character >= '0' && character <= '9'; }

// Up to 15 digits without exponent, a number is its digits as an integer
// divided by a power of ten: both exact doubles, so the quotient is the
// correctly rounded value, as from_chars would give, for a fraction of the
// cost (most numbers of price formulas are such: 1, 100, 0,35).
constexpr std::size_t kExactDigits = 15;
// Indexed by the count of fraction digits, which the 15-digit cap keeps at 15 or below, so index
// 15 is the largest read.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Fails on any byte other than a digit or '.', so a number with an exponent goes to from_chars.
// Worked case "0.35": digits 35, two fraction digits, 35 / 1e2.
bool exactDecimal(const char* plain, std::size_t length, double& value) {
  std::uint64_t digits = 0;
  std::size_t digitCount = 0;
  std::size_t fractionDigits = 0;
  bool inFraction = false;
  for (std::size_t index = 0; index < length; ++index) {
    const char character = plain[index];
    if (character == '.') {
      inFraction = true;
      continue;
    }
    // Leading zeros count toward the 15 digits too; 15 digits stay below 2^53, so the integer
    // converts to double exactly.
    if (!isDigit(character) || ++digitCount > kExactDigits) return false;
    digits = digits * 10 + static_cast<std::uint64_t>(character - '0');
    if (inFraction) ++fractionDigits;
  }
  value = static_cast<double>(digits) / kPowersOfTen[fractionDigits];
  return true;
}

// Bytes that start a word (1) or continue one (1 or 2): letters, '_', '\\',
// '$' and every byte of a non-ASCII character start one; digits and '.'
// continue one.
constexpr auto kWordBytes = [] {
  // Built at compile time; bytes that neither start nor continue a word stay 0.
  std::array<std::uint8_t, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    const bool start = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte == '_' ||
                       byte == '\\' || byte == '$' || byte >= 0x80;
    const bool part = (byte >= '0' && byte <= '9') || byte == '.';
    table[static_cast<std::size_t>(byte)] = start ? 1 : part ? 2 : 0;
  }
  return table;
}();

// Digits and '.' are 2, so they may follow a word's first byte but never be it: A1 is one word,
// while 1A lexes as a number and then a word.
bool isWordStart(char character) { return kWordBytes[static_cast<unsigned char>(character)] == 1; }

bool isWordPart(char character) { return kWordBytes[static_cast<unsigned char>(character)] != 0; }

// Matches the two UTF-8 bytes of U+00A0; a lone 0xC2 at the end of the text does not match.
bool isNoBreakSpace(std::string_view text, std::size_t position) {
  return text[position] == '\xC2' && position + 1 < text.size() && text[position + 1] == '\xA0';
}

std::string positionText(std::string_view text, std::size_t byteOffset) {
  return std::to_string(characterPosition(text, byteOffset));
}

}  // namespace

// Counts the bytes before the offset that are not UTF-8 continuation bytes. For "é1" and offset 2,
// the lead byte counts and its continuation does not, giving 2. An offset past the end stops at
// the text's end.
int characterPosition(std::string_view text, std::size_t byteOffset) {
  int position = 1;
  for (std::size_t index = 0; index < byteOffset && index < text.size(); ++index) {
    if ((static_cast<unsigned char>(text[index]) & 0xC0) != 0x80) ++position;
  }
  return position;
}

// A comma separates arguments only when it is not the decimal separator.
Lexer::Lexer(std::string_view text, const NumberFormat& format, Language language)
    : m_text(text), m_format(format), m_language(language), m_commaIsSeparator(format.decimalSeparator != U',') {
  std::string encoded;
  appendUtf8(encoded, format.decimalSeparator);
  // The separator's UTF-8 form, at most 4 bytes, is kept so that decimalSeparatorAt compares bytes
  // without decoding.
  m_decimalLength = encoded.copy(m_decimal, sizeof m_decimal);
}

std::size_t Lexer::decimalSeparatorAt(std::size_t position) const {
  // Fast path for a one-byte separator such as ',' or '.'.
  if (m_decimalLength == 1) return position < m_text.size() && m_text[position] == m_decimal[0] ? 1 : 0;
  return m_text.substr(position, m_decimalLength) == std::string_view(m_decimal, m_decimalLength) ? m_decimalLength
                                                                                                  : 0;
}

// Skips ASCII spaces, tabs, line breaks and the two-byte no-break space, so a formula typed over
// several lines lexes as one.
void Lexer::skipBlanks() {
  while (m_position < m_text.size()) {
    const char character = m_text[m_position];
    if (character == ' ' || character == '\t' || character == '\r' || character == '\n') {
      ++m_position;
    } else if (isNoBreakSpace(m_text, m_position)) {
      m_position += 2;
    } else {
      break;
    }
  }
}

// A zero length reports the character at start as unexpected; any other length reports that many
// bytes as an invalid number.
void Lexer::fail(std::size_t start, std::size_t length) const {
  std::size_t characterLength = length;
  if (characterLength == 0) {
    characterLength = 1;
    // Extends over continuation bytes so that the message quotes the whole UTF-8 character, not
    // only its first byte.
    while (start + characterLength < m_text.size() &&
           (static_cast<unsigned char>(m_text[start + characterLength]) & 0xC0) == 0x80) {
      ++characterLength;
    }
    throw FormulaError(message(m_language, MessageId::UnexpectedCharacter,
                               {m_text.substr(start, characterLength), positionText(m_text, start)}),
                       characterPosition(m_text, start));
  }
  throw FormulaError(
      message(m_language, MessageId::InvalidNumber, {m_text.substr(start, length), positionText(m_text, start)}),
      characterPosition(m_text, start));
}

// Reached only when start holds a digit or a decimal separator followed by a digit, so at least
// one digit is copied.
void Lexer::number(std::size_t start, Token& token) {
  // Rewritten for from_chars with '.' as the decimal point.
  char plain[400];
  std::size_t length = 0;
  std::size_t position = start;
  // Keeps 8 bytes of the buffer free for '.', 'e' and the exponent. A digit run too long to copy
  // is caught below as an invalid number.
  while (position < m_text.size() && isDigit(m_text[position]) && length < sizeof plain - 8) {
    plain[length++] = m_text[position++];
  }
  if (const std::size_t separatorLength = decimalSeparatorAt(position);
      separatorLength > 0 && position < m_text.size()) {
    position += separatorLength;
    // The user's separator, whatever its bytes, becomes '.' for exactDecimal and from_chars.
    plain[length++] = '.';
    while (position < m_text.size() && isDigit(m_text[position]) && length < sizeof plain - 8) {
      plain[length++] = m_text[position++];
    }
  }
  // An 'e' must be followed by digits, optionally signed; "1e" or "1e+" throws InvalidNumber for
  // the text read so far.
  if (position < m_text.size() && (m_text[position] == 'e' || m_text[position] == 'E')) {
    std::size_t exponent = position + 1;
    if (exponent < m_text.size() && (m_text[exponent] == '+' || m_text[exponent] == '-')) ++exponent;
    if (exponent < m_text.size() && isDigit(m_text[exponent])) {
      plain[length++] = 'e';
      // Only a '-' is copied; a '+' is skipped.
      if (m_text[position + 1] == '-') plain[length++] = '-';
      position = exponent;
      while (position < m_text.size() && isDigit(m_text[position]) && length < sizeof plain - 1) {
        plain[length++] = m_text[position++];
      }
    } else {
      fail(start, exponent - start);
    }
  }
  // A digit still left here means the buffer limit stopped the copy, and the run up to that digit
  // is reported as invalid.
  if (position < m_text.size() && isDigit(m_text[position])) fail(start, position - start + 1);
  double value = 0;
  // The exact path takes short plain numbers. from_chars takes the rest, and a result out of
  // range, such as 1e400, fails as InvalidNumber.
  if (!exactDecimal(plain, length, value)) {
    if (const auto parsed = std::from_chars(plain, plain + length, value);
        parsed.ec != std::errc() || !std::isfinite(value)) {
      fail(start, position - start);
    }
  }
  // source keeps the user's own spelling, such as 0,35, while number holds the value.
  token.kind = TokenKind::Number;
  token.source = m_text.substr(start, position - start);
  token.number = value;
  m_position = position;
}

// Blanks are skipped first, so token.start is the token's first byte. At the end of the text the
// token stays End with empty source.
void Lexer::next(Token& token) {
  skipBlanks();
  token.kind = TokenKind::End;
  token.start = m_position;
  token.source = {};
  if (m_position >= m_text.size()) return;
  const std::size_t start = m_position;
  const char character = m_text[start];
  auto simple = [&](TokenKind kind, std::size_t length) {
    token.kind = kind;
    token.source = m_text.substr(start, length);
    m_position = start + length;
  };
  // A decimal separator starts a number only when a digit follows. With a decimal comma, ",5"
  // reads as 0.5, while a lone ',' falls through to the separator cases.
  if (isDigit(character)) {
    number(start, token);
  } else if (const std::size_t separator = decimalSeparatorAt(start);
             separator > 0 && start + separator < m_text.size() && isDigit(m_text[start + separator])) {
    number(start, token);
  } else if (character == '"') {
    // A doubled quote stays inside the text and a single one closes it: for "a""b" the content is
    // a""b.
    std::size_t position = start + 1;
    while (true) {
      if (position >= m_text.size()) {
        throw FormulaError(message(m_language, MessageId::UnclosedText, {positionText(m_text, start)}),
                           characterPosition(m_text, start));
      }
      if (m_text[position] == '"') {
        if (position + 1 < m_text.size() && m_text[position + 1] == '"') {
          position += 2;
          continue;
        }
        break;
      }
      ++position;
    }
    token.kind = TokenKind::Text;
    token.source = m_text.substr(start, position + 1 - start);
    token.content = m_text.substr(start + 1, position - start - 1);
    m_position = position + 1;
  } else if (character == '\'') {
    // The sheet name ends at the next apostrophe. source includes both apostrophes; content
    // excludes them.
    const std::size_t close = m_text.find('\'', start + 1);
    if (close == std::string_view::npos) {
      throw FormulaError(message(m_language, MessageId::UnclosedSheetName, {positionText(m_text, start)}),
                         characterPosition(m_text, start));
    }
    token.kind = TokenKind::QuotedSheet;
    token.source = m_text.substr(start, close + 1 - start);
    token.content = m_text.substr(start + 1, close - start - 1);
    m_position = close + 1;
  } else if (character == '#') {
    // matchErrorLiteral supplies both the literal's length and its code. A '#' that starts no
    // literal is an unexpected character.
    const auto literal = matchErrorLiteral(m_text.substr(start));
    if (!literal) fail(start, 0);
    simple(TokenKind::ErrorLiteral, literal->length);
    token.error = literal->code;
  } else if (isWordStart(character)) {
    std::size_t position = start + 1;
    // A word stops at a no-break space, although its lead byte 0xC2 would otherwise continue the
    // word.
    while (position < m_text.size() && isWordPart(m_text[position]) && !isNoBreakSpace(m_text, position)) {
      ++position;
    }
    simple(TokenKind::Word, position - start);
  } else {
    switch (character) {
      case '+': simple(TokenKind::Plus, 1); break;
      case '-': simple(TokenKind::Minus, 1); break;
      case '*': simple(TokenKind::Star, 1); break;
      case '/': simple(TokenKind::Slash, 1); break;
      case '^': simple(TokenKind::Caret, 1); break;
      case '&': simple(TokenKind::Ampersand, 1); break;
      case '%': simple(TokenKind::Percent, 1); break;
      case '=': simple(TokenKind::Equal, 1); break;
      case '(': simple(TokenKind::LeftParenthesis, 1); break;
      case ')': simple(TokenKind::RightParenthesis, 1); break;
      case ':': simple(TokenKind::Colon, 1); break;
      case '!': simple(TokenKind::Exclamation, 1); break;
      case ';': simple(TokenKind::Separator, 1); break;
      // With a decimal comma, a comma not followed by a digit reaches here and is an unexpected
      // character, since ';' separates arguments.
      case ',':
        if (!m_commaIsSeparator) fail(start, 0);
        simple(TokenKind::Separator, 1);
        break;
      case '<':
        // The two-byte operators are tried before '<' alone, so "<>" and "<=" are single tokens.
        if (start + 1 < m_text.size() && m_text[start + 1] == '>') {
          simple(TokenKind::NotEqual, 2);
        } else if (start + 1 < m_text.size() && m_text[start + 1] == '=') {
          simple(TokenKind::LessEqual, 2);
        } else {
          simple(TokenKind::Less, 1);
        }
        break;
      case '>':
        if (start + 1 < m_text.size() && m_text[start + 1] == '=') {
          simple(TokenKind::GreaterEqual, 2);
        } else {
          simple(TokenKind::Greater, 1);
        }
        break;
      default:
        fail(start, 0);
    }
  }
}

}  // namespace formula
