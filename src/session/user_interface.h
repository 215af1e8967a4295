// The seam through which every message box, question, file dialog and
// busy cursor of the module goes. The Qt implementation (forms) shows real
// dialogs; ScriptedUserInterface answers them in tests and records what was
// shown. Plain C++: rules that talk to the user stay testable without widgets.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace session {

enum class MessageIcon { Information, Warning, Error, Confirmation };

// A file type a dialog offers: "Pasta de trabalho do Excel" "*.xlsx" "xlsx".
struct FileFilter {
  std::string caption;
  std::string pattern;
  std::string extension;  // appended to a name typed without one while this type is chosen
};

struct SaveFileRequest {
  std::string title;             // "Exportar dados do grid"
  std::string filterCaption;     // "Excel"
  std::string filterPattern;     // "*.xls"
  std::string defaultExtension;  // "xls": appended to a name typed without one
  // Types offered after the first (which stays the default).
  std::vector<FileFilter> otherFilters = {};
  // The dialog starts in the user's documents folder.
};

struct OpenFileRequest {
  std::string title;
  std::vector<FileFilter> filters;  // the first is chosen when the dialog opens
  // The dialog starts in the user's documents folder.
};

class UserInterface {
 public:
  virtual ~UserInterface() = default;

  // A modal message with an OK button. title: the box's caption; the
  // module's own title when empty.
  virtual void showMessage(const std::string& text, MessageIcon icon, const std::string& title) = 0;
  void showMessage(const std::string& text, MessageIcon icon) { showMessage(text, icon, {}); }
  // A modal question with Yes and No; true only for Yes.
  virtual bool askYesNo(const std::string& text, MessageIcon icon, const std::string& title) = 0;
  bool askYesNo(const std::string& text, MessageIcon icon) { return askYesNo(text, icon, {}); }
  // The save-file dialog: the chosen full path, or nothing when cancelled.
  virtual std::optional<std::string> chooseSaveFile(const SaveFileRequest& request) = 0;
  // The open-file dialog for an existing file: its full path, or nothing when
  // cancelled. Front ends without dialogs keep this default, which cancels.
  virtual std::optional<std::string> chooseOpenFile(const OpenFileRequest& request);
  // Hourglass cursor on (nested calls count) and off.
  virtual void pushBusyCursor() = 0;
  virtual void popBusyCursor() = 0;
};

// The process-wide services; never null (a scripted instance that answers No
// and cancels is installed until someone sets another).
UserInterface& userInterface();
// Installs services; nullptr restores the default. The caller keeps ownership.
void setUserInterface(UserInterface* services);

// Busy cursor for a scope, restored also when an error leaves it.
class BusyCursor {
 public:
  BusyCursor() : BusyCursor(userInterface()) {}
  explicit BusyCursor(UserInterface& services) : m_services(services) { m_services.pushBusyCursor(); }
  ~BusyCursor() { m_services.popBusyCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  UserInterface& m_services;
};

}  // namespace session
