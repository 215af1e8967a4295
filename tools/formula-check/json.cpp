// A strict JSON reader and the writing helpers of the checker.
#include "json.h"

#include "formula/number_text.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace formula_check {

namespace {

// parseValue refuses a depth above this, so values may sit at depths 0 (the top-level value)
// through 64, and the recursion stops there.
constexpr int kDeepestNesting = 64;

// A recursive-descent reader over a string_view. m_position advances as text is consumed, and fail
// reports wherever m_position stands, so each failure's offset depends on how far the reader has
// moved.
class Reader {
 public:
  Reader(std::string_view text, bool portuguese) : m_text(text), m_portuguese(portuguese) {}

  // Reads one value and then lets only blanks remain. For example, "1 2" fails at the offset of
  // the "2".
  JsonValue document() {
    JsonValue value = parseValue(0);
    skipBlanks();
    if (m_position != m_text.size()) fail("unexpected text after the JSON value", "texto inesperado depois do valor JSON");
    return value;
  }

 private:
  // Picks the message in the reader's language and appends the byte offset, e.g. "':' is expected
  // at offset 7".
  [[noreturn]] void fail(std::string_view english, std::string_view portuguese) const {
    const std::string where = m_portuguese ? " na posição " : " at offset ";
    throw std::runtime_error(std::string(m_portuguese ? portuguese : english) + where + std::to_string(m_position));
  }

  // Only the four JSON whitespace characters count as blanks.
  void skipBlanks() {
    while (m_position < m_text.size() &&
           (m_text[m_position] == ' ' || m_text[m_position] == '\t' || m_text[m_position] == '\r' ||
            m_text[m_position] == '\n')) {
      ++m_position;
    }
  }

  // Compares a prefix. substr clamps at the end of the text, so a word running past the end simply
  // does not match.
  bool consume(std::string_view word) {
    if (m_text.substr(m_position, word.size()) != word) return false;
    m_position += word.size();
    return true;
  }

  JsonValue parseValue(int depth) {
    if (depth > kDeepestNesting) fail("JSON nested too deeply", "JSON aninhado demais");
    skipBlanks();
    if (m_position >= m_text.size()) fail("a JSON value is missing", "falta um valor JSON");
    JsonValue value;
    const char first = m_text[m_position];
    if (first == '{') {
      value.kind = JsonValue::Kind::Object;
      ++m_position;
      skipBlanks();
      if (consume("}")) return value;
      while (true) {
        skipBlanks();
        // Member names must be strings. A repeated name is kept as a separate pair, and member()
        // returns the first one.
        if (m_position >= m_text.size() || m_text[m_position] != '"') fail("a member name is expected", "esperado o nome de um membro");
        std::string name = parseString();
        skipBlanks();
        if (!consume(":")) fail("':' is expected", "esperado ':'");
        value.object.emplace_back(std::move(name), parseValue(depth + 1));
        skipBlanks();
        // After each member, either '}' ends the object or ',' must follow. A comma followed by
        // '}' therefore fails at the name check.
        if (consume("}")) return value;
        if (!consume(",")) fail("',' or '}' is expected", "esperado ',' ou '}'");
      }
    }
    if (first == '[') {
      value.kind = JsonValue::Kind::Array;
      ++m_position;
      skipBlanks();
      if (consume("]")) return value;
      while (true) {
        value.array.push_back(parseValue(depth + 1));
        skipBlanks();
        if (consume("]")) return value;
        if (!consume(",")) fail("',' or ']' is expected", "esperado ',' ou ']'");
      }
    }
    if (first == '"') {
      value.kind = JsonValue::Kind::String;
      value.string = parseString();
      return value;
    }
    // Literals are matched as prefixes, so "trueX" reads true and leaves "X" to fail afterwards.
    if (consume("true")) {
      value.kind = JsonValue::Kind::Boolean;
      value.boolean = true;
      return value;
    }
    if (consume("false")) {
      value.kind = JsonValue::Kind::Boolean;
      return value;
    }
    if (consume("null")) return value;
    // Anything else is taken as a number. The run of characters that can appear in one is
    // gathered, and from_chars must consume all of it. For example, "1.5e3" reads 1500, while
    // "1.2.3" and a leading '+' fail.
    value.kind = JsonValue::Kind::Number;
    const std::size_t start = m_position;
    while (m_position < m_text.size() && std::string_view("+-0123456789.eE").find(m_text[m_position]) !=
                                             std::string_view::npos) {
      ++m_position;
    }
    const auto parsed = std::from_chars(m_text.data() + start, m_text.data() + m_position, value.number);
    if (start == m_position || parsed.ec != std::errc() || parsed.ptr != m_text.data() + m_position) {
      // Resets the position so that the reported offset is the start of the bad value.
      m_position = start;
      fail("invalid JSON value", "valor JSON inválido");
    }
    return value;
  }

  // Reads exactly four hex digits as one UTF-16 code unit. from_chars would stop at a non-hex
  // character, which the end-pointer check refuses.
  unsigned hexUnit() {
    if (m_position + 4 > m_text.size()) fail("incomplete \\u escape", "escape \\u incompleto");
    unsigned unit = 0;
    const auto parsed = std::from_chars(m_text.data() + m_position, m_text.data() + m_position + 4, unit, 16);
    if (parsed.ptr != m_text.data() + m_position + 4) fail("invalid \\u escape", "escape \\u inválido");
    m_position += 4;
    return unit;
  }

  std::string parseString() {
    ++m_position;  // the opening quote
    std::string result;
    while (true) {
      if (m_position >= m_text.size()) fail("unclosed string", "texto não fechado");
      // Bytes above 0x7F are copied unchanged. Only quotes, backslashes and control characters are
      // treated specially.
      const char character = m_text[m_position++];
      if (character == '"') return result;
      if (static_cast<unsigned char>(character) < 0x20) fail("control character in a string", "caractere de controle em um texto");
      if (character != '\\') {
        result.push_back(character);
        continue;
      }
      if (m_position >= m_text.size()) fail("unclosed string", "texto não fechado");
      const char escaped = m_text[m_position++];
      switch (escaped) {
        case '"': result.push_back('"'); break;
        case '\\': result.push_back('\\'); break;
        case '/': result.push_back('/'); break;
        case 'b': result.push_back('\b'); break;
        case 'f': result.push_back('\f'); break;
        case 'n': result.push_back('\n'); break;
        case 'r': result.push_back('\r'); break;
        case 't': result.push_back('\t'); break;
        case 'u': {
          char32_t unit = hexUnit();
          if (unit >= 0xDC00 && unit <= 0xDFFF) fail("low surrogate without a high one", "substituto baixo sem o alto");
          if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (!consume("\\u")) fail("high surrogate without a low one", "substituto alto sem o baixo");
            const char32_t low = hexUnit();
            if (low < 0xDC00 || low > 0xDFFF) fail("invalid surrogate pair", "par de substitutos inválido");
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
          }
          formula::appendUtf8(result, unit);
          break;
        }
        default:
          fail("invalid escape", "escape inválido");
      }
    }
  }

  std::string_view m_text;
  bool m_portuguese;
  std::size_t m_position = 0;
};

// The length of the well-formed UTF-8 sequence text starts with (Unicode's
// table of well-formed byte sequences: no overlong forms, no surrogates,
// nothing above U+10FFFF), or 0 when it starts with none.
std::size_t wellFormedSequenceLength(std::string_view text) {
  auto byte = [&text](std::size_t index) { return static_cast<unsigned char>(text[index]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  // The second byte's range is 80..BF by default. The lead bytes E0, ED, F0 and F4 narrow it,
  // which excludes overlong forms, surrogates and anything above U+10FFFF. For example, ED A0 80
  // is refused because A0 is above 9F.
  unsigned char secondLow = 0x80;
  unsigned char secondHigh = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) secondLow = 0xA0;
    if (lead == 0xED) secondHigh = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) secondLow = 0x90;
    if (lead == 0xF4) secondHigh = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text counts as not well-formed.
  if (text.size() < length) return 0;
  if (byte(1) < secondLow || byte(1) > secondHigh) return 0;
  for (std::size_t index = 2; index < length; ++index) {
    if (byte(index) < 0x80 || byte(index) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

JsonValue::JsonValue() = default;
JsonValue::JsonValue(const JsonValue&) = default;
JsonValue::JsonValue(JsonValue&&) noexcept = default;
JsonValue& JsonValue::operator=(const JsonValue&) = default;
JsonValue& JsonValue::operator=(JsonValue&&) noexcept = default;
JsonValue::~JsonValue() = default;

// Searches linearly in input order and returns the first match. It returns nullptr when the name
// is absent or when the value is not an object, since then the object list is empty.
const JsonValue* JsonValue::member(std::string_view name) const {
  for (const auto& [key, value] : object) {
    if (key == name) return &value;
  }
  return nullptr;
}

// Only Portuguese switches the messages; every other language gets English.
JsonValue parseJson(std::string_view text, formula::Language language) {
  return Reader(text, language == formula::Language::Portuguese).document();
}

void appendJsonString(std::string& out, std::string_view text) {
  out.push_back('"');
  for (std::size_t position = 0; position < text.size();) {
    const char character = text[position];
    if (static_cast<unsigned char>(character) >= 0x80) {
      const std::size_t length = wellFormedSequenceLength(text.substr(position));
      if (length == 0) {
        out += "\\ufffd";
        ++position;
      } else {
        out.append(text.substr(position, length));
        position += length;
      }
      continue;
    }
    ++position;
    switch (character) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(character) < 0x20) {
          char escape[8];
          const auto written = std::to_chars(escape, escape + sizeof escape, static_cast<int>(character), 16);
          out += "\\u";
          out.append(static_cast<std::size_t>(4 - (written.ptr - escape)), '0');
          out.append(escape, written.ptr);
        } else {
          out.push_back(character);
        }
    }
  }
  out.push_back('"');
}

void appendJsonNumber(std::string& out, double value) {
  // JSON has no infinity or NaN, so these are written as null.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buffer[32];
  // to_chars without a format writes the shortest text that reads back as the same double, e.g.
  // 0.1 as "0.1".
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, written.ptr);
}

}  // namespace formula_check
