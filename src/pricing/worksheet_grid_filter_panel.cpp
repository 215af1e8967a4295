// Filter bar, column filter drop-down and custom condition dialog of the
// worksheet grid.
#include "pricing/worksheet_grid_filter_panel.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "pricing/worksheet_grid_columns.h"
#include "pricing/worksheet_grid_filter.h"

namespace pricing {

namespace {

// Pairs the combo text with its operator; the combo's current index is used directly to index
// operatorChoices.
struct OperatorChoice {
  const char* text;
  FilterOperator filterOperator;
};

// Added to the combo in this order with nothing skipped, so combo index i always means
// operatorChoices[i].
constexpr OperatorChoice operatorChoices[] = {
    {"igual a", FilterOperator::Equal},        {"diferente de", FilterOperator::NotEqual},
    {"menor que", FilterOperator::Less},       {"menor ou igual a", FilterOperator::LessOrEqual},
    {"maior que", FilterOperator::Greater},    {"maior ou igual a", FilterOperator::GreaterOrEqual},
    {"contém", FilterOperator::Contains},
};

// Room a window manager takes beside the title: icon and the three buttons.
constexpr int titleBarDecorations = 150;

// Not modal for the event loop: the grid stays responsive behind it and the
// condition is set when the user confirms.
void askCondition(QWidget* parent, WorksheetFilterModel& filterModel, int column) {
  // The column index must be valid for worksheetColumns(); its caption labels the operator row.
  const auto& definition = worksheetColumns()[static_cast<std::size_t>(column)];
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(QStringLiteral("filterCondition"));
  // The dialog frees itself when closed, so askCondition keeps no pointer to it.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("Filtro personalizado"));
  auto* layout = new QFormLayout(dialog);
  auto* operators = new QComboBox(dialog);
  operators->setObjectName(QStringLiteral("filterOperator"));
  for (const OperatorChoice& choice : operatorChoices) {
    operators->addItem(QString::fromUtf8(choice.text));
  }
  auto* operand = new QLineEdit(dialog);
  operand->setObjectName(QStringLiteral("filterOperand"));
  layout->addRow(QString::fromUtf8(definition.caption.data(), static_cast<qsizetype>(definition.caption.size())),
                 operators);
  layout->addRow(QString(), operand);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  layout->addRow(buttons);
  // Captures the filter model by reference, so the model must outlive the dialog. The condition is
  // set only on OK; Cancel leaves the column's filter unchanged.
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, operators, operand, &filterModel, column] {
    filterModel.setColumnFilter(
        column, ColumnFilter::condition(operatorChoices[operators->currentIndex()].filterOperator,
                                        operand->text().toStdString()));
    dialog->accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  // A dialog as narrow as its fields gets its title cut by the window manager.
  QFont titleFont = dialog->font();
  titleFont.setBold(true);
  // The minimum width is the bold title's width plus 150; a title measuring 120 pixels gives a
  // minimum of 270.
  dialog->setMinimumWidth(QFontMetrics(titleFont).horizontalAdvance(dialog->windowTitle()) + titleBarDecorations);
  // open() returns at once, so askCondition ends before the user answers.
  dialog->open();
  operand->setFocus();
}

// Letters without case and accents, for searching the values as one types.
QString searchable(const QString& text) {
  // Decomposition splits accented letters into base letter and combining mark; dropping the marks
  // and case folding turns "Pão" into "pao", so searching "pao" finds it.
  const QString decomposed = text.normalized(QString::NormalizationForm_D);
  QString result;
  result.reserve(decomposed.size());
  for (const QChar character : decomposed) {
    if (character.category() != QChar::Mark_NonSpacing) {
      result.append(character.toCaseFolded());
    }
  }
  return result;
}

// All, Custom, Blank and NotBlank are the fixed entries at the top of the list; Value marks each
// distinct column text.
enum class Entry { All, Custom, Blank, NotBlank, Value };

// Both roles lie above Qt::UserRole, clear of Qt's own item roles.
constexpr int entryRole = Qt::UserRole + 1;
constexpr int searchRole = Qt::UserRole + 2;

class ColumnFilterPopup : public QFrame {
 public:
  // Qt::Popup closes the frame on a click outside it, and WA_DeleteOnClose then frees it.
  ColumnFilterPopup(QWidget* parent, WorksheetFilterModel& filterModel, int column)
      : QFrame(parent, Qt::Popup), m_filterModel(filterModel), m_column(column) {
    setObjectName(QStringLiteral("filterPopup"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(3);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("filterSearch"));
    m_search->setPlaceholderText(QStringLiteral("Pesquisar..."));
    m_search->setClearButtonEnabled(true);
    m_search->installEventFilter(this);
    layout->addWidget(m_search);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("filterValues"));
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_list);
    addEntry(QStringLiteral("(Todos)"), Entry::All);
    addEntry(QStringLiteral("(Personalizar...)"), Entry::Custom);
    addEntry(QStringLiteral("(Vazios)"), Entry::Blank);
    addEntry(QStringLiteral("(Não vazios)"), Entry::NotBlank);
    for (const QString& text : filterModel.distinctTexts(column)) {
      // Empty texts are left out because "(Vazios)" already covers blank cells.
      if (!text.isEmpty()) {
        addEntry(text, Entry::Value);
      }
    }
    m_list->setCurrentRow(0);
    const int rowHeight = std::max(m_list->sizeHintForRow(0), fontMetrics().height());
    // The list is as tall as its entries up to kFilterListRows rows; longer lists scroll.
    const int rows = std::min(m_list->count(), kFilterListRows);
    m_list->setFixedHeight(rows * rowHeight + 2 * m_list->frameWidth());
    const int width = m_list->sizeHintForColumn(0) + m_list->verticalScrollBar()->sizeHint().width() +
                      2 * m_list->frameWidth() + 8;
    // The width is kept between 200 and 420 pixels; a computed 150 becomes 200, and longer texts
    // than 420 allows are cut.
    setFixedWidth(std::clamp(width, 200, 420));
    connect(m_search, &QLineEdit::textChanged, this, &ColumnFilterPopup::narrow);
    connect(m_list, &QListWidget::itemClicked, this, &ColumnFilterPopup::apply);
    connect(m_list, &QListWidget::itemActivated, this, &ColumnFilterPopup::apply);
  }

  void showAt(const QPoint& globalPosition) {
    adjustSize();
    QPoint position = globalPosition;
    if (const QScreen* screen = QGuiApplication::screenAt(globalPosition)) {
      const QRect available = screen->availableGeometry();
      // Moves the popup back inside the available screen area, so near the right edge x becomes
      // right minus width. std::max keeps the lower bound at or below the upper bound when the
      // popup is wider or taller than the screen.
      position.setX(std::clamp(position.x(), available.left(), std::max(available.left(), available.right() - width())));
      position.setY(std::clamp(position.y(), available.top(), std::max(available.top(), available.bottom() - height())));
    }
    move(position);
    show();
    m_search->setFocus();
  }

 protected:
  // Navigation keys typed in the search box go to the list, so the box keeps the focus while the
  // selection moves. Return applies the current entry only when it is visible, and is swallowed
  // either way.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_search && event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      switch (key->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up:
        case Qt::Key_PageDown:
        case Qt::Key_PageUp:
          QApplication::sendEvent(m_list, event);
          return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
          if (QListWidgetItem* item = m_list->currentItem(); item != nullptr && !item->isHidden()) {
            apply(item);
          }
          return true;
        default:
          break;
      }
    }
    return QFrame::eventFilter(watched, event);
  }

 private:
  // Value entries store their searchable form for narrow; the fixed entries are set in italics to
  // stand apart from the values.
  void addEntry(const QString& text, Entry entry) {
    auto* item = new QListWidgetItem(text, m_list);
    item->setData(entryRole, static_cast<int>(entry));
    if (entry == Entry::Value) {
      item->setData(searchRole, searchable(text));
    } else {
      QFont font = item->font();
      font.setItalic(true);
      item->setFont(font);
    }
  }

  // The special entries stay; the values narrow to those containing the text.
  void narrow(const QString& text) {
    const QString wanted = searchable(text.trimmed());
    QListWidgetItem* first = nullptr;
    for (int row = 0; row < m_list->count(); ++row) {
      QListWidgetItem* item = m_list->item(row);
      if (static_cast<Entry>(item->data(entryRole).toInt()) != Entry::Value) {
        continue;
      }
      const bool shown = wanted.isEmpty() || item->data(searchRole).toString().contains(wanted);
      item->setHidden(!shown);
      if (shown && first == nullptr) {
        first = item;
      }
    }
    m_list->setCurrentItem(!wanted.isEmpty() && first != nullptr ? first : m_list->item(0));
  }

  // Members and the parent are copied to locals before close(), because close() with
  // WA_DeleteOnClose schedules the popup's deletion; the switch then uses only the locals.
  void apply(QListWidgetItem* item) {
    WorksheetFilterModel& filterModel = m_filterModel;
    const int column = m_column;
    QWidget* owner = parentWidget();
    const auto entry = static_cast<Entry>(item->data(entryRole).toInt());
    const std::string value = item->text().toStdString();
    close();
    switch (entry) {
      case Entry::All:
        filterModel.clearColumnFilter(column);
        break;
      case Entry::Custom:
        // The dialog's parent is the popup's parent, so it outlives the closed popup.
        askCondition(owner, filterModel, column);
        break;
      case Entry::Blank:
        filterModel.setColumnFilter(column, ColumnFilter::condition(FilterOperator::IsBlank));
        break;
      case Entry::NotBlank:
        filterModel.setColumnFilter(column, ColumnFilter::condition(FilterOperator::IsNotBlank));
        break;
      case Entry::Value:
        // Keeps exactly the picked text; picking another value replaces the filter, since each
        // column holds one filter.
        filterModel.setColumnFilter(column, ColumnFilter::values({value}));
        break;
    }
  }

  WorksheetFilterModel& m_filterModel;
  int m_column;
  QLineEdit* m_search;
  QListWidget* m_list;
};

}  // namespace

// The bar shows the combined filter text and is hidden whenever no filter is set; refresh runs
// once here and again on each filterChanged.
WorksheetFilterPanel::WorksheetFilterPanel(WorksheetFilterModel& filterModel, QWidget* parent)
    : QWidget(parent), m_filterModel(filterModel), m_text(new QLabel(this)), m_clear(new QToolButton(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 1, 2, 1);
  m_clear->setText(QStringLiteral("X"));
  m_clear->setToolTip(QStringLiteral("Limpar filtro"));
  m_clear->setAutoRaise(true);
  layout->addWidget(m_clear);
  layout->addWidget(m_text, 1);
  // Clears every column's filter at once, not just one column's.
  connect(m_clear, &QToolButton::clicked, this, [this] { m_filterModel.clearFilters(); });
  connect(&m_filterModel, &WorksheetFilterModel::filterChanged, this, &WorksheetFilterPanel::refresh);
  refresh();
}

QString WorksheetFilterPanel::text() const { return m_text->text(); }

void WorksheetFilterPanel::refresh() {
  m_text->setText(m_filterModel.filterDescription());
  setVisible(m_filterModel.hasFilter());
}

// The popup is owned by parent and frees itself when closed, so the returned pointer is only valid
// while the popup is open.
QWidget* openColumnFilterPopup(QWidget* parent, WorksheetFilterModel& filterModel, int column,
                               const QPoint& globalPosition) {
  auto* popup = new ColumnFilterPopup(parent, filterModel, column);
  popup->showAt(globalPosition);
  return popup;
}

}  // namespace pricing
