// The rounding rule's dialog.
#include "pricing/price_ending_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "dataaccess/format_settings.h"

namespace pricing {

namespace {

// The entries of cbRegra after the two endings and the typed cents.
constexpr std::array<double, 4> kSteps{0.05, 0.10, 0.50, 1.00};
// Indices into cbRegra: 0 is ",90", 1 is ",99", 2 is typed cents, and kFirstStep + i is kSteps[i].
constexpr int kTypedEnding = 2;
constexpr int kFirstStep = 3;

// Same order as the entries of cbDirecao, so an index converts directly either way.
constexpr std::array<RoundingDirection, 3> kDirections{RoundingDirection::Up, RoundingDirection::Nearest,
                                                       RoundingDirection::Down};

QString decimal(double value) { return QString::fromStdString(dataaccess::formatFixed(value, 2, true)); }

}  // namespace

PriceEndingDialog::PriceEndingDialog(const PriceEndingRule& initial, QWidget* parent) : QDialog(parent) {
  setObjectName("dlgArredondar");
  setWindowTitle(QString::fromUtf8("Arredondar"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;

  m_kind = new QComboBox(this);
  m_kind->setObjectName("cbRegra");
  // The separator comes from the user's format settings, so the labels and spin prefix match how
  // prices are shown.
  const QString separator = QString(QChar::fromLatin1(dataaccess::formatSettings().decimalSeparator));
  m_kind->addItem(QString::fromUtf8("Final ") + separator + QString::fromUtf8("90"));
  m_kind->addItem(QString::fromUtf8("Final ") + separator + QString::fromUtf8("99"));
  m_kind->addItem(QString::fromUtf8("Final (centavos)"));
  for (const double step : kSteps) m_kind->addItem(QString::fromUtf8("Passo de %1").arg(decimal(step)));
  form->addRow(QString::fromUtf8("&Regra"), m_kind);

  m_cents = new QSpinBox(this);
  m_cents->setObjectName("edtCentavos");
  // 0 to 99 is exactly the cents range checkPriceEndingRule accepts for an ending.
  m_cents->setRange(0, 99);
  m_cents->setPrefix(separator);
  form->addRow(QString::fromUtf8("&Centavos"), m_cents);

  m_direction = new QComboBox(this);
  m_direction->setObjectName("cbDirecao");
  m_direction->addItem(QString::fromUtf8("para cima"));
  m_direction->addItem(QString::fromUtf8("mais próximo"));
  m_direction->addItem(QString::fromUtf8("para baixo"));
  form->addRow(QString::fromUtf8("&Direção"), m_direction);
  layout->addLayout(form);

  auto* buttons = new QDialogButtonBox(this);
  m_accept = buttons->addButton(QString::fromUtf8("&Arredondar"), QDialogButtonBox::AcceptRole);
  m_accept->setObjectName("btnArredondarConfirma");
  m_accept->setDefault(true);
  buttons->addButton(QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_kind, &QComboBox::currentIndexChanged, this, [this] { kindChanged(); });

  // kindChanged is called explicitly because setting the index the combo already has emits no
  // change signal.
  setRule(initial);
  kindChanged();
}

void PriceEndingDialog::setRule(const PriceEndingRule& rule) {
  for (std::size_t index = 0; index < kDirections.size(); ++index) {
    // The direction entry is found by matching the rule's direction against kDirections.
    if (kDirections[index] == rule.direction) m_direction->setCurrentIndex(static_cast<int>(index));
  }
  if (rule.kind == PriceEndingKind::Step) {
    for (std::size_t index = 0; index < kSteps.size(); ++index) {
      // A step that is not one of kSteps leaves cbRegra at its current index.
      if (kSteps[index] == rule.value) m_kind->setCurrentIndex(kFirstStep + static_cast<int>(index));
    }
    return;
  }
  // Adding 0.5 before truncating rounds to whole cents: 0.9 × 100 + 0.5 truncates to 90.
  const int cents = static_cast<int>(rule.value * 100 + 0.5);
  m_cents->setValue(cents);
  // The spin box gets the cents even for 90 and 99, so choosing typed cents later starts from
  // them.
  m_kind->setCurrentIndex(cents == 90 ? 0 : cents == 99 ? 1 : kTypedEnding);
}

void PriceEndingDialog::kindChanged() { m_cents->setEnabled(m_kind->currentIndex() == kTypedEnding); }

PriceEndingRule PriceEndingDialog::rule() const {
  PriceEndingRule rule;
  // max guards against index -1 when no direction is current.
  rule.direction = kDirections[static_cast<std::size_t>(std::max(0, m_direction->currentIndex()))];
  const int kind = m_kind->currentIndex();
  if (kind >= kFirstStep) {
    rule.kind = PriceEndingKind::Step;
    rule.value = kSteps[static_cast<std::size_t>(kind - kFirstStep)];
    return rule;
  }
  rule.kind = PriceEndingKind::Ending;
  // Entries 0 and 1 stand for fixed cents. Only the typed entry reads the spin box, so 37 becomes
  // 0.37.
  const int cents = kind == 0 ? 90 : kind == 1 ? 99 : m_cents->value();
  rule.value = cents / 100.0;
  return rule;
}

}  // namespace pricing
