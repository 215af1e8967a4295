// The screen's state and rules assembled for one batch run.
#include "batch_session.h"

#include "options.h"
#include "pricing/price_formula_loading.h"
#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_loader.h"
#include "session/shared_routines.h"
#include "session/user_interface.h"

namespace precificacao {

namespace {

// An unset company gives an empty text, and a set one is formatted through codeText.
std::string companyText(std::optional<double> company) {
  return company ? pricing::codeText(*company) : std::string();
}

}  // namespace

// The connection is configured and opened, and the company set, before the body builds the
// selection, main table and pass, which all use connection().
BatchSession::BatchSession(const Options& options, const std::string& password,
                           session::UserInterface& userInterface)
    : m_userInterface(userInterface), m_installed(userInterface, m_library) {
  session::ConnectionText text;
  text.serverName = options.database;
  text.userName = options.user;
  text.password = password;
  text.defaultCompany = companyText(options.defaultCompany);
  m_library.configureConnection(text);
  m_library.DBXConnection().open();
  if (options.company) m_library.SetEmpresa(*options.company);

  // A batch has no search dialog: a field that needs one is refused.
  m_selection = std::make_unique<pricing::ReferenceSelection>(
      static_cast<pricing::ReferenceSelectionControls&>(*this), connection(),
      [](const std::string&) { return std::optional<double>(); });
  pricing::defineWorksheetFields(m_worksheet);
  m_worksheet.open();
  // Fields are defined before open. The before-post hook recomputes margins with m_basis, so it
  // uses the basis set by the latest loadWorksheet.
  m_worksheet.setBeforePost([this](dataaccess::DataSet& table) { m_margins.MemPlanilhaBeforePost(table, m_basis); });
  m_mainTable = std::make_unique<dataaccess::Query>(connection());
  m_mainTable->setCachedUpdates(true);
  m_workbook = pricing::makeFormulaWorkbook();
  // The pass reads the warehouse's company and the price type through lambdas, so it sees the
  // selection's values at the moment it asks, not at construction.
  m_pass = std::make_unique<pricing::DependentTablePass>(
      connection(), *m_workbook, userInterface,
      pricing::DependentTablePassSources{
          [this] { return m_selection->vEmpresaAlmoxarifado(); },
          [this] { return pricing::tipoPrecoReferencia(m_selection->Q_TabelaPreco()); }});
  m_pass->setCascadeScope(options.cascade);
}

// Resets these three in a fixed order (the pass, then the selection, then the main table) before
// the other members are destroyed.
BatchSession::~BatchSession() {
  m_pass.reset();
  m_selection.reset();
  m_mainTable.reset();
}

// Installs this run's user interface and library as the process-wide ones, and the destructor
// clears both. A second session made while one lives would replace them, and the first one to end
// would clear them.
BatchSession::ProcessWide::ProcessWide(session::UserInterface& userInterface, session::TGlobal_Library& library) {
  // Rules that reach the process-wide services (the selection's checks,
  // the shared routines) find this run's.
  session::setUserInterface(&userInterface);
  session::Global_Library = &library;
}

BatchSession::ProcessWide::~ProcessWide() {
  session::Global_Library = nullptr;
  session::setUserInterface(nullptr);
}

// Without a given warehouse, the session company's default warehouse is used, and if there is none
// the warning names --warehouse. Success needs a nonzero company and a description other than
// kTextoNenhum after edtAlmoxarifadoExit runs, as the screen's field exit would.
bool BatchSession::chooseWarehouse(std::optional<double> warehouse) {
  if (!warehouse) warehouse = pricing::defaultWarehouseOf(connection(), session::RetornaEmpresa());
  if (!warehouse) {
    // The screen's warning points at its field; a command line has an option instead.
    m_userInterface.showMessage(std::string(pricing::kTextoInformarAlmoxarifado) +
                                    " Use --warehouse N: a empresa da sessão não tem almoxarifado padrão.",
                                session::MessageIcon::Warning);
    return false;
  }
  m_almoxarifado = pricing::codeText(*warehouse);
  m_selection->edtAlmoxarifadoExit();
  return m_selection->vEmpresaAlmoxarifado() != 0 && m_descAlmoxarifado != pricing::kTextoNenhum;
}

bool BatchSession::chooseTable(const std::string& numeroTabela) {
  m_numeroTabela = numeroTabela;
  // Clears the valid-formula flag before the field exit, so the previous table's result does not
  // carry over. Success means a nonzero table sequence.
  m_selection->setFormulaValida(false);
  m_selection->edtNumeroTabelaExit();
  return m_selection->vSequencialTabelaPreco() != 0;
}

bool BatchSession::loadWorksheet(int basis, double months) {
  const pricing::LoadInputs inputs{m_almoxarifado, m_numeroTabela, months, m_margins.Alteracao()};
  // The screen's checks run first on the current inputs. Any outcome other than Proceed stops
  // before the basis changes or the table loads.
  if (pricing::validateLoad(inputs, m_userInterface) != pricing::LoadCheck::Proceed) return false;
  m_basis = basis;
  pricing::WorksheetParameters parameters;
  parameters.codigoAlmoxarifado = pricing::warehouseParameter(m_almoxarifado);
  parameters.codigoEmpresa = m_selection->vEmpresaAlmoxarifado();
  parameters.sequencialTabelaPreco = m_selection->vSequencialTabelaPreco();
  parameters.meses = months;
  parameters.base = basis;
  pricing::loadWorksheet(*m_mainTable, m_worksheet, parameters);
  // After a fresh load, the margins start marked as unchanged.
  m_margins.setAlteracao(false);
  return true;
}

}  // namespace precificacao
