// Filter bar and column filter drop-down of the worksheet grid.
#include "pricing/worksheet_grid_filter_panel.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include "pricing/worksheet_grid_columns.h"
#include "pricing/worksheet_grid_filter.h"

namespace pricing {

namespace {

constexpr int maximumListedValues = 500;

struct OperatorChoice {
  const char* text;
  FilterOperator filterOperator;
};

constexpr OperatorChoice operatorChoices[] = {
    {"igual a", FilterOperator::Equal},        {"diferente de", FilterOperator::NotEqual},
    {"menor que", FilterOperator::Less},       {"menor ou igual a", FilterOperator::LessOrEqual},
    {"maior que", FilterOperator::Greater},    {"maior ou igual a", FilterOperator::GreaterOrEqual},
    {"contém", FilterOperator::Contains},
};

void askCondition(QWidget* parent, WorksheetFilterModel& filterModel, int column) {
  const auto& definition = worksheetColumns()[static_cast<std::size_t>(column)];
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Filtro personalizado"));
  auto* layout = new QFormLayout(&dialog);
  auto* operators = new QComboBox(&dialog);
  for (const OperatorChoice& choice : operatorChoices) {
    operators->addItem(QString::fromUtf8(choice.text));
  }
  auto* operand = new QLineEdit(&dialog);
  layout->addRow(QString::fromUtf8(definition.caption.data(), static_cast<qsizetype>(definition.caption.size())),
                 operators);
  layout->addRow(QString(), operand);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addRow(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted) {
    return;
  }
  filterModel.setColumnFilter(
      column, ColumnFilter::condition(operatorChoices[operators->currentIndex()].filterOperator,
                                      operand->text().toStdString()));
}

}  // namespace

WorksheetFilterPanel::WorksheetFilterPanel(WorksheetFilterModel& filterModel, QWidget* parent)
    : QWidget(parent), m_filterModel(filterModel), m_text(new QLabel(this)), m_clear(new QToolButton(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 1, 2, 1);
  m_clear->setText(QStringLiteral("X"));
  m_clear->setToolTip(QStringLiteral("Limpar filtro"));
  m_clear->setAutoRaise(true);
  layout->addWidget(m_clear);
  layout->addWidget(m_text, 1);
  connect(m_clear, &QToolButton::clicked, this, [this] { m_filterModel.clearFilters(); });
  connect(&m_filterModel, &WorksheetFilterModel::filterChanged, this, &WorksheetFilterPanel::refresh);
  refresh();
}

QString WorksheetFilterPanel::text() const { return m_text->text(); }

void WorksheetFilterPanel::refresh() {
  m_text->setText(m_filterModel.filterDescription());
  setVisible(m_filterModel.hasFilter());
}

void fillColumnFilterMenu(QMenu& menu, WorksheetFilterModel& filterModel, int column) {
  menu.addAction(QStringLiteral("(Todos)"), [&filterModel, column] { filterModel.clearColumnFilter(column); });
  menu.addAction(QStringLiteral("(Personalizar...)"),
                 [&filterModel, column, parent = menu.parentWidget()] { askCondition(parent, filterModel, column); });
  menu.addAction(QStringLiteral("(Vazios)"), [&filterModel, column] {
    filterModel.setColumnFilter(column, ColumnFilter::condition(FilterOperator::IsBlank));
  });
  menu.addAction(QStringLiteral("(Não vazios)"), [&filterModel, column] {
    filterModel.setColumnFilter(column, ColumnFilter::condition(FilterOperator::IsNotBlank));
  });
  menu.addSeparator();
  const QStringList texts = filterModel.distinctTexts(column);
  int listed = 0;
  for (const QString& text : texts) {
    if (text.isEmpty()) {
      continue;
    }
    if (++listed > maximumListedValues) {
      break;
    }
    menu.addAction(text, [&filterModel, column, value = text.toStdString()] {
      filterModel.setColumnFilter(column, ColumnFilter::values({value}));
    });
  }
}

}  // namespace pricing
