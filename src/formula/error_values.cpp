// Error value and logical spellings.
#include "formula/error_values.h"

#include <string>

#include "formula/text_folding.h"

namespace formula {

namespace {

// Each error has a display spelling per language and an accent-free Portuguese spelling; only
// english and portugueseUnaccented are matched, because matchErrorLiteral compares against text
// already folded to upper case without accents.
struct ErrorSpelling {
  ErrorCode code;
  std::string_view english;
  std::string_view portuguese;
  std::string_view portugueseUnaccented;
};

constexpr ErrorSpelling kErrorSpellings[] = {
    {ErrorCode::Null, "#NULL!", "#NULO!", "#NULO!"},
    {ErrorCode::DivisionByZero, "#DIV/0!", "#DIV/0!", "#DIV/0!"},
    {ErrorCode::Value, "#VALUE!", "#VALOR!", "#VALOR!"},
    {ErrorCode::Reference, "#REF!", "#REF!", "#REF!"},
    {ErrorCode::Name, "#NAME?", "#NOME?", "#NOME?"},
    {ErrorCode::Number, "#NUM!", "#NÚM!", "#NUM!"},
    {ErrorCode::NotAvailable, "#N/A", "#N/D", "#N/D"},
};

// Folding stops once the folded prefix holds this many bytes, which covers the longest spelling in
// the table (7 bytes, as in #DIV/0! or #VALOR!).
constexpr std::size_t kLongestLiteral = 8;

}  // namespace

std::string_view errorText(ErrorCode code, Language language) {
  for (const ErrorSpelling& spelling : kErrorSpellings) {
    // Display uses the accented Portuguese form, so Number shows as #NÚM!; a code not in the table
    // falls back to the English #VALUE! in either language.
    if (spelling.code == code) return language == Language::English ? spelling.english : spelling.portuguese;
  }
  return "#VALUE!";
}

std::string_view logicalText(bool value, Language language) {
  if (language == Language::Portuguese) return value ? "VERDADEIRO" : "FALSO";
  return value ? "TRUE" : "FALSE";
}

std::optional<ErrorLiteral> matchErrorLiteral(std::string_view text) {
  // Fold a prefix one character at a time, remembering how many bytes of the
  // original each folded length stands for, then try every spelling.
  std::string folded;
  std::size_t bytesFor[kLongestLiteral + 1] = {};
  std::size_t position = 0;
  while (position < text.size() && folded.size() < kLongestLiteral) {
    // A byte of 0xC0 or above is taken as the lead of a two-byte character, unless it is the last
    // byte of the text.
    const std::size_t characterLength =
        (static_cast<unsigned char>(text[position]) >= 0xC0 && position + 1 < text.size()) ? 2 : 1;
    if (!appendUpperUnaccented(folded, text.substr(position, characterLength))) break;
    position += characterLength;
    bytesFor[folded.size()] = position;
  }
  std::optional<ErrorLiteral> best;
  std::size_t bestLength = 0;
  for (const ErrorSpelling& spelling : kErrorSpellings) {
    for (const std::string_view candidate : {spelling.english, spelling.portugueseUnaccented}) {
      // The longest spelling that prefixes the folded text wins, and bytesFor turns its folded
      // length back into bytes of the original, so an accented #NÚM! reports one byte more than
      // the five folded ones when the Ú folds to a single U.
      if (candidate.size() > bestLength && std::string_view(folded).substr(0, candidate.size()) == candidate) {
        best = ErrorLiteral{spelling.code, bytesFor[candidate.size()]};
        bestLength = candidate.size();
      }
    }
  }
  return best;
}

std::optional<bool> logicalWord(std::string_view text) {
  // The whole text must be the word, and both languages are accepted whatever the current one is.
  if (equalIgnoringCase(text, "TRUE") || equalIgnoringCase(text, "VERDADEIRO")) return true;
  if (equalIgnoringCase(text, "FALSE") || equalIgnoringCase(text, "FALSO")) return false;
  return std::nullopt;
}

}  // namespace formula
