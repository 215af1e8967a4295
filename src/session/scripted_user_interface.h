// A UserInterface for tests and command-line front ends: answers come from
// queues set up in advance and everything shown is recorded in order.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "session/user_interface.h"

namespace session {

class ScriptedUserInterface : public UserInterface {
 public:
  struct Shown {
    enum class Kind { Message, Question, SaveFile, OpenFile };
    Kind kind;
    std::string text;  // message or question text, dialog title for SaveFile and OpenFile
    MessageIcon icon = MessageIcon::Information;
    std::string title;  // empty: the module's own title
  };

  // Answers used in order; when a queue is empty the question gets No and the
  // file dialogs are cancelled.
  std::deque<bool> yesNoAnswers;
  std::deque<std::optional<std::string>> saveFileAnswers;
  std::deque<std::optional<std::string>> openFileAnswers;

  std::vector<Shown> shown;
  // Called with each message as it is shown (a test looks at the screen then).
  std::function<void(const std::string& text)> onMessage;
  std::vector<SaveFileRequest> saveFileRequests;
  std::vector<OpenFileRequest> openFileRequests;
  int busyDepth = 0;
  int busyPushes = 0;

  using UserInterface::askYesNo;
  using UserInterface::showMessage;
  void showMessage(const std::string& text, MessageIcon icon, const std::string& title) override;
  bool askYesNo(const std::string& text, MessageIcon icon, const std::string& title) override;
  std::optional<std::string> chooseSaveFile(const SaveFileRequest& request) override;
  std::optional<std::string> chooseOpenFile(const OpenFileRequest& request) override;
  void pushBusyCursor() override;
  void popBusyCursor() override;

  // Texts of the messages and questions shown, in order.
  std::vector<std::string> texts() const;
};

// Installs a scripted instance for a scope and restores the previous services.
class ScopedScriptedUserInterface : public ScriptedUserInterface {
 public:
  ScopedScriptedUserInterface();
  ~ScopedScriptedUserInterface() override;

 private:
  UserInterface* m_previous;
};

}  // namespace session
