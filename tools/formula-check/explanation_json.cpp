// The JSON form of a formula explanation.
#include "explanation_json.h"

#include "formula/error_values.h"
#include "json.h"

namespace formula_check {

namespace {

// Writes one cell value as a JSON scalar. Numbers go through appendJsonNumber, so an infinite or
// NaN number becomes null. Errors become their text in the explanation's language, and an empty
// cell becomes null.
void appendValue(std::string& json, const formula::CellValue& value, formula::Language language) {
  switch (value.kind) {
    case formula::ValueKind::Number: appendJsonNumber(json, value.number); break;
    case formula::ValueKind::Text: appendJsonString(json, value.text); break;
    case formula::ValueKind::Logical: json += value.logical ? "true" : "false"; break;
    case formula::ValueKind::Error: appendJsonString(json, formula::errorText(value.error, language)); break;
    case formula::ValueKind::Empty: json += "null"; break;
  }
}

void appendExpression(std::string& json, const formula::ExplainedExpression& expression,
                      formula::Language language) {
  json += "{\"text\":";
  appendJsonString(json, expression.text);
  json += ",\"value\":";
  // An expression that was not evaluated gets a null value. The separate "evaluated" flag tells it
  // apart from an evaluated empty cell, which also writes null.
  if (expression.evaluated) {
    appendValue(json, expression.value, language);
  } else {
    json += "null";
  }
  json += expression.evaluated ? ",\"evaluated\":true" : ",\"evaluated\":false";
  json += ",\"parts\":[";
  // Recurses into each sub-expression in order, so the JSON tree mirrors the explanation tree's
  // nesting. A comma goes before every part except the first.
  for (std::size_t index = 0; index < expression.parts.size(); ++index) {
    if (index > 0) json += ',';
    appendExpression(json, expression.parts[index], language);
  }
  json += "]}";
}

// Gives the hyphenated names listed in the header. The trailing return answers for a value outside
// the listed enumerators.
const char* ruleName(formula::ReadingRule rule) {
  switch (rule) {
    case formula::ReadingRule::Number: return "number";
    case formula::ReadingRule::NumericText: return "numeric-text";
    case formula::ReadingRule::OtherText: return "other-text";
    case formula::ReadingRule::Error: return "error";
    case formula::ReadingRule::Logical: return "logical";
    case formula::ReadingRule::Empty: return "empty";
  }
  return "empty";
}

}  // namespace

std::string explanationJson(const formula::FormulaExplanation& explanation) {
  const formula::Language language = explanation.language;
  std::string json = "{\"formula\":";
  appendJsonString(json, explanation.formula);
  json += ",\"tree\":";
  if (explanation.tree) {
    appendExpression(json, *explanation.tree, language);
  } else {
    json += "null";
  }
  json += ",\"inputs\":{";
  for (std::size_t index = 0; index < explanation.inputs.size(); ++index) {
    if (index > 0) json += ',';
    appendJsonString(json, explanation.inputs[index].name);
    json += ':';
    // An input without a value still keeps its name as a key, with null as its value.
    if (explanation.inputs[index].value) {
      appendValue(json, *explanation.inputs[index].value, language);
    } else {
      json += "null";
    }
  }
  json += "},\"value\":";
  appendValue(json, explanation.result, language);
  json += ",\"rule\":\"";
  json += ruleName(explanation.rule);
  json += "\",\"read\":";
  if (explanation.read) {
    appendJsonNumber(json, *explanation.read);
  } else {
    json += "null";
  }
  json += ",\"message\":";
  // The parse message takes precedence: the read message is reported only when the parse message
  // is empty, and null is written when both are empty.
  const std::string& message = explanation.parseMessage.empty() ? explanation.readMessage : explanation.parseMessage;
  if (message.empty()) {
    json += "null";
  } else {
    appendJsonString(json, message);
  }
  return json + "}";
}

}  // namespace formula_check
