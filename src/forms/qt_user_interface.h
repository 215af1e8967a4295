// The Qt implementation of the user-interface services: real message boxes,
// questions, the save-file dialog and the busy cursor, all under the module's
// window title. The module installs one instance at load
// (installQtUserInterface) and removes it at exit.
#pragma once

#include <QString>

#include "session/user_interface.h"

class QWidget;

namespace forms {

class QtUserInterface : public session::UserInterface {
 public:
  // title: the caption of message boxes and questions; the application's
  // display name when empty.
  explicit QtUserInterface(QString title = {});

  const QString& title() const { return m_title; }
  void setTitle(const QString& title) { m_title = title; }

  using session::UserInterface::askYesNo;
  using session::UserInterface::showMessage;
  void showMessage(const std::string& text, session::MessageIcon icon, const std::string& title) override;
  bool askYesNo(const std::string& text, session::MessageIcon icon, const std::string& title) override;
  std::optional<std::string> chooseSaveFile(const session::SaveFileRequest& request) override;
  std::optional<std::string> chooseOpenFile(const session::OpenFileRequest& request) override;
  void pushBusyCursor() override;
  void popBusyCursor() override;

 private:
  QString windowTitle(const std::string& title = {}) const;
  static QWidget* dialogOwner();

  QString m_title;
  int m_busyDepth = 0;
};

// Loads Qt's own Brazilian Portuguese texts (standard buttons, the file
// dialog) from the Qt translations folder, once per application, so that the
// screens speak one language whatever the machine's locale. False when the
// translations are not installed (Debian package qt6-translations-l10n): the
// standard texts then stay in English. Run by installQtUserInterface.
bool installQtPortugueseTranslations();

// Creates the module's Qt services and makes them the process-wide ones;
// removeQtUserInterface puts the default back and frees them. Both are
// harmless when repeated.
void installQtUserInterface(const QString& title = {});
void removeQtUserInterface();

}  // namespace forms
