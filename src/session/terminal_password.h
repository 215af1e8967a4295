// A password typed on the terminal, never on a command line: the tools ask
// for it when neither the environment nor the installation settings give it.
#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace session {

// Writes the prompt to `prompt`, reads one line from standard input with the
// echo off, and puts the echo back. Nothing when standard input is not a
// terminal (a script must give the password another way).
std::optional<std::string> readPasswordFromTerminal(std::ostream& prompt, const std::string& question);

}  // namespace session
