// Message boxes, questions, the file dialogs and the busy cursor on Qt.
#include "forms/qt_user_interface.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTranslator>

#include <algorithm>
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

// Where the user keeps documents; the home folder on machines without one.
// Never the program's working folder.
QString documentsFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

// While a dialog waits for the user, the arrow replaces a busy cursor that
// long work has put up (an error box of the dependent-table pass), and the
// busy cursor returns when the dialog closes.
class ArrowWhileModal {
 public:
  ArrowWhileModal() : m_overridden(QApplication::overrideCursor() != nullptr) {
    if (m_overridden) QApplication::setOverrideCursor(Qt::ArrowCursor);
  }
  ~ArrowWhileModal() {
    if (m_overridden) QApplication::restoreOverrideCursor();
  }
  ArrowWhileModal(const ArrowWhileModal&) = delete;
  ArrowWhileModal& operator=(const ArrowWhileModal&) = delete;

 private:
  bool m_overridden;
};

QString filterText(const std::string& caption, const std::string& pattern) {
  return QString::fromStdString(caption + " (" + pattern + ")");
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
  const ArrowWhileModal arrow;
  box.exec();
}

bool QtUserInterface::askYesNo(const std::string& text, session::MessageIcon icon, const std::string& title) {
  QMessageBox box(boxIcon(icon), windowTitle(title), QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No,
                  dialogOwner());
  box.setDefaultButton(QMessageBox::Yes);
  const ArrowWhileModal arrow;
  return box.exec() == QMessageBox::Yes;
}

std::optional<std::string> QtUserInterface::chooseSaveFile(const session::SaveFileRequest& request) {
  QFileDialog dialog(dialogOwner(), QString::fromStdString(request.title));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The export routine asks its own overwrite question with its own text.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  QStringList filters{filterText(request.filterCaption, request.filterPattern)};
  QStringList extensions{QString::fromStdString(request.defaultExtension)};
  for (const session::FileFilter& other : request.otherFilters) {
    filters << filterText(other.caption, other.pattern);
    extensions << QString::fromStdString(other.extension);
  }
  dialog.setNameFilters(filters);
  // With one type the dialog appends its extension itself; with several, a
  // plain name takes the extension of the type chosen when it was accepted.
  if (filters.size() == 1) dialog.setDefaultSuffix(extensions.constFirst());
  dialog.setDirectory(documentsFolder());
  const ArrowWhileModal arrow;
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  QString chosen = dialog.selectedFiles().constFirst();
  if (filters.size() > 1 && QFileInfo(chosen).suffix().isEmpty()) {
    const qsizetype type = std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter()));
    chosen += QLatin1Char('.') + extensions.at(type);
  }
  return chosen.toStdString();
}

std::optional<std::string> QtUserInterface::chooseOpenFile(const session::OpenFileRequest& request) {
  QFileDialog dialog(dialogOwner(), QString::fromStdString(request.title));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  QStringList filters;
  for (const session::FileFilter& filter : request.filters) filters << filterText(filter.caption, filter.pattern);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  dialog.setDirectory(documentsFolder());
  const ArrowWhileModal arrow;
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

bool installQtPortugueseTranslations() {
  static QTranslator* translator = nullptr;
  if (translator != nullptr) return true;
  auto loaded = std::make_unique<QTranslator>();
  if (!loaded->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return false;
  }
  // Owned by the application, so it goes with it (the module may start and
  // finish the application more than once).
  translator = loaded.release();
  translator->setParent(QCoreApplication::instance());
  QObject::connect(translator, &QObject::destroyed, [] { translator = nullptr; });
  QCoreApplication::installTranslator(translator);
  return true;
}

void installQtUserInterface(const QString& title) {
  installQtPortugueseTranslations();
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
