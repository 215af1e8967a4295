// Server names made safe and short for messages; see server_name_text.h.
#include "base/server_name_text.h"

namespace base {

namespace {

char asciiUpper(char character) {
  return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character;
}

// UTF-8 continuation bytes have the form 10xxxxxx and never start a character, so the count skips
// them.
bool isContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u; }

}  // namespace

bool holdsPasswordEntry(std::string_view text) {
  constexpr std::string_view kKey = "PASSWORD";
  // Tries every start, so a partial match such as "PASSWOR" does not hide a later "PASSWORD".
  for (std::size_t start = 0; start + kKey.size() <= text.size(); ++start) {
    std::size_t matched = 0;
    while (matched < kKey.size() && asciiUpper(text[start + matched]) == kKey[matched]) ++matched;
    if (matched < kKey.size()) continue;
    std::size_t after = start + kKey.size();
    while (after < text.size() && static_cast<unsigned char>(text[after]) <= ' ') ++after;
    if (after < text.size() && text[after] == '=') return true;
  }
  return false;
}

std::string serverNameForMessage(std::string_view serverName) {
  if (holdsPasswordEntry(serverName)) {
    return "nome do servidor omitido por conter PASSWORD=; as linhas do texto de conexão devem terminar em CR ou LF";
  }
  std::size_t characters = 0;
  std::size_t cut = serverName.size();
  for (std::size_t position = 0; position < serverName.size(); ++position) {
    if (isContinuationByte(serverName[position])) continue;
    // Records the byte where the 201st character begins, so the substring keeps 200 whole
    // characters and never splits a UTF-8 sequence; counting goes on for the length shown.
    if (characters == kServerNameShownCharacters) cut = position;
    ++characters;
  }
  if (characters <= kServerNameShownCharacters) return std::string(serverName);
  return std::string(serverName.substr(0, cut)) + "... (" + std::to_string(characters) + " caracteres)";
}

}  // namespace base
