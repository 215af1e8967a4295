// The user-interface services of a batch run: what the screen would show in a
// box goes to standard error, a question is answered Yes (the command given is
// the user's confirmation), no file dialog opens, and the run remembers
// whether any warning or error was shown so that its exit status tells.
#pragma once

#include <iosfwd>

#include "session/user_interface.h"

namespace precificacao {

class ConsoleUserInterface : public session::UserInterface {
 public:
  explicit ConsoleUserInterface(std::ostream& err) : m_err(err) {}

  using UserInterface::askYesNo;
  using UserInterface::showMessage;
  void showMessage(const std::string& text, session::MessageIcon icon, const std::string& title) override;
  bool askYesNo(const std::string& text, session::MessageIcon icon, const std::string& title) override;
  std::optional<std::string> chooseSaveFile(const session::SaveFileRequest& request) override;
  void pushBusyCursor() override {}
  void popBusyCursor() override {}

  // A warning or an error was shown: the work did not go as asked.
  bool failed() const { return m_failed; }

 private:
  std::ostream& m_err;
  bool m_failed = false;
};

}  // namespace precificacao
