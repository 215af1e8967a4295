// Grid display formats to spreadsheet format codes.
#include "xls/display_format.h"

#include <cstring>
#include <vector>

namespace xls {
namespace {

// Characters a spreadsheet shows as they are inside a format code.
bool isPlainLiteral(char character) { return std::strchr("$-+/():!^&'~{}<>= ", character) != nullptr; }

// Appends literal text so that every character shows as itself.
void appendLiteral(std::string& out, std::string_view text) {
  // Characters that need quoting are gathered into one quoted run, and a plain literal or a double
  // quote ends the run. For example, "kg/m" becomes "kg"/"m", with the three quoted parts and the
  // slash left bare.
  std::string quoted;
  auto flushQuoted = [&] {
    if (quoted.empty()) return;
    out += '"';
    out += quoted;
    out += '"';
    quoted.clear();
  };
  for (const char character : text) {
    if (character == '"') {
      flushQuoted();
      // A double quote cannot sit inside a quoted run, so it is written backslash-escaped between
      // runs.
      out += "\\\"";
    } else if (isPlainLiteral(character)) {
      flushQuoted();
      out += character;
    } else {
      quoted += character;
    }
  }
  flushQuoted();
}

// Splits at ";" outside quotes.
std::vector<std::string_view> sections(std::string_view format) {
  // Either quote character hides ';' until the same character closes it, and an unterminated quote
  // hides the rest. The result always has at least one section. For example, "a;b;" gives "a", "b"
  // and "".
  std::vector<std::string_view> result;
  char quote = 0;
  std::size_t start = 0;
  for (std::size_t index = 0; index < format.size(); ++index) {
    const char character = format[index];
    if (quote != 0) {
      if (character == quote) quote = 0;
    } else if (character == '"' || character == '\'') {
      quote = character;
    } else if (character == ';') {
      result.push_back(format.substr(start, index - start));
      start = index + 1;
    }
  }
  result.push_back(format.substr(start));
  return result;
}

// The integer digits with the separator where a spreadsheet wants it: before
// the last three placeholders, "#" filling in when there are fewer.
std::string groupedInteger(std::string digits) {
  while (digits.size() < 4) digits.insert(digits.begin(), '#');
  // Examples: "0" is padded to "###0" and becomes "#,##0"; "00000" becomes "00,000"; an empty
  // string becomes "#,###".
  digits.insert(digits.size() - 3, 1, ',');
  return digits;
}

// Works in two passes. The first collects the integer placeholders and notes whether a comma
// appears anywhere outside quotes. The second writes all integer placeholders at once where the
// first one stood, copies decimals and exponents, and turns everything else into literals.
std::string numberSection(std::string_view section) {
  bool grouping = false;
  std::string integerDigits;
  {
    char quote = 0;
    bool afterPoint = false;
    for (std::size_t index = 0; index < section.size(); ++index) {
      const char character = section[index];
      if (quote != 0) {
        if (character == quote) quote = 0;
      } else if (character == '"' || character == '\'') {
        quote = character;
      } else if (character == ',') {
        grouping = true;
      } else if (character == '.') {
        afterPoint = true;
      } else if ((character == 'E' || character == 'e') && index + 1 < section.size() &&
                 (section[index + 1] == '+' || section[index + 1] == '-')) {
        // The exponent's sign is skipped together with the E, and the digits after it count as
        // decimals.
        afterPoint = true;  // exponent digits are not integer digits
        ++index;
      } else if ((character == '0' || character == '#') && !afterPoint) {
        integerDigits += character;
      }
    }
  }

  std::string out;
  std::string literal;
  bool integerWritten = false;
  bool pointWritten = false;
  auto flushLiteral = [&] {
    appendLiteral(out, literal);
    literal.clear();
  };
  for (std::size_t index = 0; index < section.size(); ++index) {
    const char character = section[index];
    if (character == '"' || character == '\'') {
      // Quoted text in the grid format becomes literal text. An unterminated quote takes the rest
      // of the section.
      const std::size_t end = section.find(character, index + 1);
      const std::size_t stop = end == std::string_view::npos ? section.size() : end;
      literal += section.substr(index + 1, stop - index - 1);
      index = stop;
    } else if (character == ',') {
      // Commas are dropped here; the separator comes back through groupedInteger().
      continue;
    } else if (character == '.') {
      if (pointWritten) continue;  // only the first point counts
      flushLiteral();
      // When the point comes before any integer placeholder, "#,###" is written so the separator
      // still shows. For example, ",.00" gives "#,###.00".
      if (!integerWritten && grouping) out += groupedInteger("");
      integerWritten = true;
      pointWritten = true;
      out += '.';
    } else if ((character == 'E' || character == 'e') && index + 1 < section.size() &&
               (section[index + 1] == '+' || section[index + 1] == '-')) {
      flushLiteral();
      out += 'E';
      // Setting pointWritten makes the exponent digits that follow be copied one by one.
      out += section[++index];
      pointWritten = true;
    } else if (character == '0' || character == '#') {
      flushLiteral();
      if (pointWritten) {
        out += character;
      } else if (!integerWritten) {
        out += grouping ? groupedInteger(integerDigits) : integerDigits;
        integerWritten = true;
      }
    } else {
      // Letters, "%", "@" and the like become quoted literals, so the spreadsheet shows them as
      // the grid does.
      literal += character;
    }
  }
  flushLiteral();
  return out;
}

}  // namespace

std::string numberFormatFromDisplayFormat(std::string_view displayFormat) {
  if (displayFormat.empty()) return {};
  std::vector<std::string_view> parts = sections(displayFormat);
  // Sections past the third are dropped.
  if (parts.size() > 3) parts.resize(3);
  const std::string positive = numberSection(parts[0]);
  std::string result = positive;
  if (parts.size() >= 2) {
    result += ';';
    // For example, ",0;" gives "#,##0;-#,##0".
    result += parts[1].empty() ? "-" + positive : numberSection(parts[1]);
  }
  if (parts.size() == 3) {
    result += ';';
    result += parts[2].empty() ? positive : numberSection(parts[2]);
  }
  return result;
}

std::string dateFormatFromDisplayFormat(std::string_view displayFormat) {
  std::string out;
  std::string literal;
  auto flushLiteral = [&] {
    appendLiteral(out, literal);
    literal.clear();
  };
  for (std::size_t index = 0; index < displayFormat.size(); ++index) {
    const char character = displayFormat[index];
    // Lower-cases ASCII letters only.
    const char lower = static_cast<char>(character >= 'A' && character <= 'Z' ? character + 32 : character);
    if (character == '"' || character == '\'') {
      const std::size_t end = displayFormat.find(character, index + 1);
      const std::size_t stop = end == std::string_view::npos ? displayFormat.size() : end;
      literal += displayFormat.substr(index + 1, stop - index - 1);
      index = stop;
    } else if (displayFormat.substr(index, 5) == "am/pm" || displayFormat.substr(index, 5) == "AM/PM") {
      flushLiteral();
      out += "AM/PM";
      index += 4;
    } else if (lower == 'n') {
      flushLiteral();
      out += 'm';
    } else if (lower == 'z') {
      flushLiteral();
      out += '0';
    } else if (lower == 'd' || lower == 'm' || lower == 'y' || lower == 'h' || lower == 's') {
      flushLiteral();
      out += lower;
    } else if (character == '/' || character == ':' || character == '.') {
      flushLiteral();
      out += character;
    } else {
      literal += character;
    }
  }
  flushLiteral();
  return out;
}

}  // namespace xls
