// Cell painting and editing of the worksheet grid.
#include "pricing/worksheet_grid_delegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <exception>

#include "dataaccess/format_settings.h"
#include "pricing/worksheet_grid_columns.h"
#include "pricing/worksheet_grid_format.h"
#include "pricing/worksheet_grid_grouping.h"
#include "pricing/worksheet_grid_model.h"
#include "pricing/worksheet_grid_painting.h"
#include "session/user_interface.h"

namespace pricing {

namespace {

// These conversions carry only the red, green and blue channels, so alpha is dropped.
QColor toColor(Rgb colour) { return QColor(colour.red, colour.green, colour.blue); }
Rgb toRgb(const QColor& colour) { return Rgb{colour.red(), colour.green(), colour.blue()}; }

// Maps the group model's column back to an index in worksheetColumns(). A column that falls
// outside that list gives null, and the callers then skip their column-specific work.
const ColumnDefinition* columnOf(const QModelIndex& index) {
  const int column = WorksheetGroupModel::toSourceColumn(index.column());
  const auto columns = worksheetColumns();
  if (column < 0 || column >= static_cast<int>(columns.size())) {
    return nullptr;
  }
  return &columns[static_cast<std::size_t>(column)];
}

bool isGroupRow(const QModelIndex& index) { return index.data(WorksheetGroupModel::IsGroupRole).toBool(); }

// A group row is drawn with the Button colour and a Mid line along the bottom, and it is covered
// by Highlight when selected. Its text is inset 4 pixels on the left and 2 on the right. An empty
// text stops after the background.
void paintGroupRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) {
  painter->fillRect(option.rect, option.palette.color(QPalette::Button));
  painter->setPen(option.palette.color(QPalette::Mid));
  painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
  if (option.state & QStyle::State_Selected) {
    painter->fillRect(option.rect, option.palette.color(QPalette::Highlight));
  }
  const QString text = index.data(Qt::DisplayRole).toString();
  if (text.isEmpty()) {
    return;
  }
  painter->setPen(option.palette.color((option.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                 : QPalette::WindowText));
  painter->drawText(option.rect.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void paintCheckBox(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) {
  QStyleOptionButton box;
  // The box is centred and at most 13 pixels square: a row 20 pixels high gives 13, a row 15 high
  // gives 11. A partially checked value is drawn as NoChange.
  const int size = std::min(option.rect.height() - 4, 13);
  box.rect = QRect(option.rect.center().x() - size / 2, option.rect.center().y() - size / 2, size, size);
  box.state = QStyle::State_Enabled;
  const auto state = index.data(Qt::CheckStateRole).value<Qt::CheckState>();
  box.state |= state == Qt::Checked ? QStyle::State_On
                                    : (state == Qt::PartiallyChecked ? QStyle::State_NoChange : QStyle::State_Off);
  const QWidget* widget = option.widget;
  QStyle* style = widget == nullptr ? QApplication::style() : widget->style();
  style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
}

}  // namespace

WorksheetCellDelegate::WorksheetCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void WorksheetCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  // save and restore bracket every path, including the early return for group rows, so pen and
  // font changes do not leak into the next cell.
  painter->save();
  if (isGroupRow(index)) {
    paintGroupRow(painter, option, index);
    painter->restore();
    return;
  }
  const bool highlighted = (option.state & QStyle::State_Selected) != 0;
  const bool odd = (option.features & QStyleOptionViewItem::Alternate) != 0;
  // Alternate rows start from oddRowColour and others from the palette's Base colour.
  // viewPlanilhaCustomDrawCell then adjusts this using the row's situation text and its
  // below-basis and below-minimum flags.
  const QColor rowColour = odd ? toColor(oddRowColour) : option.palette.color(QPalette::Base);
  const ColumnDefinition* column = columnOf(index);
  const std::string situation = index.data(WorksheetTableModel::SituationTextRole).toString().toStdString();
  const bool belowBasis = index.data(WorksheetTableModel::BelowBasisRole).toBool();
  const bool belowMinimumMargin = index.data(WorksheetTableModel::BelowMinimumMarginRole).toBool();
  const CellColours colours = viewPlanilhaCustomDrawCell(
      {highlighted, toRgb(rowColour), situation, belowBasis, belowMinimumMargin, column});
  // Selection replaces the brush. The rules' text colour, when one is given, still replaces the
  // selected text colour below.
  const QColor brush = highlighted ? option.palette.color(QPalette::Highlight) : toColor(colours.brush);
  painter->fillRect(option.rect, brush);
  // With no column definition, only the background and the focus frame are drawn.
  if (column != nullptr) {
    if (column->editor == ColumnEditor::CheckBox) {
      paintCheckBox(painter, option, index);
    } else {
      QColor text = highlighted ? option.palette.color(QPalette::HighlightedText) : option.palette.color(QPalette::Text);
      if (colours.textColour) {
        text = toColor(*colours.textColour);
      }
      painter->setPen(text);
      painter->setFont(option.font);
      const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
      const QRect textRect = option.rect.adjusted(3, 0, -3, 0);
      // The text is elided at the right to fit inside a 3-pixel inset on each side.
      const QString display = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                            textRect.width());
      painter->drawText(textRect, alignment | Qt::TextSingleLine, display);
    }
  }
  // The dotted focus frame is drawn last so that it sits above the fill and the text.
  if (option.state & QStyle::State_HasFocus) {
    painter->setPen(QPen(option.palette.color(QPalette::WindowText), 1, Qt::DotLine));
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
  }
  painter->restore();
}

QWidget* WorksheetCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                             const QModelIndex& index) const {
  const ColumnDefinition* column = columnOf(index);
  // Only numeric columns on data rows get an editor. Returning null means no editor opens, and the
  // check box is handled in editorEvent instead.
  if (column == nullptr || column->editor != ColumnEditor::Numeric || isGroupRow(index)) {
    return nullptr;
  }
  auto* editor = new QLineEdit(parent);
  editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  editor->setFrame(false);
  const QString field = QString::fromUtf8(column->field.data(), static_cast<qsizetype>(column->field.size()));
  // textEdited fires only on the user's typing, not on setText in setEditorData, so
  // editValueChanged reports each keystroke together with the column's field, for example
  // "MARGEM". The const_cast is needed because createEditor is const.
  connect(editor, &QLineEdit::textEdited, this, [this, field] { emit const_cast<WorksheetCellDelegate*>(this)->editValueChanged(field); });
  // The filter lets eventFilter see this editor's Enter, Tab, focus-out and hide events.
  editor->installEventFilter(const_cast<WorksheetCellDelegate*>(this));
  return editor;
}

void WorksheetCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* line = qobject_cast<QLineEdit*>(editor);
  const ColumnDefinition* column = columnOf(index);
  if (line == nullptr || column == nullptr) {
    return;
  }
  const QVariant value = index.data(Qt::EditRole);
  // A null value leaves the editor empty. Otherwise the value is shown with the column's edit
  // decimals (4 for "Marg. %"), and selecting all makes typing replace it.
  line->setText(value.isValid() ? QString::fromStdString(formatWithDecimals(value.toDouble(), column->editDecimals))
                                : QString());
  line->selectAll();
}

void WorksheetCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  auto* line = qobject_cast<QLineEdit*>(editor);
  if (line == nullptr) {
    return;
  }
  const std::string text = line->text().trimmed().toStdString();
  // Blank text writes a null value rather than zero.
  if (text.empty()) {
    model->setData(index, QVariant(), Qt::EditRole);
    return;
  }
  try {
    // If parseFloat throws, the message is shown and the model keeps its value.
    model->setData(index, dataaccess::parseFloat(text, true), Qt::EditRole);
  } catch (const std::exception& error) {
    session::userInterface().showMessage(error.what(), session::MessageIcon::Error);
  }
}

bool WorksheetCellDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) {
  const ColumnDefinition* column = columnOf(index);
  // The toggle logic below applies only to the check-box column on data rows whose flags make it
  // user-checkable.
  if (column == nullptr || column->editor != ColumnEditor::CheckBox || isGroupRow(index) ||
      !(index.flags() & Qt::ItemIsUserCheckable)) {
    return QStyledItemDelegate::editorEvent(event, model, option, index);
  }
  bool toggle = false;
  if (event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // A left-button release counts only inside this cell's rectangle. Space and Select toggle from
    // the keyboard.
    toggle = mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint());
  } else if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    toggle = key == Qt::Key_Space || key == Qt::Key_Select;
  } else if (event->type() == QEvent::MouseButtonDblClick) {
    // The double click is consumed, so it neither opens an editor nor adds a further toggle.
    return true;
  }
  if (!toggle) {
    return false;
  }
  const bool checked = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
  // The new state is the opposite of Checked, so a partially checked box becomes Checked.
  return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

bool WorksheetCellDelegate::eventFilter(QObject* object, QEvent* event) {
  // Enter in an editor commits and moves on, as Tab does.
  auto* editor = qobject_cast<QWidget*>(object);
  // While the refusal message is up, focus-out and hide events are swallowed, so the view cannot
  // commit or close the editor underneath the message.
  if (m_refusing && (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide)) return true;
  if (editor != nullptr && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // A text that is no number is refused with its message and stays in the
    // editor to be corrected, rather than being thrown away.
    auto* line = qobject_cast<QLineEdit*>(editor);
    const bool leaving = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
    if (leaving && line != nullptr) {
      const std::string text = line->text().trimmed().toStdString();
      // tryParseFloat decides the refusal. parseFloat is then called only to obtain its error text
      // for the message.
      if (!text.empty() && !dataaccess::tryParseFloat(text, true)) {
        m_refusing = true;
        try {
          dataaccess::parseFloat(text, true);
        } catch (const std::exception& error) {
          session::userInterface().showMessage(error.what(), session::MessageIcon::Error);
        }
        m_refusing = false;
        line->selectAll();
        line->setFocus();
        // Returning true keeps Tab or Enter from moving on while the text is refused.
        return true;
      }
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      emit commitData(editor);
      // Enter commits the value and asks the view for the next item, as Tab does. Tab itself is
      // left to the base class.
      emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace pricing
