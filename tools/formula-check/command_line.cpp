// formula-check's command line: options, the one-shot check and the batch
// mode, with its streams given so that tests run it without a process.
#include "command_line.h"

#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "checker.h"
#include "explanation_json.h"
#include "formula/formula_explanation.h"
#include "formula/number_text.h"
#include "formula/price_sheet.h"
#include "json.h"

namespace formula_check {

namespace {

constexpr int kReadFailed = 1;
constexpr int kUsageError = 2;

constexpr std::string_view kUsageHead =
    "usage: formula-check [--locale pt-BR|en] [--json] [--explain] [--name NAME=VALUE]... FORMULA\n"
    "       formula-check [--locale pt-BR|en] --batch < lines\n"
    "\n"
    "Evaluates FORMULA as the formula of the name 'valor' of the price sheet, with\n"
    "the given inputs (the other inputs are 0), and prints the number the pricing\n"
    "screen reads or why the read fails. VALUE is written in the locale's format.\n"
    "--locale  pt-BR (decimal comma, ';' between arguments; the default) or en\n"
    "--json    print one JSON object: kind, value, read, message\n"
    "--explain print the evaluation tree with each sub-expression's value, the\n"
    "          inputs the formula uses and the reading rule applied to 'valor'\n"
    "          (with --json: formula, tree, inputs, value, rule, read, message)\n"
    "--batch   read JSON lines {\"formula\": \"...\", \"names\": {\"preco_base\": 10.5},\n"
    "          \"locale\": \"en\"} (names and locale optional; a name's value is a number\n"
    "          or a text in the locale's format) and write one JSON result per line\n"
    "Exit status: 0 when the read succeeds, 1 when it fails, 2 for a usage error.\n";

// The usage with the input names a --name may give, from the price sheet.
std::string usage() {
  std::string text(kUsageHead);
  text += "\nNAME, in any letter case:";
  std::size_t column = 0;
  for (const formula::PriceSheetName& entry : formula::kPriceSheetNames) {
    if (entry.name == formula::kPriceResultName) continue;
    if (column == 0 || column + entry.name.size() > 76) {
      text += "\n ";
      column = 1;
    }
    text += " ";
    text += entry.name;
    column += entry.name.size() + 1;
  }
  text += "\nThe formula's result is the name ";
  text += formula::kPriceResultName;
  text += ".\n";
  return text;
}

struct Streams {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

int usageError(Streams& streams, const std::string& what) {
  streams.err << "formula-check: " << what << "\n" << usage();
  return kUsageError;
}

// A mistake in one argument's value: one line saying which, no usage.
int valueError(Streams& streams, const std::string& what) {
  streams.err << "formula-check: " << what << "\n";
  return kUsageError;
}

std::string inputErrorJson(const std::string& what) {
  std::string json = "{\"kind\":\"input-error\",\"value\":null,\"read\":null,\"message\":";
  appendJsonString(json, what);
  return json + "}";
}

CheckRequest requestFromJson(const JsonValue& line,
                                            const Locale& locale) {
  using Kind = JsonValue::Kind;
  if (line.kind != Kind::Object) throw std::invalid_argument("each line must be a JSON object");
  CheckRequest request;
  const auto* formula = line.member("formula");
  if (formula == nullptr || formula->kind != Kind::String) {
    throw std::invalid_argument("\"formula\" must be a string");
  }
  request.formula = formula->string;
  if (const auto* names = line.member("names"); names != nullptr) {
    if (names->kind != Kind::Object) throw std::invalid_argument("\"names\" must be an object");
    for (const auto& [name, value] : names->object) {
      if (value.kind == Kind::Number) {
        request.inputs.emplace_back(name, value.number);
      } else if (value.kind == Kind::String) {
        const auto number = formula::parseNumberText(value.string, locale.format);
        if (!number) throw std::invalid_argument("the value of '" + name + "' is not a number: " + value.string);
        request.inputs.emplace_back(name, *number);
      } else {
        throw std::invalid_argument("the value of '" + name + "' must be a number or a text");
      }
    }
  }
  return request;
}

int runBatch(Streams& streams, const Locale& defaultLocale) {
  std::map<std::string, std::unique_ptr<Checker>> checkers;
  std::string line;
  int failures = 0;
  while (std::getline(streams.in, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::string output;
    try {
      const JsonValue json = parseJson(line);
      std::string localeName = "default";
      Locale locale = defaultLocale;
      if (const auto* given = json.member("locale"); given != nullptr) {
        const auto named = given->kind == JsonValue::Kind::String
                               ? localeNamed(given->string)
                               : std::nullopt;
        if (!named) throw std::invalid_argument("unknown \"locale\"");
        localeName = given->string;
        locale = *named;
      }
      auto& checker = checkers[localeName];
      if (!checker) checker = std::make_unique<Checker>(locale);
      const CheckResult result = checker->check(requestFromJson(json, locale));
      if (!result.read) ++failures;
      output = resultJson(result, checker->workbook());
    } catch (const std::exception& error) {
      ++failures;
      output = inputErrorJson(error.what());
    }
    streams.out << output << '\n';
  }
  streams.out.flush();
  return failures == 0 ? 0 : kReadFailed;
}

}  // namespace

int runCommandLine(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                   std::ostream& err) {
  Streams streams{in, out, err};
  const int argumentCount = static_cast<int>(arguments.size());
  Locale locale = *localeNamed("pt-BR");
  bool json = false;
  bool batch = false;
  bool explain = false;
  std::vector<std::pair<std::string, std::string>> names;
  std::optional<std::string> formulaText;
  for (int index = 0; index < argumentCount; ++index) {
    const std::string_view argument = arguments[static_cast<std::size_t>(index)];
    auto value = [&]() -> std::optional<std::string_view> {
      if (index + 1 >= argumentCount) return std::nullopt;
      return std::string_view(arguments[static_cast<std::size_t>(++index)]);
    };
    if (argument == "--help" || argument == "-h") {
      streams.out << usage();
      return 0;
    }
    if (argument == "--json") {
      json = true;
    } else if (argument == "--explain") {
      explain = true;
    } else if (argument == "--batch") {
      batch = true;
    } else if (argument == "--locale") {
      const auto name = value();
      const auto named = name ? localeNamed(*name) : std::nullopt;
      if (!named) return usageError(streams, "--locale takes pt-BR or en");
      locale = *named;
    } else if (argument == "--name") {
      const auto assignment = value();
      const std::size_t equals = assignment ? assignment->find('=') : std::string_view::npos;
      if (equals == std::string_view::npos) return usageError(streams, "--name takes NAME=VALUE");
      names.emplace_back(std::string(assignment->substr(0, equals)), std::string(assignment->substr(equals + 1)));
    } else if (argument.size() > 1 && argument.front() == '-' && argument[1] == '-') {
      return usageError(streams, "unknown option " + std::string(argument));
    } else if (!formulaText) {
      formulaText = std::string(argument);
    } else {
      return usageError(streams, "give the formula as one argument (quote it)");
    }
  }
  if (batch) {
    if (formulaText || !names.empty()) return usageError(streams, "--batch reads its formulas from standard input");
    if (explain) return usageError(streams, "--explain explains one formula, not a --batch");
    return runBatch(streams, locale);
  }
  if (!formulaText) return usageError(streams, "no formula given");
  CheckRequest request;
  request.formula = *formulaText;
  for (const auto& [name, text] : names) {
    if (!isInputName(name)) {
      return valueError(streams, "--name " + name + ": '" + name +
                                     "' is not an input name of the price sheet (--help lists them)");
    }
    const auto number = formula::parseNumberText(text, locale.format);
    if (!number) return valueError(streams, "--name " + name + ": '" + text + "' is not a number");
    request.inputs.emplace_back(name, *number);
  }
  if (explain) {
    const formula::FormulaExplanation explanation =
        formula::explainPriceFormula(request.formula, request.inputs, locale.format, locale.language);
    streams.out << (json ? explanationJson(explanation) + "\n" : formula::explanationText(explanation));
    return explanation.read ? 0 : kReadFailed;
  }
  try {
    Checker checker(locale);
    const CheckResult result = checker.check(request);
    streams.out << (json ? resultJson(result, checker.workbook()) : resultText(result, checker.workbook())) << '\n';
    return result.read ? 0 : kReadFailed;
  } catch (const std::invalid_argument& error) {
    return valueError(streams, error.what());
  }
}

}  // namespace formula_check
