// Reading a password with the echo off; see terminal_password.h.
#include "session/terminal_password.h"

#include <termios.h>
#include <unistd.h>

#include <iostream>

namespace session {

std::optional<std::string> readPasswordFromTerminal(std::ostream& prompt, const std::string& question) {
  // Without a terminal nothing is asked and standard input is left unread.
  if (::isatty(STDIN_FILENO) == 0) return std::nullopt;
  prompt << question << std::flush;
  termios saved{};
  ::tcgetattr(STDIN_FILENO, &saved);
  termios silent = saved;
  // Only the echo bit is cleared; line input stays on, so Enter still ends the line.
  silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &silent);
  std::string password;
  std::getline(std::cin, password);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  // The Enter typed was not echoed, so the newline is written here.
  prompt << "\n";
  return password;
}

}  // namespace session
