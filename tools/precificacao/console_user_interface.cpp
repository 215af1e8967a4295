// Messages of the rules as lines on standard error.
#include "console_user_interface.h"

#include <ostream>

namespace precificacao {

namespace {

// A message box may span lines ("\r" or "\n"); one line per message reads
// better in a job's log.
std::string oneLine(const std::string& text) {
  std::string line;
  for (const char character : text) {
    if (character == '\r' || character == '\n') {
      if (!line.empty() && line.back() != ' ') line += ' ';
    } else {
      line += character;
    }
  }
  return line;
}

}  // namespace

void ConsoleUserInterface::showMessage(const std::string& text, session::MessageIcon icon, const std::string&) {
  const char* kind = "aviso";
  if (icon == session::MessageIcon::Error) kind = "erro";
  if (icon == session::MessageIcon::Information) kind = "informação";
  if (icon == session::MessageIcon::Warning || icon == session::MessageIcon::Error) m_failed = true;
  m_err << "precificacao: " << kind << ": " << oneLine(text) << '\n';
}

bool ConsoleUserInterface::askYesNo(const std::string& text, session::MessageIcon, const std::string&) {
  m_err << "precificacao: " << oneLine(text) << " Sim\n";
  return true;
}

std::optional<std::string> ConsoleUserInterface::chooseSaveFile(const session::SaveFileRequest&) {
  return std::nullopt;
}

}  // namespace precificacao
