// TFilterBar: a search-and-filter bar with a locate button and a clear-filter
// button. A base entry screen that owns one lends its two actions to the
// popup items "Localizar" and "Limpar Filtro" (TCF_EntryGridXE::AssociaMenuFiltro).
#pragma once

#include <QWidget>

class QToolButton;

namespace forms {

class TFilterBar : public QWidget {
  Q_OBJECT

 public:
  explicit TFilterBar(QWidget* parent = nullptr);

  QToolButton* locateButton() const { return m_locateButton; }
  QToolButton* clearFilterButton() const { return m_clearFilterButton; }

 signals:
  // What the two buttons do; a screen connects its handlers here.
  void locateRequested();
  void clearFilterRequested();

 private:
  QToolButton* m_locateButton;
  QToolButton* m_clearFilterButton;
};

}  // namespace forms
