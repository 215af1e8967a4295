// Stored names and letter case: see stored_names.h.
#include "oracompat/stored_names.h"

#include "oracompat/connection.h"

namespace oracompat {

// Only ASCII a to z shift. Every other byte, including each byte of a multi-byte character, comes
// back unchanged.
char upperLetter(char character) {
  return (character >= 'a' && character <= 'z') ? static_cast<char>(character - 'a' + 'A') : character;
}

std::string upperCase(std::string_view text) {
  std::string result(text);
  for (char& character : result) character = upperLetter(character);
  return result;
}

std::string lowerCase(std::string_view text) {
  std::string result(text);
  for (char& character : result) {
    if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
  }
  return result;
}

// An empty schema gives the bare lowered name. Otherwise schema and name are joined by two
// underscores.
std::string mappedName(std::string_view schema, std::string_view name) {
  if (schema.empty()) return lowerCase(name);
  return lowerCase(schema) + "__" + lowerCase(name);
}

// Every dot becomes "__" and spaces are dropped, so "A . B" gives "a__b".
std::string storedRoutineName(std::string_view qualifiedName) {
  std::string result;
  for (char character : lowerCase(qualifiedName)) {
    if (character == '.') {
      result += "__";
    } else if (character != ' ') {
      result += character;
    }
  }
  return result;
}

// Keeps the dots and drops spaces, so names that differ only in case or spacing share one key.
std::string routineKey(std::string_view qualifiedName) {
  std::string result;
  for (char character : qualifiedName) {
    if (character != ' ') result += upperLetter(character);
  }
  return result;
}

// Spaces go before the split, and only the first dot separates schema from name. Later dots stay
// as dots: "A.B.C" gives "a__b.c".
std::string storedSequenceName(std::string_view qualifiedName) {
  std::string name;
  for (char character : qualifiedName) {
    if (character != ' ') name += character;
  }
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) return lowerCase(name);
  return mappedName(std::string_view(name).substr(0, dot), std::string_view(name).substr(dot + 1));
}

}  // namespace oracompat
