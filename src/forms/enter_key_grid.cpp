// The mark is a dynamic property, so that the base screen needs no knowledge
// of the grid classes of the screens above it.
#include "forms/enter_key_grid.h"

#include <QVariant>
#include <QWidget>

namespace forms {

namespace {
constexpr const char* kEnterKeyGridProperty = "forms_enterKeyGrid";
}

void markEnterKeyGrid(QWidget* grid) { grid->setProperty(kEnterKeyGridProperty, true); }

bool insideEnterKeyGrid(const QWidget* widget) {
  for (const QWidget* current = widget; current != nullptr && !current->isWindow(); current = current->parentWidget()) {
    if (current->property(kEnterKeyGridProperty).toBool()) return true;
  }
  return false;
}

}  // namespace forms
