// Message boxes, questions, the save-file dialog and the busy cursor on Qt.
#include "forms/qt_user_interface.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include <memory>

namespace forms {
namespace {

QMessageBox::Icon boxIcon(session::MessageIcon icon) {
  switch (icon) {
    case session::MessageIcon::Information:
      return QMessageBox::Information;
    case session::MessageIcon::Warning:
      return QMessageBox::Warning;
    case session::MessageIcon::Error:
      return QMessageBox::Critical;
    case session::MessageIcon::Confirmation:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

std::unique_ptr<QtUserInterface>& installedServices() {
  static std::unique_ptr<QtUserInterface> services;
  return services;
}

}  // namespace

QtUserInterface::QtUserInterface(QString title) : m_title(std::move(title)) {}

QString QtUserInterface::windowTitle(const std::string& title) const {
  if (!title.empty()) return QString::fromStdString(title);
  return m_title.isEmpty() ? QGuiApplication::applicationDisplayName() : m_title;
}

QWidget* QtUserInterface::dialogOwner() { return QApplication::activeWindow(); }

void QtUserInterface::showMessage(const std::string& text, session::MessageIcon icon, const std::string& title) {
  QMessageBox box(boxIcon(icon), windowTitle(title), QString::fromStdString(text), QMessageBox::Ok, dialogOwner());
  box.exec();
}

bool QtUserInterface::askYesNo(const std::string& text, session::MessageIcon icon, const std::string& title) {
  QMessageBox box(boxIcon(icon), windowTitle(title), QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No,
                  dialogOwner());
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

std::optional<std::string> QtUserInterface::chooseSaveFile(const session::SaveFileRequest& request) {
  QFileDialog dialog(dialogOwner(), QString::fromStdString(request.title));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The export routine asks its own overwrite question with its own text.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setNameFilter(QString::fromStdString(request.filterCaption + " (" + request.filterPattern + ")"));
  dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst().toStdString();
}

void QtUserInterface::pushBusyCursor() {
  ++m_busyDepth;
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtUserInterface::popBusyCursor() {
  if (m_busyDepth == 0) return;
  --m_busyDepth;
  QApplication::restoreOverrideCursor();
}

void installQtUserInterface(const QString& title) {
  auto& services = installedServices();
  if (!services) services = std::make_unique<QtUserInterface>(title);
  session::setUserInterface(services.get());
}

void removeQtUserInterface() {
  auto& services = installedServices();
  if (!services) return;
  if (&session::userInterface() == services.get()) session::setUserInterface(nullptr);
  services.reset();
}

}  // namespace forms
