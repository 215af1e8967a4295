// The window that shows the dependent-table pass at work while prices are
// applied or an application is undone: the dependent table being priced
// (number and description), its products done of those listed, and the
// tables still to come. It comes up once the pass has run for a second and
// repaints a few times a second at most (pass_progress.h). It has no cancel
// button and cannot be closed: a pass stopped midway would leave the same
// partial state as an error.
//
//   PassProgressWindow window(names, steadyMilliseconds, screen);
//   {
//     const PassProgressWindow::Watch watch(window, pass);  // the pass reports here
//     pass.AtualizaTabelasFilhas(key);
//   }                                                       // hidden again
#pragma once

#include <QDialog>
#include <map>
#include <optional>

#include "pricing/pass_progress.h"

class QLabel;
class QProgressBar;

namespace pricing {

class DependentTablePass;

class PassProgressWindow : public QDialog {
  Q_OBJECT

 public:
  PassProgressWindow(PriceTableNames names, MillisecondClock clock, QWidget* parent = nullptr);

  // Follows the pass for its lifetime; the window is hidden when it ends.
  class Watch {
   public:
    Watch(PassProgressWindow& window, DependentTablePass& pass);
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

   private:
    PassProgressWindow& m_window;
    DependentTablePass& m_pass;
  };

  void step(const DependentTablePassStep& step);
  void setClock(MillisecondClock clock) { m_clock = std::move(clock); }

  QLabel* lblTabela() const { return m_table; }
  QLabel* lblSeguintes() const { return m_following; }
  QProgressBar* barProdutos() const { return m_products; }
  // Repaints since the last watch began (the first one shows the window).
  int repaints() const { return m_repaints; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void begin();
  void end();
  const PriceTableName& nameOf(double key);

  PriceTableNames m_names;
  MillisecondClock m_clock;
  bool m_watching = false;
  // Starts with the pass's first step, not with the watch: a question
  // answered before the pass does not count as the pass's time.
  std::optional<PassProgressPacing> m_pacing;
  std::map<double, PriceTableName> m_knownNames;
  QLabel* m_table;
  QProgressBar* m_products;
  QLabel* m_following;
  int m_repaints = 0;
};

}  // namespace pricing
