// The product cycle of the pricing screen, run for one formula.
#include "checker.h"

#include <cctype>
#include <stdexcept>
#include <string>

#include "formula/price_sheet.h"
#include "formula/text_folding.h"
#include "json.h"
#include "tool_texts.h"

namespace formula_check {

namespace {

// Bytes of 0x80 and above count as name characters, so a UTF-8 accented letter stays inside one
// word. A dot or backslash can continue a name but never starts one, because unknownNames checks
// the first character separately.
bool isNameCharacter(char character) {
  const auto byte = static_cast<unsigned char>(character);
  return byte >= 0x80 || std::isalnum(byte) != 0 || character == '_' || character == '.' || character == '\\';
}

// Accepts the English and the Portuguese logical words in either locale and in any letter case, so
// neither spelling is ever reported as an unknown name.
bool isLogicalWord(std::string_view word) {
  for (std::string_view logical : {"TRUE", "FALSE", "VERDADEIRO", "FALSO"}) {
    if (formula::equalIgnoringCase(word, logical)) return true;
  }
  return false;
}

// A1, AB12, or letters right before a $ (the column of $A$1, A$1).
bool isCellReference(std::string_view word, char next) {
  // Accepts one to three leading letters followed only by digits. For example, "AB12" gives two
  // letters and then digits, so it is a cell, while "ABCD1" and "A1B" are not. A word made only of
  // letters is a cell column only when the raw next character is '$'. With $A$1, the word "A" is
  // followed by '$'; the '$' characters and the "1" never start a word, so they are skipped.
  std::size_t letters = 0;
  while (letters < word.size() && std::isalpha(static_cast<unsigned char>(word[letters])) != 0) ++letters;
  if (letters == 0 || letters > 3) return false;
  if (letters == word.size()) return next == '$';
  for (std::size_t position = letters; position < word.size(); ++position) {
    if (std::isdigit(static_cast<unsigned char>(word[position])) == 0) return false;
  }
  return true;
}

// The words of a formula that stand for a defined name the workbook lacks:
// not inside a text, not a function (followed by "("), a logical, a cell or
// a sheet (followed by "!"). The engine only says #NAME?; this says which.
std::vector<std::string> unknownNames(std::string_view formula, const formula::Workbook& workbook) {
  std::vector<std::string> unknown;
  std::size_t position = 0;
  while (position < formula.size()) {
    const char character = formula[position];
    // Skips a quoted text up to its closing quote. An unclosed quote ends the scan at the end of
    // the formula.
    if (character == '"') {
      position = formula.find('"', position + 1);
      position = position == std::string_view::npos ? formula.size() : position + 1;
      continue;
    }
    // Digits never start a word, so "1.5" is passed over one character at a time.
    const bool startsName = static_cast<unsigned char>(character) >= 0x80 ||
                            std::isalpha(static_cast<unsigned char>(character)) != 0 || character == '_';
    if (!startsName) {
      ++position;
      continue;
    }
    const std::size_t start = position;
    while (position < formula.size() && isNameCharacter(formula[position])) ++position;
    const std::string_view word = formula.substr(start, position - start);
    // `next` skips whitespace, so "SE (" still counts as a call and "Plan1 !" still counts as a
    // sheet. The '$' test uses `following`, the character directly after the word.
    const std::size_t nextPosition = formula.find_first_not_of(" \t\r\n", position);
    const char next = nextPosition == std::string_view::npos ? '\0' : formula[nextPosition];
    const char following = position < formula.size() ? formula[position] : '\0';
    if (next == '(' || next == '!' || isLogicalWord(word) || isCellReference(word, following)) {
      continue;
    }
    // Every occurrence is appended, including repeats. check reports only the first.
    if (!workbook.hasName(word)) unknown.emplace_back(word);
  }
  return unknown;
}

// The price tables keep their formula in zepra_ven.tabela_preco.formula,
// VARCHAR2(4000): a longer formula could never be stored.
constexpr std::size_t kLongestFormula = 4000;

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so the limit applies to
// characters, not bytes. For example, "preço" is 6 bytes but counts as 5.
std::size_t characterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (const char byte : utf8) {
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace

// Matches every price-sheet name except the result name, ignoring letter case.
bool isInputName(std::string_view name) {
  for (const formula::PriceSheetName& entry : formula::kPriceSheetNames) {
    if (entry.name != formula::kPriceResultName && formula::equalIgnoringCase(entry.name, name)) return true;
  }
  return false;
}

// Names are compared exactly, so "PT-BR" or "EN" give an empty result.
std::optional<Locale> localeNamed(std::string_view name) {
  if (name == "pt-BR" || name == "pt_BR" || name == "pt") {
    return Locale{formula::NumberFormat{U',', U'.'}, formula::Language::Portuguese};
  }
  if (name == "en" || name == "en-US" || name == "en_US" || name == "C") {
    return Locale{formula::NumberFormat{U'.', U','}, formula::Language::English};
  }
  return std::nullopt;
}

// The workbook lives as long as the Checker. Batch mode reuses one Checker for many lines, so
// check must reset whatever a previous check wrote.
Checker::Checker(const Locale& locale) : m_workbook(locale.format, locale.language) {}

CheckResult Checker::check(const CheckRequest& request) {
  // All names are validated before the workbook is touched, so a bad name throws and leaves the
  // workbook as it was.
  for (const auto& [name, value] : request.inputs) {
    if (!isInputName(name)) {
      throw std::invalid_argument("'" + name + "'" + std::string(toolTexts(m_workbook.language()).notInputName));
    }
  }
  // Prepared again on every call. Then every input name is written, using 0 when it is not given,
  // so values from an earlier request on the same Checker do not carry over.
  formula::preparePriceSheet(m_workbook);
  double basePrice = 0.0;
  for (const formula::PriceSheetName& entry : formula::kPriceSheetNames) {
    if (entry.name == formula::kPriceResultName) continue;
    double value = 0.0;
    // The last case-insensitive match wins: {"Preco_base",1} followed by {"preco_base",2} writes
    // 2.
    for (const auto& [name, given] : request.inputs) {
      if (formula::equalIgnoringCase(name, entry.name)) value = given;
    }
    if (entry.name == "preco_base") basePrice = value;
    m_workbook.setNameValue(entry.name, value);
  }
  CheckResult result;
  // Inputs are already written but no formula is set. The result keeps a default value and no
  // read.
  if (const std::size_t length = characterCount(request.formula); length > kLongestFormula) {
    result.kind = "parse-error";
    result.message = "a fórmula tem " + std::to_string(length) + " caracteres; a coluna das fórmulas guarda até " +
                     std::to_string(kLongestFormula);
    return result;
  }
  try {
    // A blank formula prices at the base price, given as its text.
    const std::string formula = formula::priceFormulaText(request.formula)
                                    .value_or(formula::generalNumberText(basePrice, m_workbook.numberFormat()));
    m_workbook.setNameFormula(formula::kPriceResultName, formula);
  } catch (const formula::FormulaError& error) {
    result.kind = "parse-error";
    result.message = error.what();
    return result;
  }
  for (int pass = 0; pass < formula::kPriceRecalculations; ++pass) m_workbook.recalculate();
  // When the result name has no value, a default-constructed CellValue is used.
  result.value = m_workbook.nameValue(formula::kPriceResultName).value_or(formula::CellValue{});
  switch (result.value.kind) {
    case formula::ValueKind::Number: result.kind = "number"; break;
    case formula::ValueKind::Text: result.kind = "text"; break;
    case formula::ValueKind::Logical: result.kind = "logical"; break;
    case formula::ValueKind::Error: result.kind = "error"; break;
    case formula::ValueKind::Empty: result.kind = "empty"; break;
  }
  // A failed read is not fatal. `read` stays empty and the message holds the reason, while `kind`
  // still describes the value.
  try {
    result.read = m_workbook.readNameAsNumber(formula::kPriceResultName);
  } catch (const formula::ReadError& error) {
    result.message = error.what();
  }
  // Only a #NAME? error is explained. The note is appended, so it may follow a read-failure
  // message.
  if (result.value.kind == formula::ValueKind::Error && result.value.error == formula::ErrorCode::Name) {
    const std::vector<std::string> unknown = unknownNames(request.formula, m_workbook);
    if (!unknown.empty()) {
      const bool portuguese = m_workbook.language() == formula::Language::Portuguese;
      result.message += std::string(portuguese ? " (nome desconhecido: " : " (unknown name: ") + unknown.front() + ")";
    }
  }
  return result;
}

// Keys always come in the same order. An error value is written as its display text, and an empty
// message becomes null.
std::string resultJson(const CheckResult& result, const formula::Workbook& workbook) {
  std::string json = "{\"kind\":";
  appendJsonString(json, result.kind);
  json += ",\"value\":";
  switch (result.value.kind) {
    case formula::ValueKind::Number:
      appendJsonNumber(json, result.value.number);
      break;
    case formula::ValueKind::Text:
      appendJsonString(json, result.value.text);
      break;
    case formula::ValueKind::Logical:
      json += result.value.logical ? "true" : "false";
      break;
    case formula::ValueKind::Error:
      appendJsonString(json, workbook.displayText(result.value));
      break;
    case formula::ValueKind::Empty:
      json += "null";
      break;
  }
  json += ",\"read\":";
  if (result.read) {
    appendJsonNumber(json, *result.read);
  } else {
    json += "null";
  }
  json += ",\"message\":";
  if (result.message.empty()) {
    json += "null";
  } else {
    appendJsonString(json, result.message);
  }
  json += "}";
  return json;
}

// A parse error comes first, then a failed read. A failed read shows the value's display text and
// the reason. Otherwise the number is formatted for the locale, and the text it was read from is
// added when the value was text.
std::string resultText(const CheckResult& result, const formula::Workbook& workbook) {
  const ToolTexts& texts = toolTexts(workbook.language());
  if (result.kind == "parse-error") return std::string(texts.parseError) + result.message;
  if (!result.read) {
    return workbook.displayText(result.value) + " (" + std::string(texts.readFails) + result.message + ")";
  }
  std::string text = formula::generalNumberText(*result.read, workbook.numberFormat());
  if (result.value.kind == formula::ValueKind::Text) {
    text += std::string(texts.fromText) + "\"" + result.value.text + "\")";
  }
  return text;
}

}  // namespace formula_check
