// The Qt user-interface services show real dialogs: the right icon, buttons,
// title and text; the save-file dialog with its title, filter and default
// extension; the busy cursor nested and restored.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "forms/qt_user_interface.h"

namespace forms {
namespace {

// Runs `answer` on the first modal dialog of type Dialog that comes up.
template <typename Dialog>
void whenShown(const std::function<void(Dialog&)>& answer) {
  // The service call under test blocks inside the dialog's exec(), so a timer polls every 10 ms
  // from within that modal event loop. It ignores other widgets until a modal of the wanted type
  // shows up, then stops, schedules its own deletion and answers once. The timer has no parent, so
  // it must find a dialog in order to be deleted. `answer` is captured by copy because whenShown
  // returns before the dialog appears. Call it before the blocking call.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    timer->stop();
    timer->deleteLater();
    answer(*dialog);
  });
  timer->start();
}

TEST(QtUserInterface, MessagesAndQuestionsShowIconButtonsAndTitle) {
  struct Case {
    session::MessageIcon icon;
    QMessageBox::Icon expected;
  };
  // Error maps to QMessageBox::Critical and Confirmation to QMessageBox::Question; the other two
  // keep their names.
  const Case cases[] = {
      {session::MessageIcon::Information, QMessageBox::Information},
      {session::MessageIcon::Warning, QMessageBox::Warning},
      {session::MessageIcon::Error, QMessageBox::Critical},
      {session::MessageIcon::Confirmation, QMessageBox::Question},
  };
  // The title passed to the services becomes the window title of every box they show.
  QtUserInterface services(QStringLiteral("Precificação Produtos"));
  for (const Case& test : cases) {
    // The handler captures `test` by reference. The blocking call below returns only after the
    // click, so the reference is still valid whenever the handler runs.
    whenShown<QMessageBox>([&](QMessageBox& box) {
      EXPECT_EQ(box.icon(), test.expected);
      EXPECT_EQ(box.windowTitle(), QStringLiteral("Precificação Produtos"));
      EXPECT_EQ(box.text(), QStringLiteral("Preço não informado!"));
      EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
      box.button(QMessageBox::Ok)->click();
    });
    services.showMessage("Preço não informado!", test.icon);

    // The same icon is also tested in a Yes/No question, answered both ways, and the return value
    // must match the button clicked.
    for (const bool yes : {true, false}) {
      whenShown<QMessageBox>([&](QMessageBox& box) {
        EXPECT_EQ(box.icon(), test.expected);
        EXPECT_EQ(box.standardButtons(), QMessageBox::Yes | QMessageBox::No);
        box.button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
      });
      EXPECT_EQ(services.askYesNo("Confirma?", test.icon), yes);
    }
  }
}

// With several file types, a plain name takes the extension of the type
// chosen in the dialog; a name with its own extension keeps it.
TEST(QtUserInterface, SaveFileDialogAppendsTheExtensionOfTheChosenType) {
  QtUserInterface services;
  const session::SaveFileRequest request{
      "Exportar dados do grid", "Excel", "*.xls", "xls", {{"Pasta de trabalho do Excel", "*.xlsx", "xlsx"}}};
  const QString folder = QDir::tempPath();
  const QString xlsx = QStringLiteral("Pasta de trabalho do Excel (*.xlsx)");
  struct Case {
    QString type;  // empty: the default
    QString typed;
    QString expected;
  };
  // Cases: the default type turns "planilha" into "planilha.xls", the xlsx type appends ".xlsx",
  // and a name already ending in ".xls" keeps that ending under the xlsx type.
  const Case cases[] = {{{}, QStringLiteral("planilha"), QStringLiteral("planilha.xls")},
                        {xlsx, QStringLiteral("planilha"), QStringLiteral("planilha.xlsx")},
                        {xlsx, QStringLiteral("planilha.xls"), QStringLiteral("planilha.xls")}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.typed.toStdString());
    whenShown<QFileDialog>([&](QFileDialog& dialog) {
      EXPECT_EQ(dialog.nameFilters(), (QStringList{QStringLiteral("Excel (*.xls)"), xlsx}));
      if (!test.type.isEmpty()) dialog.selectNameFilter(test.type);
      dialog.setDirectory(folder);
      dialog.selectFile(test.typed);
      // The cast calls the public QDialog::accept. Because accept is virtual, the file dialog's
      // own handling of the chosen file still runs.
      static_cast<QDialog&>(dialog).accept();
    });
    const std::optional<std::string> chosen = services.chooseSaveFile(request);
    ASSERT_TRUE(chosen.has_value());
    // The result is the full path inside the folder chosen in the dialog, not just the typed name.
    EXPECT_EQ(QString::fromStdString(*chosen), QDir(folder).filePath(test.expected));
  }
}

TEST(QtUserInterface, SaveFileDialogStartsInTheDocumentsAndAppendsTheDefaultExtension) {
  QtUserInterface services;
  const session::SaveFileRequest request{"Exportar dados do grid", "Excel", "*.xls", "xls"};
  QTemporaryDir home;
  ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Documents")));
  const QByteArray previousHome = qgetenv("HOME");
  // HOME is pointed at a temporary folder that holds a Documents folder, and the dialog is
  // expected to open there.
  qputenv("HOME", home.path().toLocal8Bit());
  const QString documents = QDir(home.path()).filePath(QStringLiteral("Documents"));
  const QString folder = QDir::tempPath();
  whenShown<QFileDialog>([&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Exportar dados do grid"));
    EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("Excel (*.xls)")});
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    // Canonical paths resolve symbolic links, so two different spellings of the same temporary
    // folder compare equal.
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(documents).canonicalPath());
    dialog.setDirectory(folder);
    dialog.selectFile(QStringLiteral("planilha"));
    static_cast<QDialog&>(dialog).accept();
  });
  const std::optional<std::string> chosen = services.chooseSaveFile(request);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(QString::fromStdString(*chosen), QDir(folder).filePath(QStringLiteral("planilha.xls")));

  // Cancelling the dialog makes chooseSaveFile return an empty optional instead of a path.
  whenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_FALSE(services.chooseSaveFile(request).has_value());
  qputenv("HOME", previousHome);
}

TEST(QtUserInterface, StandardButtonsSpeakPortuguese) {
  // The test needs Qt's Portuguese translations to load; the message names the package that
  // supplies them.
  ASSERT_TRUE(installQtPortugueseTranslations()) << "qt6-translations-l10n is not installed";
  QtUserInterface services;
  QStringList buttons;
  whenShown<QMessageBox>([&](QMessageBox& box) {
    buttons << box.button(QMessageBox::Yes)->text() << box.button(QMessageBox::No)->text();
    box.button(QMessageBox::No)->click();
  });
  services.askYesNo("Confirma?", session::MessageIcon::Confirmation);
  whenShown<QMessageBox>([&](QMessageBox& box) {
    buttons << box.button(QMessageBox::Ok)->text();
    box.button(QMessageBox::Ok)->click();
  });
  services.showMessage("Pronto.", session::MessageIcon::Information);
  // The '&' in each label marks the keyboard mnemonic letter.
  EXPECT_EQ(buttons, (QStringList{QStringLiteral("&Sim"), QString::fromUtf8("&Não"), QStringLiteral("OK")}));
}

TEST(QtUserInterface, BusyCursorNestsAndIsRestored) {
  QtUserInterface services;
  // Pushes nest: after two pushes and one pop the wait cursor is still up. A third pop, with
  // nothing left to pop, still ends with no override cursor.
  services.pushBusyCursor();
  services.pushBusyCursor();
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  services.popBusyCursor();
  EXPECT_NE(QApplication::overrideCursor(), nullptr);
  services.popBusyCursor();
  services.popBusyCursor();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Long work puts up the busy cursor; a box it shows (an error of one
// dependent table) waits for OK under the arrow, and the busy cursor returns.
TEST(QtUserInterface, DialogsShowTheArrowOverABusyCursor) {
  QtUserInterface services;
  const session::SaveFileRequest request{"Exportar dados do grid", "Excel", "*.xls", "xls"};
  // Each entry sets up its answer and then calls a blocking service. The answer runs while the
  // dialog is open and checks that the arrow is showing.
  const std::function<void()> dialogs[] = {
      [&] {
        whenShown<QMessageBox>([](QMessageBox& box) {
          EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
          QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
        });
        services.showMessage("Falha no preço do produto", session::MessageIcon::Error);
      },
      [&] {
        whenShown<QMessageBox>([](QMessageBox& box) {
          EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
          QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton);
        });
        services.askYesNo("Confirma?", session::MessageIcon::Confirmation);
      },
      [&] {
        whenShown<QFileDialog>([](QFileDialog& dialog) {
          EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
          dialog.reject();
        });
        services.chooseSaveFile(request);
      },
  };
  // A single push covers all three dialogs. After each dialog closes, the wait cursor must be back
  // on top.
  services.pushBusyCursor();
  for (const auto& dialog : dialogs) {
    dialog();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  services.popBusyCursor();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Without long work no cursor is put up for the box.
  whenShown<QMessageBox>([](QMessageBox& box) {
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
  });
  services.showMessage("Pronto.", session::MessageIcon::Information);
}

TEST(QtUserInterface, InstallAndRemoveSwapTheProcessWideServices) {
  // The current services are saved first. Installing replaces the process-wide services with a
  // QtUserInterface that carries the given title. After removal, even when removal is called
  // twice, the saved services are back in place.
  session::UserInterface* before = &session::userInterface();
  installQtUserInterface(QStringLiteral("Título"));
  auto* installed = dynamic_cast<QtUserInterface*>(&session::userInterface());
  ASSERT_NE(installed, nullptr);
  EXPECT_EQ(installed->title(), QStringLiteral("Título"));
  removeQtUserInterface();
  removeQtUserInterface();
  EXPECT_EQ(&session::userInterface(), before);
}

}  // namespace
}  // namespace forms
