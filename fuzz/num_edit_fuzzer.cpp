// The numeric entry field's typing rules fed key sequences: the first bytes
// choose the separators, the decimal places, the range and a width limit;
// then each byte pair is one action (a typed character, a selection, the
// field gaining the focus, a pasted text, a value set by the program).
// Whatever the keys, the selection stays inside the text, and reading,
// range-checking and showing the value work.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QChar>
#include <QString>

#include "forms/num_edit_rules.h"

namespace {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool done() const { return m_position >= m_size; }
  std::uint8_t byte() { return done() ? 0 : m_data[m_position++]; }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_position = 0;
};

// The keys that matter most often, then any character.
QChar keyFor(std::uint8_t choice, std::uint8_t extra) {
  static const char16_t common[] = {u'0', u'1', u'5', u'9', u',', u'.', u'-', u'\b', 0x03, 0x16, 0x18, u'a', u' ', u'+', u'e', 0};
  if (choice < 16 * 12) return QChar(common[choice % 16]);
  return QChar(static_cast<char16_t>(choice << 8 | extra));
}

void checkState(const forms::NumEditRules& rules) {
  const int size = static_cast<int>(rules.text().size());
  if (rules.selectionStart() < 0 || rules.selectionStart() > size) std::abort();
  if (rules.selectionLength() < 0 || rules.selectionStart() + rules.selectionLength() > size) std::abort();
  static_cast<void>(rules.value());
  static_cast<void>(rules.valueInRange());
  static_cast<void>(rules.displayText());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  const std::uint8_t setup = input.byte();
  forms::NumberSeparators separators;
  if (setup & 1) separators = forms::NumberSeparators{QLatin1Char('.'), QLatin1Char(',')};
  forms::NumEditRules rules(separators);
  rules.setDecimals(input.byte() % 8);
  rules.setShowSeparator((setup & 2) != 0);
  if (setup & 4) {
    rules.setMinValue(-static_cast<long double>(input.byte()) * 1000);
    rules.setMaxValue(static_cast<long double>(input.byte()) * 1000);
  }
  // A window as narrow as a few characters or as wide as any number.
  const int widthLimit = 4 + input.byte() % 40;
  rules.setFitCheck([widthLimit](const QString& text) { return text.size() <= widthLimit; });
  rules.enter();
  while (!input.done()) {
    const std::uint8_t action = input.byte();
    const std::uint8_t argument = input.byte();
    switch (action % 8) {
      case 0:
      case 1:
      case 2:
      case 3: rules.keyPress(keyFor(argument, input.byte())); break;
      case 4: rules.setSelection(argument % 48 - 4, input.byte() % 48 - 4); break;
      case 5: rules.enter(); break;
      case 6: rules.selectAll(); break;
      case 7: {
        // A text pasted by the widget (it goes through keyPress one character at a time).
        for (int count = argument % 12; count > 0 && !input.done(); --count) {
          rules.keyPress(keyFor(input.byte() % (16 * 12), 0));
        }
        break;
      }
    }
    checkState(rules);
  }
  return 0;
}
