// edtMargem, the margin of the parameters bar: a spin box showing the margin
// with " %" and taking up to four decimal places in the user's number format
// (MarginText holds the rules). A full stop or a comma typed becomes the
// decimal separator; a character the margin cannot take is refused with a
// beep, never dropped silently nor read as a thousands separator.
#pragma once

#include <QDoubleSpinBox>

namespace pricing {

class MarginEdit : public QDoubleSpinBox {
  Q_OBJECT

 public:
  explicit MarginEdit(QWidget* parent = nullptr);

  QValidator::State validate(QString& text, int& position) const override;
  double valueFromText(const QString& text) const override;
  QString textFromValue(double value) const override;
  void fixup(QString& text) const override;

 signals:
  // A typed character was refused (the field also beeps).
  void characterRefused(QChar character);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QString withoutSuffix(const QString& text) const;
};

}  // namespace pricing
