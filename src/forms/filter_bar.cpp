// The search-and-filter bar.
#include "forms/filter_bar.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace forms {

TFilterBar::TFilterBar(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  // No margins, and the stretch after the buttons keeps both packed at the left.
  layout->setContentsMargins(0, 0, 0, 0);
  m_locateButton = new QToolButton(this);
  m_locateButton->setText(QStringLiteral("Localizar"));
  m_clearFilterButton = new QToolButton(this);
  m_clearFilterButton->setText(QStringLiteral("Limpar Filtro"));
  layout->addWidget(m_locateButton);
  layout->addWidget(m_clearFilterButton);
  layout->addStretch(1);
  // Clicks are forwarded as the bar's own signals; the popup items linked by AssociaMenuFiltro end
  // in the same signals, so one handler serves both.
  connect(m_locateButton, &QToolButton::clicked, this, &TFilterBar::locateRequested);
  connect(m_clearFilterButton, &QToolButton::clicked, this, &TFilterBar::clearFilterRequested);
}

}  // namespace forms
