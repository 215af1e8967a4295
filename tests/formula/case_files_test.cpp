// Runs the case files of cases/: each line a formula evaluated as the
// formula of `valor` on the price sheet, through the same product cycle as
// formula-check, and what it must give. One test per file; a failure names
// the file and line. The format is described in cases/README.md.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "checker.h"
#include "base/decimal15.h"
#include "formula/error_values.h"

namespace {

std::string trimmed(const std::string& text) {
  // Carriage returns are stripped too, so case files with CRLF line ends read the same. A line of
  // blanks gives an empty string.
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Every part is trimmed, and empty parts are kept. "a && b" gives {"a", "b"}, and text without the
// separator gives one part.
std::vector<std::string> splitOn(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const auto found = text.find(separator, start);
    parts.push_back(trimmed(text.substr(start, found == std::string::npos ? std::string::npos : found - start)));
    if (found == std::string::npos) return parts;
    start = found + separator.size();
  }
}

double plainNumber(const std::string& text) {
  std::size_t used = 0;
  // std::stod must use up the whole text. "1,5" stops at the comma and is refused with
  // invalid_argument, and stod itself throws when there are no digits at all.
  const double value = std::stod(text, &used);
  if (used != text.size()) throw std::invalid_argument("not a number: " + text);
  return value;
}

std::string quoted(const std::string& text) {
  // Takes everything between the first and last double quote, so quotes inside the text are kept.
  // A text with fewer than two quotes throws.
  const auto first = text.find('"');
  const auto last = text.rfind('"');
  if (first == std::string::npos || last == first) throw std::invalid_argument("expected a quoted text: " + text);
  return text.substr(first + 1, last - first - 1);
}

// One expectation against the result; an empty string when it holds,
// otherwise what differs.
std::string verify(const std::string& expectation, const formula_check::CheckResult& result,
                   const formula::Workbook& workbook) {
  // The first word names the kind of expectation and the rest, trimmed, is its argument. `shown`
  // describes the actual result for failure messages, and leaves out the value after a parse
  // error, which has none.
  const auto space = expectation.find(' ');
  const std::string kind = expectation.substr(0, space);
  const std::string argument = space == std::string::npos ? "" : trimmed(expectation.substr(space + 1));
  const std::string shown = result.kind + " " + (result.kind == "parse-error" ? "" : workbook.displayText(result.value)) +
                            (result.message.empty() ? "" : " [" + result.message + "]");
  if (kind == "number") {
    // Numbers are equal when base::compare15 returns 0, not by exact ==.
    if (result.kind != "number" || base::compare15(result.value.number, plainNumber(argument)) != 0) {
      return "expected number " + argument + ", got " + shown;
    }
  } else if (kind == "text") {
    if (result.kind != "text" || result.value.text != quoted(argument)) {
      return "expected text \"" + quoted(argument) + "\", got " + shown;
    }
  } else if (kind == "logical") {
    // Any argument other than TRUE expects false.
    if (result.kind != "logical" || result.value.logical != (argument == "TRUE")) {
      return "expected logical " + argument + ", got " + shown;
    }
  } else if (kind == "error") {
    const auto literal = formula::matchErrorLiteral(argument);
    // An unknown error name is a mistake in the case file itself, so it throws instead of
    // reporting a failed case.
    if (!literal) throw std::invalid_argument("not an error value: " + argument);
    if (result.kind != "error" || result.value.error != literal->code) {
      return "expected error " + argument + ", got " + shown;
    }
  } else if (kind == "parse-error") {
    if (result.kind != "parse-error" || result.message.find(argument) == std::string::npos) {
      return "expected parse error containing \"" + argument + "\", got " + shown;
    }
  } else if (kind == "read") {
    // The read expectations check result.read, the number read back from valor. read-error needs
    // that read to be absent and the message to contain the argument.
    if (!result.read || base::compare15(*result.read, plainNumber(argument)) != 0) {
      return "expected the read to give " + argument + ", got " + shown;
    }
  } else if (kind == "read-error") {
    if (result.read || result.message.find(argument) == std::string::npos) {
      return "expected the read to fail with \"" + argument + "\", got " + shown;
    }
  } else {
    throw std::invalid_argument("unknown expectation: " + expectation);
  }
  return {};
}

std::vector<std::string> caseFiles() {
  std::vector<std::string> names;
  // Only .txt files become tests. The directory order is unspecified, so the names are sorted to
  // give stable test names.
  for (const auto& entry : std::filesystem::directory_iterator(FORMULA_CASES_DIR)) {
    if (entry.path().extension() == ".txt") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class CaseFileTest : public testing::TestWithParam<std::string> {};

TEST_P(CaseFileTest, EveryCaseHolds) {
  const std::string path = std::string(FORMULA_CASES_DIR) + "/" + GetParam();
  std::ifstream file(path);
  ASSERT_TRUE(file) << "cannot open " << path;
  // One checker per locale is created on first use and reused by the later cases of the same file.
  // The locale starts as "en", and the inputs of the last `given` line apply to every following
  // case until the next one.
  std::map<std::string, std::unique_ptr<formula_check::Checker>> checkers;
  std::string localeName = "en";
  std::vector<std::pair<std::string, double>> inputs;
  std::string line;
  int lineNumber = 0;
  int cases = 0;
  while (std::getline(file, line)) {
    ++lineNumber;
    const std::string content = trimmed(line);
    if (content.empty() || content.front() == '#') continue;
    const std::string where = GetParam() + ":" + std::to_string(lineNumber) + ": ";
    if (content.rfind("[locale ", 0) == 0) {
      // The locale name is what stands between "[locale " (8 characters) and the closing bracket.
      localeName = trimmed(content.substr(8, content.find(']') - 8));
      ASSERT_TRUE(formula_check::localeNamed(localeName)) << where << "unknown locale";
      continue;
    }
    if (content.rfind("given", 0) == 0) {
      // A `given` line replaces all earlier inputs, so a bare `given` clears them. Values go
      // through plainNumber, which makes the decimal point the only separator.
      inputs.clear();
      std::istringstream assignments(content.substr(5));
      std::string assignment;
      while (assignments >> assignment) {
        const auto equals = assignment.find('=');
        ASSERT_NE(equals, std::string::npos) << where << "given takes NAME=VALUE";
        inputs.emplace_back(assignment.substr(0, equals), plainNumber(assignment.substr(equals + 1)));
      }
      continue;
    }
    // The formula is everything before " => ". Every expectation joined by " && " is checked
    // against that one result.
    const auto arrow = content.find(" => ");
    ASSERT_NE(arrow, std::string::npos) << where << "a case is FORMULA => EXPECTATION";
    auto& checker = checkers[localeName];
    if (!checker) checker = std::make_unique<formula_check::Checker>(*formula_check::localeNamed(localeName));
    const formula_check::CheckResult result = checker->check({content.substr(0, arrow), inputs});
    for (const std::string& expectation : splitOn(content.substr(arrow + 4), " && ")) {
      const std::string failure = verify(expectation, result, checker->workbook());
      EXPECT_TRUE(failure.empty()) << where << content.substr(0, arrow) << ": " << failure;
    }
    ++cases;
  }
  // A file with only comments and blank lines fails rather than passing empty.
  EXPECT_GT(cases, 0) << GetParam() << " holds no case";
}

INSTANTIATE_TEST_SUITE_P(Cases, CaseFileTest, testing::ValuesIn(caseFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           // The test name is the file name up to its first dot, with every
                           // character that is not a letter or digit turned into '_'.
                           std::string name = info.param.substr(0, info.param.find('.'));
                           for (char& character : name) {
                             if (!std::isalnum(static_cast<unsigned char>(character))) character = '_';
                           }
                           return name;
                         });

}  // namespace
