// How a server name (an Oracle connect identifier, or the development
// database's file) appears inside an error message. The name comes from the
// host's connection text: when the host separates its lines with something
// other than CR or LF, the whole text, password included, becomes the server
// name, and an unbounded name would make an unbounded message.
#pragma once

#include <string>
#include <string_view>

namespace base {

// Server names longer than this many characters are cut in messages.
inline constexpr std::size_t kServerNameShownCharacters = 200;

// The name as a message may show it: a name holding a password entry
// ("PASSWORD=" in any letter case, blanks allowed before the "=") is replaced
// by a notice that says so and how the connection text must be written; a
// name over kServerNameShownCharacters characters (UTF-8) is cut there and
// ends in "..." with its full length.
std::string serverNameForMessage(std::string_view serverName);

// True when text holds "PASSWORD" (any letter case) followed, after optional
// blanks, by "=".
bool holdsPasswordEntry(std::string_view text);

}  // namespace base
