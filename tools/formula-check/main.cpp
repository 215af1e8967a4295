// formula-check: evaluates a price formula the way the pricing screen does,
// for users who want to try a table's formula before storing it and for
// anyone testing the engine. See the README for its options.
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "checker.h"
#include "formula/number_text.h"
#include "json.h"

namespace {

constexpr int kReadFailed = 1;
constexpr int kUsageError = 2;

constexpr std::string_view kUsage =
    "usage: formula-check [--locale pt-BR|en] [--json] [--name NAME=VALUE]... FORMULA\n"
    "       formula-check [--locale pt-BR|en] --batch < lines\n"
    "\n"
    "Evaluates FORMULA as the formula of the name 'valor' of the price sheet, with\n"
    "the given inputs (the other inputs are 0), and prints the number the pricing\n"
    "screen reads or why the read fails. VALUE is written in the locale's format.\n"
    "--locale  pt-BR (decimal comma, ';' between arguments; the default) or en\n"
    "--json    print one JSON object: kind, value, read, message\n"
    "--batch   read JSON lines {\"formula\": \"...\", \"names\": {\"preco_base\": 10.5},\n"
    "          \"locale\": \"en\"} (names and locale optional; a name's value is a number\n"
    "          or a text in the locale's format) and write one JSON result per line\n"
    "Exit status: 0 when the read succeeds, 1 when it fails, 2 for a usage error.\n";

int usageError(const std::string& what) {
  std::cerr << "formula-check: " << what << "\n" << kUsage;
  return kUsageError;
}

std::string inputErrorJson(const std::string& what) {
  std::string json = "{\"kind\":\"input-error\",\"value\":null,\"read\":null,\"message\":";
  formula_check::appendJsonString(json, what);
  return json + "}";
}

formula_check::CheckRequest requestFromJson(const formula_check::JsonValue& line,
                                            const formula_check::Locale& locale) {
  using Kind = formula_check::JsonValue::Kind;
  if (line.kind != Kind::Object) throw std::invalid_argument("each line must be a JSON object");
  formula_check::CheckRequest request;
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

int runBatch(const formula_check::Locale& defaultLocale) {
  std::map<std::string, std::unique_ptr<formula_check::Checker>> checkers;
  std::string line;
  int failures = 0;
  while (std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::string output;
    try {
      const formula_check::JsonValue json = formula_check::parseJson(line);
      std::string localeName = "default";
      formula_check::Locale locale = defaultLocale;
      if (const auto* given = json.member("locale"); given != nullptr) {
        const auto named = given->kind == formula_check::JsonValue::Kind::String
                               ? formula_check::localeNamed(given->string)
                               : std::nullopt;
        if (!named) throw std::invalid_argument("unknown \"locale\"");
        localeName = given->string;
        locale = *named;
      }
      auto& checker = checkers[localeName];
      if (!checker) checker = std::make_unique<formula_check::Checker>(locale);
      const formula_check::CheckResult result = checker->check(requestFromJson(json, locale));
      if (!result.read) ++failures;
      output = formula_check::resultJson(result, checker->workbook());
    } catch (const std::exception& error) {
      ++failures;
      output = inputErrorJson(error.what());
    }
    std::cout << output << '\n';
  }
  std::cout.flush();
  return failures == 0 ? 0 : kReadFailed;
}

}  // namespace

int main(int argumentCount, char** arguments) {
  std::ios::sync_with_stdio(false);
  formula_check::Locale locale = *formula_check::localeNamed("pt-BR");
  bool json = false;
  bool batch = false;
  std::vector<std::pair<std::string, std::string>> names;
  std::optional<std::string> formulaText;
  for (int index = 1; index < argumentCount; ++index) {
    const std::string_view argument = arguments[index];
    auto value = [&]() -> std::optional<std::string_view> {
      if (index + 1 >= argumentCount) return std::nullopt;
      return std::string_view(arguments[++index]);
    };
    if (argument == "--help" || argument == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (argument == "--json") {
      json = true;
    } else if (argument == "--batch") {
      batch = true;
    } else if (argument == "--locale") {
      const auto name = value();
      const auto named = name ? formula_check::localeNamed(*name) : std::nullopt;
      if (!named) return usageError("--locale takes pt-BR or en");
      locale = *named;
    } else if (argument == "--name") {
      const auto assignment = value();
      const std::size_t equals = assignment ? assignment->find('=') : std::string_view::npos;
      if (equals == std::string_view::npos) return usageError("--name takes NAME=VALUE");
      names.emplace_back(std::string(assignment->substr(0, equals)), std::string(assignment->substr(equals + 1)));
    } else if (argument.size() > 1 && argument.front() == '-' && argument[1] == '-') {
      return usageError("unknown option " + std::string(argument));
    } else if (!formulaText) {
      formulaText = std::string(argument);
    } else {
      return usageError("give the formula as one argument (quote it)");
    }
  }
  if (batch) {
    if (formulaText || !names.empty()) return usageError("--batch reads its formulas from standard input");
    return runBatch(locale);
  }
  if (!formulaText) return usageError("no formula given");
  formula_check::CheckRequest request;
  request.formula = *formulaText;
  for (const auto& [name, text] : names) {
    const auto number = formula::parseNumberText(text, locale.format);
    if (!number) return usageError("the value of " + name + " is not a number: " + text);
    request.inputs.emplace_back(name, *number);
  }
  try {
    formula_check::Checker checker(locale);
    const formula_check::CheckResult result = checker.check(request);
    std::cout << (json ? formula_check::resultJson(result, checker.workbook())
                       : formula_check::resultText(result, checker.workbook()))
              << '\n';
    return result.read ? 0 : kReadFailed;
  } catch (const std::invalid_argument& error) {
    return usageError(error.what());
  }
}
