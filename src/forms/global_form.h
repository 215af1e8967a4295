// TCF_Global_FormXE: the root of the suite's screens.
//
// A dialog-style window ("<Inserir um Título>", centred, 8-point font) with
// the white toolbar strip at the top (Panel_ToolBar, Panel_TopToolBar,
// ToolBar1 holding Template_Separator1 and Panel_Separator_1, Bevel_Panel)
// and a client area below it for the derived screen's controls.
//
// Key preview: every key press on the screen reaches FormKeyPress before the
// focused control. Enter acts as Tab (swallowed, focus to the next control in
// tab order) on every control but the framework's own DataGrid, where it
// moves to the next column and still reaches the grid, and grids marked by
// markEnterKeyGrid (enter_key_grid.h), which get the key unchanged and move
// between their cells themselves. Esc does not close the screen.
//
// SetFlagField and SetFlagKey set how fields of a data set take part in
// generated update statements (field_flags.h).
#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "dataaccess/field.h"
#include "forms/toolbar_strip.h"

namespace dataaccess {
class DataSet;
}

namespace forms {

class TCF_Global_FormXE : public QDialog {
  Q_OBJECT

 public:
  explicit TCF_Global_FormXE(QWidget* parent = nullptr);
  ~TCF_Global_FormXE() override;

  // Screen-level key handling; key is the typed character (13 for Enter) and
  // is set to 0 to swallow it.
  virtual void FormKeyPress(QChar& key);

  // For each named field, in order: update flags := flags, not required.
  // Throws the data-access layer's field-not-found error for a missing name;
  // fields named before it are already changed.
  void SetFlagField(dataaccess::DataSet& dataSet, const std::vector<std::string>& fields,
                    dataaccess::UpdateFlags flags);
  // Fields named in keys (exact, case-sensitive) get exactly update, where and
  // key; every other field loses the where flag.
  void SetFlagKey(dataaccess::DataSet& dataSet, const std::vector<std::string>& keys);

  QWidget* clientArea() const { return m_clientArea; }

  QFrame* Panel_ToolBar;
  QFrame* Panel_TopToolBar;
  QWidget* ToolBar1;
  QWidget* Template_Separator1;
  QFrame* Panel_Separator_1;
  QFrame* Bevel_Panel;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

  const ToolBarStrip& toolBarStrip() const { return m_strip; }

 private:
  ToolBarStrip m_strip;
  QWidget* m_clientArea;
};

}  // namespace forms
