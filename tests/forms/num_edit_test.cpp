// The numeric field as a real widget: focus handling, typing through key
// events, leaving with the range check, and what it paints unfocused.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "dataaccess/format_settings.h"
#include "forms/num_edit.h"

namespace forms {
namespace {

// The two settings swap the decimal and grouping characters and use different date orders.
const dataaccess::FormatSettings kBrazil{',', '.', "dd/mm/yyyy", ':'};
const dataaccess::FormatSettings kEnglish{'.', ',', "mm/dd/yyyy", ':'};

// A window with the numeric field between two plain fields.
class NumEditTest : public ::testing::Test {
 protected:
  // The numeric field sits between two plain fields, so focus can be moved into it and away from
  // it. The window is shown and made active before any test runs, and the test stops if activation
  // does not happen.
  void SetUp() override {
    auto* layout = new QVBoxLayout(&m_window);
    m_before = new QLineEdit(&m_window);
    m_field = new TNumEdit(&m_window);
    m_field->setObjectName(QStringLiteral("edtValor"));
    m_after = new QLineEdit(&m_window);
    layout->addWidget(m_before);
    layout->addWidget(m_field);
    layout->addWidget(m_after);
    m_window.resize(300, 120);
    m_window.show();
    QApplication::setActiveWindow(&m_window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
  }

  // Processing events delivers the focus-in and focus-out events, so the field's entering and
  // leaving handling has run before the test checks anything.
  void focus(QWidget* widget, Qt::FocusReason reason = Qt::TabFocusReason) {
    widget->setFocus(reason);
    QCoreApplication::processEvents();
  }

  // Darkest grey level inside the field's text area.
  int darkestTextPixel() {
    // Grabs the field as it is painted. The scan stays 4 pixels inside each edge, and starts from
    // white (255) so that any darker pixel lowers the result.
    const QImage image = m_field->grab().toImage();
    int darkest = 255;
    for (int y = 4; y < image.height() - 4; ++y) {
      for (int x = 4; x < image.width() - 4; ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
    }
    return darkest;
  }

  // Declared before the widgets, so the field is created under the Brazilian settings.
  dataaccess::ScopedFormatSettings m_settings{kBrazil};
  QWidget m_window;
  QLineEdit* m_before = nullptr;
  TNumEdit* m_field = nullptr;
  QLineEdit* m_after = nullptr;
};

TEST_F(NumEditTest, DefaultsOfANewField) {
  EXPECT_EQ(m_field->decimals(), 2);
  EXPECT_TRUE(m_field->showSeparator());
  EXPECT_EQ(m_field->minValue(), 0);
  // Minimum and maximum both start at 0, which the rules treat as no range limit.
  EXPECT_EQ(m_field->maxValue(), 0);
  EXPECT_TRUE(m_field->alignment() & Qt::AlignRight);
  EXPECT_EQ(m_field->value(), 0);
}

TEST_F(NumEditTest, TypedDigitsStayPlainAndPaintGrouped) {
  focus(m_field);
  QTest::keyClicks(m_field, QStringLiteral("1234"));
  focus(m_after);
  // The stored text keeps what was typed. Only the unfocused painting adds grouping and two
  // decimals, and without the separator it paints "1234,00".
  EXPECT_EQ(m_field->text(), QStringLiteral("1234"));
  EXPECT_EQ(m_field->paintedText(), QStringLiteral("1.234,00"));
  m_field->setShowSeparator(false);
  EXPECT_EQ(m_field->paintedText(), QStringLiteral("1234,00"));
}

TEST_F(NumEditTest, EnteringRewritesFixedAndSelectsAll) {
  m_field->setText(QStringLiteral("1.234,5"));
  // The spy is attached before the field takes focus, so the `entered` signal emitted during
  // focusing is counted.
  QSignalSpy entered(m_field, &TNumEdit::entered);
  focus(m_field);
  EXPECT_EQ(m_field->text(), QStringLiteral("1234,50"));
  EXPECT_EQ(m_field->selectedText(), QStringLiteral("1234,50"));
  EXPECT_EQ(entered.count(), 1);
}

TEST_F(NumEditTest, FocusingClickSelectsAllAndALaterClickDoesNot) {
  m_field->setValue(25);
  focus(m_before);
  // Focus starts elsewhere, so this click both gives the field focus and selects all of "25,00".
  // The second click, near the right edge, lands on a field that already has focus and leaves no
  // selection.
  QTest::mouseClick(m_field, Qt::LeftButton, Qt::NoModifier, QPoint(5, m_field->height() / 2));
  ASSERT_TRUE(m_field->hasFocus());
  EXPECT_EQ(m_field->selectedText(), QStringLiteral("25,00"));
  QTest::mouseClick(m_field, Qt::LeftButton, Qt::NoModifier, QPoint(m_field->width() - 3, m_field->height() / 2));
  EXPECT_FALSE(m_field->hasSelectedText());
}

TEST_F(NumEditTest, KeysGoThroughTheRulesUnderBothLocales) {
  struct Case {
    const dataaccess::FormatSettings* settings;
    const char* typed;
    const char* expected;
  };
  const Case cases[] = {
      {&kBrazil, "12.5a", "12,5"},
      {&kBrazil, "1,234", "1,23"},
      {&kEnglish, "12,5", "12.5"},
      {&kEnglish, "-3.75", "-3.75"},
  };
  for (const Case& test : cases) {
    // Each case installs its own settings, which are undone at the end of the loop body. selectAll
    // makes the typed keys replace the previous case's text. For "1,234" the third decimal digit
    // is refused, leaving "1,23".
    dataaccess::ScopedFormatSettings settings(*test.settings);
    focus(m_field);
    m_field->selectAll();
    QTest::keyClicks(m_field, QString::fromUtf8(test.typed));
    EXPECT_EQ(m_field->text().toStdString(), test.expected) << test.typed;
  }
}

TEST_F(NumEditTest, KeyPressSignalCanSwallowACharacter) {
  // The handler gets the character by reference and turns '5' into a null character. The rules
  // ignore a null character, so typing "152" leaves "12".
  QObject::connect(m_field, &TNumEdit::keyPressed, m_field, [](QChar& key) {
    if (key == QLatin1Char('5')) key = QChar();
  });
  focus(m_field);
  QTest::keyClicks(m_field, QStringLiteral("152"));
  EXPECT_EQ(m_field->text(), QStringLiteral("12"));
}

TEST_F(NumEditTest, OutOfRangeKeepsTheFocus) {
  m_field->setMinValue(1);
  m_field->setMaxValue(10);
  QSignalSpy outOfRange(m_field, &TNumEdit::outOfRange);
  QSignalSpy exited(m_field, &TNumEdit::exited);
  // Leaving with 11 or 0 in [1, 10] must give the focus back to the field with its whole text
  // selected. qWaitFor allows up to 2 seconds for focus to return. Each refused leave emits
  // `outOfRange` and never `exited`.
  for (const char* text : {"11", "0"}) {
    focus(m_field);
    m_field->setText(QString::fromUtf8(text));
    focus(m_after);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_field->hasFocus(); }, 2000));
    EXPECT_EQ(m_field->selectedText(), m_field->text());
  }
  EXPECT_EQ(outOfRange.count(), 2);
  EXPECT_EQ(exited.count(), 0);

  // 7 is in range, so the field lets focus go and `exited` fires once.
  m_field->setText(QStringLiteral("7"));
  focus(m_after);
  QCoreApplication::processEvents();
  EXPECT_TRUE(m_after->hasFocus());
  EXPECT_EQ(exited.count(), 1);
}

TEST_F(NumEditTest, WithoutARangeAnyValueLeaves) {
  focus(m_field);
  // Minimum and maximum are still 0, so even a large negative value may leave.
  m_field->setText(QStringLiteral("-99999"));
  focus(m_after);
  QCoreApplication::processEvents();
  EXPECT_TRUE(m_after->hasFocus());
}

TEST_F(NumEditTest, ValueAndDecimalsRewriteTheText) {
  // -1234.5 is written with two decimals. At 0 decimals it rounds away from zero to "-1235". Text
  // made only of letters (the object name) reads as 0.
  m_field->setValue(-1234.5L);
  EXPECT_EQ(m_field->text(), QStringLiteral("-1234,50"));
  m_field->setDecimals(0);
  EXPECT_EQ(m_field->text(), QStringLiteral("-1235"));
  m_field->setText(m_field->objectName());
  EXPECT_EQ(m_field->value(), 0);
}

TEST_F(NumEditTest, DisabledFieldPaintsGrey) {
  // A value of six eights paints plenty of dark glyph pixels. Moving focus away makes the field
  // paint its unfocused text. When enabled the darkest pixel must be below 80; when disabled it
  // must be at least 40 grey levels lighter.
  m_field->setValue(888888);
  focus(m_after);
  const int enabledDarkest = darkestTextPixel();
  m_field->setEnabled(false);
  const int disabledDarkest = darkestTextPixel();
  EXPECT_LT(enabledDarkest, 80);
  EXPECT_GT(disabledDarkest, enabledDarkest + 40);
}

}  // namespace
}  // namespace forms
