// The product cycle of the pricing screen, run for one formula.
#include "checker.h"

#include <stdexcept>

#include "formula/price_sheet.h"
#include "formula/text_folding.h"
#include "json.h"

namespace formula_check {

namespace {

bool isInputName(std::string_view name) {
  for (const formula::PriceSheetName& entry : formula::kPriceSheetNames) {
    if (entry.name != formula::kPriceResultName && formula::equalIgnoringCase(entry.name, name)) return true;
  }
  return false;
}

}  // namespace

std::optional<Locale> localeNamed(std::string_view name) {
  if (name == "pt-BR" || name == "pt_BR" || name == "pt") {
    return Locale{formula::NumberFormat{U',', U'.'}, formula::Language::Portuguese};
  }
  if (name == "en" || name == "en-US" || name == "en_US" || name == "C") {
    return Locale{formula::NumberFormat{U'.', U','}, formula::Language::English};
  }
  return std::nullopt;
}

Checker::Checker(const Locale& locale) : m_workbook(locale.format, locale.language) {}

CheckResult Checker::check(const CheckRequest& request) {
  for (const auto& [name, value] : request.inputs) {
    if (!isInputName(name)) throw std::invalid_argument("'" + name + "' is not an input name of the price sheet");
  }
  formula::preparePriceSheet(m_workbook);
  double basePrice = 0.0;
  for (const formula::PriceSheetName& entry : formula::kPriceSheetNames) {
    if (entry.name == formula::kPriceResultName) continue;
    double value = 0.0;
    for (const auto& [name, given] : request.inputs) {
      if (formula::equalIgnoringCase(name, entry.name)) value = given;
    }
    if (entry.name == "preco_base") basePrice = value;
    m_workbook.setNameValue(entry.name, value);
  }
  CheckResult result;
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
  result.value = m_workbook.nameValue(formula::kPriceResultName).value_or(formula::CellValue{});
  switch (result.value.kind) {
    case formula::ValueKind::Number: result.kind = "number"; break;
    case formula::ValueKind::Text: result.kind = "text"; break;
    case formula::ValueKind::Logical: result.kind = "logical"; break;
    case formula::ValueKind::Error: result.kind = "error"; break;
    case formula::ValueKind::Empty: result.kind = "empty"; break;
  }
  try {
    result.read = m_workbook.readNameAsNumber(formula::kPriceResultName);
  } catch (const formula::ReadError& error) {
    result.message = error.what();
  }
  return result;
}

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

std::string resultText(const CheckResult& result, const formula::Workbook& workbook) {
  if (result.kind == "parse-error") return "parse error: " + result.message;
  if (!result.read) return workbook.displayText(result.value) + " (read fails: " + result.message + ")";
  std::string text = formula::generalNumberText(*result.read, workbook.numberFormat());
  if (result.value.kind == formula::ValueKind::Text) text += " (from the text \"" + result.value.text + "\")";
  return text;
}

}  // namespace formula_check
