// The dialog of "Arredondar": which ending or step the selected rows'
// "Ajustado" is rounded to ("Final ,90", "Final ,99", "Final (centavos)" with
// the cents typed, "Passo de 0,05" ... "Passo de 1,00") and in which
// direction ("para cima", "mais próximo", "para baixo"). It opens on the
// rule it is given (the user's last one) and hands back the rule chosen;
// the rounding itself is the screen's (worksheet_rounding.h).
//
//   auto* dialog = new pricing::PriceEndingDialog(lastRule, this);
//   connect(dialog, &QDialog::accepted, this, [=] { round(dialog->rule()); });
//   dialog->open();
#pragma once

#include <QDialog>

#include "pricing/price_ending.h"

class QComboBox;
class QPushButton;
class QSpinBox;

namespace pricing {

class PriceEndingDialog : public QDialog {
  Q_OBJECT

 public:
  explicit PriceEndingDialog(const PriceEndingRule& initial, QWidget* parent = nullptr);

  PriceEndingRule rule() const;

  QComboBox* cbRegra() const { return m_kind; }
  QSpinBox* edtCentavos() const { return m_cents; }
  QComboBox* cbDirecao() const { return m_direction; }
  QPushButton* btnArredondar() const { return m_accept; }

 private:
  void setRule(const PriceEndingRule& rule);
  void kindChanged();

  QComboBox* m_kind;
  QSpinBox* m_cents;
  QComboBox* m_direction;
  QPushButton* m_accept;
};

}  // namespace pricing
