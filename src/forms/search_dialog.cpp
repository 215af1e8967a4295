// The search dialog's window: toolbar, search panel, grid and popup menus.
#include "forms/search_dialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "dataaccess/query.h"
#include "forms/data_grid.h"
#include "forms/data_set_model.h"
#include "forms/search_statement.h"
#include "forms/toolbar_strip.h"

namespace forms {
namespace {

// Initial client size in pixels, applied by resize in the constructor; the search panel keeps a
// fixed height.
constexpr int kClientWidth = 506;
constexpr int kClientHeight = 360;
constexpr int kSearchPanelHeight = 54;

// Adds a captioned item, named among the dialog's children, with its shortcut as a label, and
// returns it so the caller can connect triggered.
QAction* menuItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut) {
  auto* action = menu->addAction(caption);
  action->setObjectName(name);
  action->setShortcut(shortcut);
  // The dialog's key handling fires these keys; the shortcut is only shown.
  action->setShortcutContext(Qt::WidgetShortcut);
  return action;
}

void popupOn(QWidget* widget, QMenu* menu) {
  // CustomContextMenu makes the widget emit customContextMenuRequested instead of showing its own
  // menu. The point arrives in widget coordinates and is mapped to the screen for popup; the menu
  // is the connection's context, so the connection ends with it.
  widget->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(widget, &QWidget::customContextMenuRequested, menu,
                   [widget, menu](const QPoint& position) { menu->popup(widget->mapToGlobal(position)); });
}

}  // namespace

// m_query is created in the initializer list because createControls builds the grid's model over
// *m_query.
SearchDialog::SearchDialog(dataaccess::Connection* connection, QWidget* parent)
    : QDialog(parent), m_query(std::make_unique<dataaccess::Query>()) {
  setWindowTitle(QStringLiteral("Pesquisa "));
  // Children inherit this font unless they set their own, as the radio buttons and the grid header
  // do.
  QFont dialogFont(QStringLiteral("MS Sans Serif"));
  dialogFont.setPointSize(8);
  setFont(dialogFont);
  resize(kClientWidth, kClientHeight);
  // The connection may be null here and set later through setConnection.
  m_query->setConnection(connection);
  createControls();
  // After createControls, because the popup menus attach to the grid and the search box it
  // creates.
  createMenus();
  // An application-wide filter, so eventFilter sees events of every object, not only the dialog's;
  // the destructor removes it.
  qApp->installEventFilter(this);
}

SearchDialog::~SearchDialog() {
  // Removed first, so no event reaches eventFilter while the dialog is being torn down.
  qApp->removeEventFilter(this);
  // The model observes the query, which goes before the dialog's children.
  DBGrid1->setModel(nullptr);
  // Deleting it now, while m_query still exists, also takes it off the children list, so the base
  // destructor does not delete it again.
  delete DataSource1;
}

void SearchDialog::setConnection(dataaccess::Connection* connection) {
  m_query->close();
  m_query->setConnection(connection);
}

void SearchDialog::createControls() {
  auto* layout = new QVBoxLayout(this);
  // No margins or spacing, so toolbar, search panel and grid fill the dialog edge to edge.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  const ToolBarStrip strip = createToolBarStrip(this, QStringLiteral("ToolBar2"));
  B_OK = createSpeedButton(strip.toolBar, QStringLiteral("B_OK"), QStringLiteral("&OK"), {}, QStyle::SP_DialogOkButton);
  addToolBarItem(strip, B_OK);
  B_Cancela = createSpeedButton(strip.toolBar, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {},
                                QStyle::SP_DialogCancelButton);
  addToolBarItem(strip, B_Cancela);
  ToolButton2 = createToolSeparator(strip.toolBar, QStringLiteral("ToolButton2"), 8);
  addToolBarItem(strip, ToolButton2);
  B_Localiza = createSpeedButton(strip.toolBar, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                 QStringLiteral("Localiza um registro"), QStyle::SP_FileDialogContentsView);
  // B_Localiza starts disabled and B_Tabela hidden; both are still added to the strip.
  B_Localiza->setEnabled(false);
  addToolBarItem(strip, B_Localiza);
  B_Tabela = createSpeedButton(strip.toolBar, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"), {},
                               QStyle::SP_FileDialogListView);
  B_Tabela->setVisible(false);
  addToolBarItem(strip, B_Tabela);
  layout->addWidget(strip.panel);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(kSearchPanelHeight);
  auto* panelLayout = new QHBoxLayout(Panel1);
  panelLayout->setContentsMargins(6, 4, 6, 4);
  ComboBox1 = new QComboBox(Panel1);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setFixedWidth(145);
  ComboBox2 = new QComboBox(Panel1);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  ComboBox2->setFixedWidth(81);
  // Items follow the order of searchComparisons, so an item's index is its position in that list;
  // ComboBox1 gets no items here.
  for (const std::string& comparison : searchComparisons()) ComboBox2->addItem(QString::fromStdString(comparison));
  Word_Search = new QLineEdit(Panel1);
  Word_Search->setObjectName(QStringLiteral("Word_Search"));
  Word_Search->setFixedWidth(196);
  panelLayout->addWidget(ComboBox1);
  panelLayout->addWidget(ComboBox2);
  panelLayout->addWidget(Word_Search);

  auto* letterCases = new QVBoxLayout;
  letterCases->setSpacing(0);
  QFont radioFont(QStringLiteral("Tahoma"));
  radioFont.setPixelSize(9);
  radioFont.setBold(true);
  // Captures radioFont and letterCases by reference, which holds because it is only called within
  // this function.
  auto radio = [&](const QString& name, const QString& caption) {
    auto* button = new QRadioButton(caption, Panel1);
    button->setObjectName(name);
    button->setFont(radioFont);
    letterCases->addWidget(button);
    return button;
  };
  RadioMaiuscula = radio(QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"));
  RadioMinuscula = radio(QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"));
  RadioIdentico = radio(QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"));
  // The three buttons share Panel1 as parent, so Qt's auto-exclusive radio buttons keep one
  // checked; upper case is the starting choice.
  RadioMaiuscula->setChecked(true);
  panelLayout->addLayout(letterCases);
  panelLayout->addStretch(1);
  layout->addWidget(Panel1);

  DBGrid1 = new DataGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  QFont titleFont = DBGrid1->horizontalHeader()->font();
  titleFont.setBold(true);
  DBGrid1->horizontalHeader()->setFont(titleFont);
  DataSource1 = new DataSetModel(*m_query, this);
  DataSource1->setObjectName(QStringLiteral("DataSource1"));
  DBGrid1->setModel(DataSource1);
  // Stretch 1 gives the grid all the height the toolbar and the fixed-height panel leave.
  layout->addWidget(DBGrid1, 1);

  // Tab runs from the field combo to the comparison, the search text, the letter case and the
  // grid.
  setTabOrder(ComboBox1, ComboBox2);
  setTabOrder(ComboBox2, Word_Search);
  setTabOrder(Word_Search, RadioMaiuscula);
  setTabOrder(RadioMaiuscula, DBGrid1);

  connect(B_OK, &QToolButton::clicked, this, &SearchDialog::B_OKClick);
  connect(B_Cancela, &QToolButton::clicked, this, &SearchDialog::B_CancelaClick);
  connect(B_Localiza, &QToolButton::clicked, this, &SearchDialog::B_LocalizaClick);
  // textChanged fires for every change of the text, including changes made by code.
  connect(Word_Search, &QLineEdit::textChanged, this, &SearchDialog::Word_SearchChange);
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &SearchDialog::DBGrid1DblClick);
  connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &SearchDialog::DBGrid1TitleClick);
  // selectionModel is the one setModel created, so this connect must follow setModel; DataSource1
  // as context drops it with the model. An invalid current index passes row -1.
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, DataSource1,
          [this](const QModelIndex& current) { DataSource1->setIndicatorRow(current.row()); });
}

void SearchDialog::createMenus() {
  // PopupMenu1 offers search, OK and cancel over the dialog and the grid; PopupMenu2 offers only
  // the search, for the search box.
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  Pesquisar1 = menuItem(PopupMenu1, QStringLiteral("Pesquisar1"), QStringLiteral("&Localizar"), QKeySequence(Qt::Key_F3));
  PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
  OK1 = menuItem(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), QKeySequence(Qt::Key_Return));
  Cancela1 = menuItem(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"), QKeySequence(Qt::Key_Escape));
  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  Localizar1 = menuItem(PopupMenu2, QStringLiteral("Localizar1"), QStringLiteral("Localizar"), QKeySequence(Qt::Key_Return));

  connect(Pesquisar1, &QAction::triggered, this, &SearchDialog::Pesquisar1Click);
  connect(OK1, &QAction::triggered, this, &SearchDialog::OK1Click);
  connect(Cancela1, &QAction::triggered, this, &SearchDialog::Cancela1Click);
  connect(Localizar1, &QAction::triggered, this, &SearchDialog::Localizar1Click);

  // The dialog and the grid share one menu; Word_Search gets the other in place of its own edit
  // menu.
  popupOn(this, PopupMenu1);
  popupOn(DBGrid1, PopupMenu1);
  popupOn(Word_Search, PopupMenu2);
}

}  // namespace forms
