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
#include "tool_texts.h"

namespace formula_check {

namespace {

// Exit codes: 0 when the read succeeds, 1 when a read fails (in batch mode, when any line fails),
// 2 for a usage or value mistake.
constexpr int kReadFailed = 1;
constexpr int kUsageError = 2;

// The usage with the input names a --name may give, from the price sheet.
std::string usage(const ToolTexts& texts) {
  std::string text(texts.usageHead);
  text += "\n";
  text += texts.namesHeading;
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
  text += "\n";
  text += texts.resultNameHead;
  text += formula::kPriceResultName;
  text += ".\n";
  return text;
}

// `texts` is chosen once from the pre-scanned --locale and is shared by every error message.
struct Streams {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  const ToolTexts* texts;
};

// Prints the full usage after the message, unlike valueError.
int usageError(Streams& streams, const std::string& what) {
  streams.err << "formula-check: " << what << "\n" << usage(*streams.texts);
  return kUsageError;
}

// A mistake in one argument's value: one line saying which, no usage.
int valueError(Streams& streams, const std::string& what) {
  streams.err << "formula-check: " << what << "\n";
  return kUsageError;
}

// Uses the same four keys as resultJson, so each batch line gets an object of the same shape.
std::string inputErrorJson(const std::string& what) {
  std::string json = "{\"kind\":\"input-error\",\"value\":null,\"read\":null,\"message\":";
  appendJsonString(json, what);
  return json + "}";
}

// "names" is optional. Numbers are taken as given, and strings are parsed in the line's number
// format, so "12,5" is 12.5 under pt-BR. Names are not checked here; Checker::check rejects names
// that are not inputs.
CheckRequest requestFromJson(const JsonValue& line, const Locale& locale) {
  using Kind = JsonValue::Kind;
  const ToolTexts& texts = toolTexts(locale.language);
  if (line.kind != Kind::Object) throw std::invalid_argument(std::string(texts.lineNotObject));
  CheckRequest request;
  const auto* formula = line.member("formula");
  if (formula == nullptr || formula->kind != Kind::String) {
    throw std::invalid_argument(std::string(texts.formulaNotString));
  }
  request.formula = formula->string;
  if (const auto* names = line.member("names"); names != nullptr) {
    if (names->kind != Kind::Object) throw std::invalid_argument(std::string(texts.namesNotObject));
    for (const auto& [name, value] : names->object) {
      if (value.kind == Kind::Number) {
        request.inputs.emplace_back(name, value.number);
      } else if (value.kind == Kind::String) {
        const auto number = formula::parseNumberText(value.string, locale.format);
        if (!number) {
          throw std::invalid_argument(std::string(texts.valueOfName) + name + std::string(texts.valueNotNumberText) +
                                      value.string);
        }
        request.inputs.emplace_back(name, *number);
      } else {
        throw std::invalid_argument(std::string(texts.valueOfName) + name + std::string(texts.valueNotNumberOrText));
      }
    }
  }
  return request;
}

// One Checker per locale string as written. "pt" and "pt-BR" get separate Checkers, and lines
// without a locale share "default". Blank lines produce no output; every other line produces
// exactly one line of output.
int runBatch(Streams& streams, const Locale& defaultLocale) {
  std::map<std::string, std::unique_ptr<Checker>> checkers;
  std::string line;
  int failures = 0;
  while (std::getline(streams.in, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::string output;
    try {
      const JsonValue json = parseJson(line, defaultLocale.language);
      std::string localeName = "default";
      Locale locale = defaultLocale;
      if (const auto* given = json.member("locale"); given != nullptr) {
        // A non-string locale or an unknown one throws, and the line becomes an input-error.
        const auto named = given->kind == JsonValue::Kind::String
                               ? localeNamed(given->string)
                               : std::nullopt;
        if (!named) throw std::invalid_argument(std::string(streams.texts->unknownLocale));
        localeName = given->string;
        locale = *named;
      }
      auto& checker = checkers[localeName];
      if (!checker) checker = std::make_unique<Checker>(locale);
      // check's invalid_argument for a name that is not an input is caught below and also becomes
      // an input-error.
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

// The pre-scan ignores a --locale with a bad value. The main loop then reports that value as a
// usage error.
int runCommandLine(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                   std::ostream& err) {
  // The help and the messages speak the language of --locale, wherever it
  // stands among the arguments; the last valid one counts, as for the checks.
  Locale locale = *localeNamed("pt-BR");
  for (std::size_t index = 0; index + 1 < arguments.size(); ++index) {
    if (arguments[index] != "--locale") continue;
    if (const auto named = localeNamed(arguments[index + 1])) locale = *named;
  }
  Streams streams{in, out, err, &toolTexts(locale.language)};
  const ToolTexts& texts = *streams.texts;
  const int argumentCount = static_cast<int>(arguments.size());
  bool json = false;
  bool batch = false;
  bool explain = false;
  std::vector<std::pair<std::string, std::string>> names;
  std::optional<std::string> formulaText;
  for (int index = 0; index < argumentCount; ++index) {
    const std::string_view argument = arguments[static_cast<std::size_t>(index)];
    // Consumes the next argument by advancing `index`. It returns nothing when no argument is
    // left.
    auto value = [&]() -> std::optional<std::string_view> {
      if (index + 1 >= argumentCount) return std::nullopt;
      return std::string_view(arguments[static_cast<std::size_t>(++index)]);
    };
    // Returns at once, unless an earlier argument has already failed.
    if (argument == "--help" || argument == "-h") {
      streams.out << usage(texts);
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
      if (!named) return usageError(streams, std::string(texts.localeTakes));
      locale = *named;
    } else if (argument == "--name") {
      const auto assignment = value();
      const std::size_t equals = assignment ? assignment->find('=') : std::string_view::npos;
      if (equals == std::string_view::npos) return usageError(streams, std::string(texts.nameTakes));
      // Splits at the first '=', so a value may itself contain '='. An empty name passes here and
      // is rejected later as not an input.
      names.emplace_back(std::string(assignment->substr(0, equals)), std::string(assignment->substr(equals + 1)));
    } else if (argument.size() > 1 && argument.front() == '-' && argument[1] == '-') {
      return usageError(streams, std::string(texts.unknownOption) + std::string(argument));
    } else if (!formulaText) {
      formulaText = std::string(argument);
    } else {
      return usageError(streams, std::string(texts.oneFormula));
    }
  }
  // Batch mode takes neither a formula, --name nor --explain, and always writes JSON, so --json
  // has no effect.
  if (batch) {
    if (formulaText || !names.empty()) return usageError(streams, std::string(texts.batchReadsInput));
    if (explain) return usageError(streams, std::string(texts.explainNotBatch));
    return runBatch(streams, locale);
  }
  if (!formulaText) return usageError(streams, std::string(texts.noFormula));
  CheckRequest request;
  request.formula = *formulaText;
  // Names are validated here, before any Checker is built, so the message can point to --help.
  // Values are parsed with the final locale's number format.
  for (const auto& [name, text] : names) {
    if (!isInputName(name)) {
      return valueError(streams, "--name " + name + ": '" + name + "'" + std::string(texts.notInputName) +
                                     std::string(texts.helpListsThem));
    }
    const auto number = formula::parseNumberText(text, locale.format);
    if (!number) return valueError(streams, "--name " + name + ": '" + text + "'" + std::string(texts.notANumber));
    request.inputs.emplace_back(name, *number);
  }
  // --explain never builds a Checker. Its exit code depends only on the explanation's read.
  if (explain) {
    const formula::FormulaExplanation explanation =
        formula::explainPriceFormula(request.formula, request.inputs, locale.format, locale.language);
    streams.out << (json ? explanationJson(explanation) + "\n" : formula::explanationText(explanation));
    return explanation.read ? 0 : kReadFailed;
  }
  // Only invalid_argument is turned into a value error. Any other exception leaves this function.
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
