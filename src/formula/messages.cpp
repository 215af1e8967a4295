// Message texts of the engine.
#include "formula/messages.h"

#include <vector>

namespace formula {

namespace {

// One table row: the pattern in each language, with {1}, {2} ... marking where the arguments go.
struct MessageText {
  MessageId id;
  std::string_view english;
  std::string_view portuguese;
};

// Row order does not matter, because message() scans the whole table by id.
constexpr MessageText kMessages[] = {
    {MessageId::EmptyFormula, "the formula is empty", "a fórmula está vazia"},
    {MessageId::UnexpectedCharacter, "unexpected character '{1}' at position {2}",
     "caractere inesperado '{1}' na posição {2}"},
    {MessageId::UnexpectedToken, "unexpected '{1}' at position {2}", "'{1}' inesperado na posição {2}"},
    {MessageId::UnexpectedEnd, "the formula ends where {1} was expected (position {2})",
     "a fórmula termina onde se esperava {1} (posição {2})"},
    {MessageId::UnclosedParenthesis, "the '(' at position {1} is not closed",
     "o '(' da posição {1} não foi fechado"},
    {MessageId::UnclosedText, "the text starting at position {1} is not closed by '\"'",
     "o texto iniciado na posição {1} não foi fechado com '\"'"},
    {MessageId::UnclosedSheetName, "the sheet name starting at position {1} is not closed by \"'\"",
     "o nome de planilha iniciado na posição {1} não foi fechado com \"'\""},
    {MessageId::InvalidNumber, "invalid number '{1}' at position {2}", "número inválido '{1}' na posição {2}"},
    {MessageId::UnknownFunction, "unknown function '{1}' at position {2}",
     "função desconhecida '{1}' na posição {2}"},
    {MessageId::TooFewArguments, "{1} at position {2} needs at least {3} argument(s)",
     "{1} na posição {2} precisa de pelo menos {3} argumento(s)"},
    {MessageId::TooManyArguments, "{1} at position {2} takes at most {3} argument(s)",
     "{1} na posição {2} aceita no máximo {3} argumento(s)"},
    {MessageId::UnknownSheet, "unknown sheet '{1}' at position {2}", "planilha desconhecida '{1}' na posição {2}"},
    {MessageId::InvalidReference, "invalid cell reference '{1}' at position {2}",
     "referência de célula inválida '{1}' na posição {2}"},
    {MessageId::TooDeeplyNested, "the formula is nested too deeply at position {1}",
     "a fórmula tem aninhamento profundo demais na posição {1}"},
    {MessageId::ReadEmpty, "the cell of the name '{1}' is empty", "a célula do nome '{1}' está vazia"},
    {MessageId::ReadError, "the name '{1}' holds the error value {2}", "o nome '{1}' contém o valor de erro {2}"},
    {MessageId::ReadCircular, "the formula of the name '{1}' refers to itself (circular reference)",
     "a fórmula do nome '{1}' refere-se a si mesma (referência circular)"},
    {MessageId::ReadLogical, "the name '{1}' holds the logical value {2}, not a number",
     "o nome '{1}' contém o valor lógico {2}, não um número"},
};

}  // namespace

std::string message(Language language, MessageId id, std::initializer_list<std::string_view> arguments) {
  // An id with no row leaves the pattern empty, so the result is an empty string.
  std::string_view pattern;
  for (const MessageText& text : kMessages) {
    // English is used only for Language::English; any other language gets the Portuguese text. The
    // whole table is scanned, so a repeated id would take its last row.
    if (text.id == id) pattern = language == Language::English ? text.english : text.portuguese;
  }
  // Copied into a vector so that the arguments can be indexed by number.
  const std::vector<std::string_view> values(arguments);
  std::string result;
  for (std::size_t position = 0; position < pattern.size(); ++position) {
    // Only one character between the braces makes a placeholder. Example: UnexpectedCharacter with
    // "x" and "3" gives "unexpected character 'x' at position 3".
    if (pattern[position] == '{' && position + 2 < pattern.size() && pattern[position + 2] == '}') {
      const std::size_t index = static_cast<std::size_t>(pattern[position + 1] - '1');
      // A placeholder without a matching argument is dropped from the result, braces included.
      if (index < values.size()) result.append(values[index]);
      position += 2;
      continue;
    }
    // All other bytes, including the UTF-8 bytes of the Portuguese texts, are copied unchanged.
    result.push_back(pattern[position]);
  }
  return result;
}

}  // namespace formula
