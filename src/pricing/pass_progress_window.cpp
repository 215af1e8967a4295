// The pass's progress window.
#include "pricing/pass_progress_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <exception>

#include "dataaccess/format_settings.h"
#include "pricing/dependent_table_pass.h"

namespace pricing {

// The window starts hidden; step() shows it at its first repaint. Until then begin() and end()
// only reset the state that later steps read.
PassProgressWindow::PassProgressWindow(PriceTableNames names, MillisecondClock clock, QWidget* parent)
    : QDialog(parent), m_names(std::move(names)), m_clock(std::move(clock)) {
  setObjectName("dlgProgressoTabelasFilhas");
  setWindowTitle(QString::fromUtf8("Atualizando as tabelas filhas"));
  // No close button: the pass cannot be stopped midway.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // Window modality blocks input to the parent window while the dialog is up, but not to other
  // top-level windows.
  setWindowModality(Qt::WindowModal);
  auto* layout = new QVBoxLayout(this);
  m_table = new QLabel(this);
  m_table->setObjectName("lblTabela");
  // Plain text, so a table description is shown as typed, even if it looks like markup.
  m_table->setTextFormat(Qt::PlainText);
  QFont bold = m_table->font();
  bold.setBold(true);
  m_table->setFont(bold);
  m_products = new QProgressBar(this);
  m_products->setObjectName("barProdutos");
  m_products->setTextVisible(true);
  m_following = new QLabel(this);
  m_following->setObjectName("lblSeguintes");
  m_following->setTextFormat(Qt::PlainText);
  layout->addWidget(m_table);
  layout->addWidget(m_products);
  layout->addWidget(m_following);
  setMinimumWidth(460);
}

// begin() runs before the callback is installed, so the first step of the pass finds the pacing
// and name cache cleared. The lambda captures this Watch, which is why copying is deleted and the
// destructor uninstalls it.
PassProgressWindow::Watch::Watch(PassProgressWindow& window, DependentTablePass& pass)
    : m_window(window), m_pass(pass) {
  m_window.begin();
  m_pass.setPassProgress([this](const DependentTablePassStep& step) { m_window.step(step); });
}

PassProgressWindow::Watch::~Watch() {
  // The callback is removed before end(), so no step can reach the window after it has been
  // hidden.
  m_pass.setPassProgress({});
  m_window.end();
}

void PassProgressWindow::begin() {
  m_watching = true;
  // Pacing is dropped so the next pass's one-second delay counts from its own first step. Names
  // are re-read for each watch.
  m_pacing.reset();
  m_knownNames.clear();
  m_repaints = 0;
}

void PassProgressWindow::end() {
  m_watching = false;
  m_pacing.reset();
  hide();
}

// Names are cached per key for the watch. The returned reference points into a std::map, whose
// entries stay in place when later keys are inserted. A failed or empty lookup is cached too, as
// the formatted key, so it is not queried again.
const PriceTableName& PassProgressWindow::nameOf(double key) {
  auto found = m_knownNames.find(key);
  if (found != m_knownNames.end()) return found->second;
  PriceTableName name;
  try {
    name = m_names(key);
  } catch (const std::exception&) {
    // The window must not stop the pass: a table it cannot name shows its key.
  }
  if (name.numero.empty()) name.numero = dataaccess::formatFloat(key);
  return m_knownNames.emplace(key, std::move(name)).first->second;
}

void PassProgressWindow::step(const DependentTablePassStep& step) {
  if (!m_watching) return;
  // Gone with the pass, before the caller's closing message.
  if (step.finished) {
    m_pacing.reset();
    hide();
    return;
  }
  // The pacing is created lazily at the first unfinished step, so time before the pass does not
  // count toward the delay.
  if (!m_pacing) m_pacing.emplace(m_clock);
  // Most steps end here, costing only a clock read.
  if (!m_pacing->due()) return;
  const PassProgressTexts texts =
      passProgressTexts(step, [this](double key) { return nameOf(key); });
  m_table->setText(QString::fromStdString(texts.table));
  // Before the list is read, a maximum of 0 shows Qt's busy bar. Afterwards the maximum is at
  // least 1, so a total of 0 still shows a bar at 0 rather than the busy one.
  m_products->setMaximum(step.listRead ? std::max(step.total, 1) : 0);
  m_products->setValue(step.listRead ? step.done : 0);
  m_products->setFormat(QString::fromStdString(texts.products));
  m_following->setText(QString::fromStdString(texts.following));
  if (!isVisible()) show();
  ++m_repaints;
  // The pass holds the user-interface thread: paint now, and let no input in.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void PassProgressWindow::closeEvent(QCloseEvent* event) {
  // While watching, a close request is swallowed. After end() the dialog closes normally.
  if (m_watching) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void PassProgressWindow::keyPressEvent(QKeyEvent* event) {
  // Escape would reject the dialog while the pass goes on.
  if (event->key() == Qt::Key_Escape) {
    event->ignore();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace pricing
