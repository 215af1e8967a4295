// Typing rules of the numeric entry field and its number formats.
#include "forms/num_edit_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace forms {
namespace {

// Backspace and the control characters for copy, paste and cut; keyPress lets these four through
// its filter, runs Backspace itself and hands the other three back as Forward values.
constexpr char16_t kBackspace = 8;
constexpr char16_t kCopy = 3;
constexpr char16_t kPaste = 22;
constexpr char16_t kCut = 24;

// Only '0' to '9', so every collected digit is one ASCII char that std::from_chars in
// parseNumberText can read.
bool isAsciiDigit(QChar character) { return character >= QLatin1Char('0') && character <= QLatin1Char('9'); }

// Adds one unit at the last digit of a string of decimal digits.
void incrementDigits(std::string& digits) {
  // Walks from the last digit: each '9' becomes '0' and carries left, and the first other digit
  // goes up by one and ends the carry, so "129" gives "130".
  for (auto position = digits.rbegin(); position != digits.rend(); ++position) {
    if (*position != '9') {
      ++*position;
      return;
    }
    *position = '0';
  }
  // Reached only when every digit was '9', or the string is empty: "99" became "00" and gets a
  // leading '1', giving "100".
  digits.insert(digits.begin(), '1');
}

// Fixed text with '.' as separator, before the separators of the locale: the
// value taken at 20 significant digits, then rounded to the decimals with
// halves away from zero.
std::string plainFixed(long double value, int decimals) {
  // NaN and the infinities skip rounding and separators; NaN is the only value unequal to itself.
  if (!std::isfinite(value)) return value != value ? "NAN" : (value > 0 ? "INF" : "-INF");
  char buffer[64];
  // Precision 19 after the point gives 20 significant digits, rounded by to_chars. Only the
  // magnitude is written; the sign is added later.
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 19);
  const std::string scientific(buffer, written.ptr);
  // From 1e20 up the fixed form would need more than 20 integer digits, so the scientific text is
  // returned with its sign and `decimals` is ignored.
  if (std::fabs(value) >= 1e20L) return (value < 0 ? "-" : "") + scientific;

  const std::size_t exponentAt = scientific.find('e');
  // For 1234.5 the text is "1.2345000000000000000e+03": exponent 3, and the mantissa without its
  // point gives the digits "12345000000000000000".
  const int exponent = std::stoi(scientific.substr(exponentAt + 1));
  std::string digits = scientific.substr(0, 1) + scientific.substr(2, exponentAt - 2);
  const int pointAt = exponent + 1;  // digits before the decimal point
  std::string integerPart;
  std::string fraction;
  // Values below 1 have pointAt 0 or less: 0.0625 has exponent -2 and pointAt -1, so one zero goes
  // before the digits, giving fraction "0625000...". Zero prints with exponent 0 and takes the
  // else branch.
  if (pointAt <= 0) {
    integerPart = "0";
    fraction = std::string(static_cast<std::size_t>(-pointAt), '0') + digits;
  } else {
    integerPart = digits.substr(0, static_cast<std::size_t>(pointAt));
    fraction = digits.substr(static_cast<std::size_t>(pointAt));
  }
  const auto kept = static_cast<std::size_t>(decimals);
  if (fraction.size() > kept) {
    // Only the first dropped digit decides, and on the magnitude, so halves go away from zero:
    // 1.25 with one decimal keeps "2", sees '5', and "12" becomes "13", giving 1.3.
    const bool roundUp = fraction[kept] >= '5';
    fraction.resize(kept);
    if (roundUp) {
      std::string all = integerPart + fraction;
      incrementDigits(all);
      // The carry can add a digit on the left: 99.5 with no decimals turns "99" into "100", all of
      // it integer part, and the fraction stays empty.
      integerPart = all.substr(0, all.size() - kept);
      fraction = all.substr(all.size() - kept);
    }
  }
  fraction.resize(kept, '0');
  const std::size_t firstSignificant = integerPart.find_first_not_of('0');
  integerPart = firstSignificant == std::string::npos ? "0" : integerPart.substr(firstSignificant);

  std::string text;
  // The minus goes only before a result with a nonzero digit: -0.001 with two decimals keeps
  // fraction "00" and prints "0.00".
  if (value < 0 && (integerPart + fraction).find_first_not_of('0') != std::string::npos) text = "-";
  text += integerPart;
  if (kept > 0) text += "." + fraction;
  return text;
}

}  // namespace

QString formatFixed(long double value, int decimals, const NumberSeparators& separators) {
  // Every '.' becomes the locale's decimal separator, including the one in the scientific form
  // used from 1e20 up.
  QString text = QString::fromLatin1(plainFixed(value, decimals));
  text.replace(QLatin1Char('.'), separators.decimal);
  return text;
}

QString formatGrouped(long double value, int decimals, const NumberSeparators& separators) {
  const std::string plain = plainFixed(value, decimals);
  // NAN, INF and the scientific form come back as they are, keeping '.' rather than the locale's
  // separator, with no grouping.
  if (plain.find_first_not_of("-0123456789.") != std::string::npos) return QString::fromLatin1(plain);
  const std::size_t signLength = plain.front() == '-' ? 1 : 0;
  // With no point (0 decimals) find gives npos; min turns it into the length, so the loop takes
  // every digit and the fraction part is skipped.
  const std::size_t point = std::min(plain.find('.'), plain.size());
  QString text = QString::fromLatin1(plain.substr(0, signLength));
  const std::size_t integerDigits = point - signLength;
  for (std::size_t index = 0; index < integerDigits; ++index) {
    // A separator goes before a digit when the digits from it to the point are a multiple of
    // three: "-1234567.89" has 7 integer digits, separators before the second and fifth, giving
    // "-1.234.567,89" with the default separators.
    if (index > 0 && (integerDigits - index) % 3 == 0) text += separators.thousands;
    text += QLatin1Char(plain[signLength + index]);
  }
  if (point < plain.size()) {
    text += separators.decimal;
    text += QString::fromLatin1(plain.substr(point + 1));
  }
  return text;
}

long double parseNumberText(const QString& text, const NumberSeparators& separators) {
  // Starting with "0" lets ",5" read as 0.5 and an empty text as 0. The collected text always uses
  // '.', so with ',' as separator "1,2,3" collects "01.23".
  std::string digits = "0";
  bool separatorSeen = false;
  for (const QChar character : text) {
    if (isAsciiDigit(character)) {
      digits += static_cast<char>(character.unicode());
    } else if (character == separators.decimal && !separatorSeen) {
      digits += '.';
      separatorSeen = true;
    }
  }
  long double number = 0;
  // The result is not checked; when from_chars fails, for example out of range, number stays 0.
  std::from_chars(digits.data(), digits.data() + digits.size(), number, std::chars_format::fixed);
  // A minus counts only as the first character, and a text with no digit and no separator is not
  // negated.
  if (digits != "0" && text.startsWith(QLatin1Char('-'))) number = -number;
  return number;
}

NumEditRules::NumEditRules(NumberSeparators separators) : m_separators(separators) {}

void NumEditRules::setDecimals(int decimals) {
  // After clamping, the text is rewritten at the new count: "1,25" with 2 decimals becomes "1,3"
  // with 1, caret at the start.
  m_decimals = std::clamp(decimals, 0, 255);
  setValue(value());
}

void NumEditRules::setText(const QString& text) {
  m_text = text;
  setSelection(0, 0);
}

void NumEditRules::setSelection(int start, int length) {
  // With 4 characters, (3, 5) becomes start 3, length 1; a negative start becomes 0.
  const int size = static_cast<int>(m_text.size());
  m_selectionStart = std::clamp(start, 0, size);
  m_selectionLength = std::clamp(length, 0, size - m_selectionStart);
}

long double NumEditRules::value() const { return parseNumberText(m_text, m_separators); }

void NumEditRules::setValue(long double value) { setText(formatFixed(value, m_decimals, m_separators)); }

void NumEditRules::enter() {
  // setValue moves the caret to the start with nothing selected, so selectAll must come after it.
  setValue(value());
  selectAll();
}

bool NumEditRules::valueInRange() const {
  // Both bounds at zero means no range; otherwise both bounds are inclusive.
  if (m_minValue == 0 && m_maxValue == 0) return true;
  const long double current = value();
  return m_minValue <= current && current <= m_maxValue;
}

QString NumEditRules::displayText() const {
  return m_showSeparator ? formatGrouped(value(), m_decimals, m_separators)
                         : formatFixed(value(), m_decimals, m_separators);
}

// -1 when the text has no decimal separator; callers test for >= 0.
int NumEditRules::separatorPosition() const { return static_cast<int>(m_text.indexOf(m_separators.decimal)); }

bool NumEditRules::insertAtSelection(QChar character) {
  // Tried on a copy: when the fit check refuses, text and selection stay unchanged and false makes
  // the caller beep.
  QString text = m_text;
  text.replace(m_selectionStart, m_selectionLength, character);
  if (m_fits && !m_fits(text)) return false;
  const int caret = m_selectionStart + 1;
  m_text = text;
  setSelection(caret, 0);
  return true;
}

void NumEditRules::backspace() {
  // A selection goes as a whole; otherwise the character before the caret. At the start with
  // nothing selected nothing changes.
  if (m_selectionLength > 0) {
    m_text.remove(m_selectionStart, m_selectionLength);
    setSelection(m_selectionStart, 0);
  } else if (m_selectionStart > 0) {
    m_text.remove(m_selectionStart - 1, 1);
    setSelection(m_selectionStart - 1, 0);
  }
}

NumEditRules::KeyResult NumEditRules::keyPress(QChar key) {
  KeyResult result;
  if (key.isNull()) return result;

  // The key filter.
  if (key == QLatin1Char(',') || key == QLatin1Char('.')) key = m_separators.decimal;
  const char16_t code = key.unicode();
  const bool isDigit = isAsciiDigit(key);
  const bool isMinus = key == QLatin1Char('-');
  const bool isSeparator = key == m_separators.decimal;
  bool accepted = isDigit || isMinus || isSeparator || code == kBackspace || code == kCopy || code == kPaste || code == kCut;
  // With the caret before a negative number's minus and nothing selected, every key but minus
  // beeps, so nothing is typed ahead of the sign.
  if (accepted && !isMinus && m_selectionStart == 0 && m_selectionLength == 0 && value() < 0) accepted = false;
  // A separator beeps when the field has no decimals.
  if (accepted && isSeparator && m_decimals == 0) accepted = false;
  if (!accepted) {
    result.beep = true;
    return result;
  }

  // Minus toggles the sign unless the whole text is selected, where it replaces it; a zero value
  // ignores it without a beep. A negative text starts with '-', so mid(1) drops the sign, and the
  // caret moves by the change in length: "12,50" with caret 2 becomes "-12,50" with caret 3.
  if (isMinus && !allSelected()) {
    const long double current = value();
    if (current == 0) return result;
    const int oldLength = static_cast<int>(m_text.size());
    const int oldCaret = m_selectionStart;
    m_text = current > 0 ? QLatin1Char('-') + m_text : m_text.mid(1);
    setSelection(oldCaret + static_cast<int>(m_text.size()) - oldLength, 0);
    return result;
  }

  // With a separator present the key only moves the caret after it. Without one, the text after
  // the caret is cut to `decimals` characters and the default case below inserts the separator:
  // decimals 2, "12345", caret 2 gives "1234", then "12,34".
  if (isSeparator && !allSelected()) {
    const int position = separatorPosition();
    if (position >= 0) {
      setSelection(position + 1, 0);
      return result;
    }
    if (m_text.size() - m_selectionStart > m_decimals) {
      const int caret = m_selectionStart;
      m_text.truncate(caret + m_decimals);
      setSelection(caret, 0);
    }
  }

  // A digit typed into a full fraction drops the last character and inserts at the caret: decimals
  // 2, "1,25", caret 2 and '7' give "1,72", caret 3. At the very end it beeps; a refused fit
  // restores the text.
  if (isDigit) {
    const int position = separatorPosition();
    if (position >= 0 && m_selectionStart > position && m_selectionLength == 0 &&
        m_text.size() - position - 1 >= m_decimals) {
      if (m_selectionStart >= m_text.size()) {
        result.beep = true;
        return result;
      }
      const QString before = m_text;
      const int caret = m_selectionStart;
      m_text.chop(1);
      setSelection(caret, 0);
      if (!insertAtSelection(key)) {
        m_text = before;
        setSelection(caret, 0);
        result.beep = true;
      }
      return result;
    }
  }

  // Copy, paste and cut are only reported back; every other accepted key but Backspace (digits,
  // the separator, a minus over a full selection) replaces the selection or is inserted at the
  // caret.
  switch (code) {
    case kCopy:
      result.forward = Forward::Copy;
      break;
    case kPaste:
      result.forward = Forward::Paste;
      break;
    case kCut:
      result.forward = Forward::Cut;
      break;
    case kBackspace:
      backspace();
      break;
    default:
      if (!insertAtSelection(key)) result.beep = true;
      break;
  }
  return result;
}

}  // namespace forms
