// The warehouse and reference-table rules of the pricing screen; see
// reference_selection.h.
#include "pricing/reference_selection.h"

#include <cstdio>

#include "dataaccess/format_settings.h"
#include "dataaccess/query.h"
#include "pricing/screen_caption.h"
#include "session/shared_routines.h"
#include "session/user_interface.h"

namespace pricing {

namespace {

// Table and key used by both RetornaValorCampo lookups in edtAlmoxarifadoExit.
constexpr const char* kWarehouseTable = "zepra_mat.almoxarifado";
constexpr const char* kWarehouseKey = "codigo_almoxarifado";

// The lines are the statement as the suite's database administrators know it,
// trailing blanks included.
constexpr const char* kPriceTableLines[] = {
    "SELECT TP.SEQUENCIAL_TABELA_PRECO,        ", "       TP.NUMERO_TABELA,                  ",
    "       TP.DESCRICAO,                      ", "       TP.CODIGO_EMPRESA,                 ",
    "       TP.FORMULA_VALIDA                  ", "FROM ZEPRA_VEN.TABELA_PRECO TP            ",
    "WHERE TP.CODIGO_EMPRESA = :CODIGO_EMPRESA ", "  AND TP.NUMERO_TABELA = :NUMERO_TABELA   ",
};

// Statement for m_tabelaPreco. It returns the table only when it has a base table, follows that
// base, is not cancelled and passes the DECODE test. A table of type 'CO' matches only a base that
// is also 'CO'; any other non-null type compares with itself and passes.
constexpr const char* kTabelaPrecoLines[] = {
    "SELECT /*PRG#7679*/ TP.SEQUENCIAL_TABELA_PRECO,",
    "       TP.NUMERO_TABELA NUMERO_TABELA_PRECO,",
    "       TP.DESCRICAO DESC_TABELA_PRECO,",
    "       TT.DESCRICAO DESCRICAO_TIPO_TABELA,",
    "       TP.TIPO_PRECO,",
    "       TB.NUMERO_TABELA || ' - ' || TB.DESCRICAO DESC_TABELA_BASE,",
    "       0 FLAG",
    "  FROM ZEPRA_VEN.TABELA_PRECO TP,",
    "       ZEPRA_VEN.TABELA_PRECO TB,",
    "       ZEPRA_VEN.TIPO_TABELA TT",
    " WHERE TP.SEQUENCIAL_TABELA_BASE = TB.SEQUENCIAL_TABELA_PRECO",
    "   AND TP.SEQUENCIAL_TABELA_BASE IS NOT NULL",
    "   AND TP.ATUALIZA_CONFORME_TABELA_BASE = 1",
    "   AND TT.ID_TIPO_TABELA = TP.ID_TIPO_TABELA",
    "   AND TP.CODIGO_EMPRESA = :CODIGO_EMPRESA",
    "   AND TP.TIPO_PRECO = DECODE(TP.TIPO_PRECO,'CO',TB.TIPO_PRECO,TP.TIPO_PRECO)",
    "   AND TP.CANCELADO = 0",
    "   AND TP.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO",
};

// The screen's caption titles the warehouse message; the table message has
// its own title.
constexpr const char* kTituloAtencao = " Atenção ";

// The title defaults to empty.
void inform(const std::string& text, session::MessageIcon icon, const std::string& title = {}) {
  session::userInterface().showMessage(text, icon, title);
}

}  // namespace

// Formats with up to 15 significant digits and no trailing zeros: 12 gives "12", 3.5 gives "3.5".
// The 40-byte buffer fits any %.15g result.
std::string codeText(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// Returns nullopt when the company has no parametros row or the column is null; otherwise the
// stored code.
std::optional<double> defaultWarehouseOf(dataaccess::Connection& connection, double codigoEmpresa) {
  dataaccess::Query query(connection);
  query.sql().add("SELECT almoxarifado_padrao             ");
  query.sql().add("  FROM zepra_ven.parametros            ");
  query.sql().add(" WHERE codigo_empresa = :codigo_empresa");
  query.paramByName("codigo_empresa").setAsFloat(codigoEmpresa);
  query.open();
  query.first();
  const dataaccess::Field& warehouse = query.fieldByName("almoxarifado_padrao");
  if (query.eof() || warehouse.isNull()) return std::nullopt;
  return warehouse.asFloat();
}

// An empty string stands for a closed or empty query, so callers get no type rather than an error.
std::string tipoPrecoReferencia(const dataaccess::Query& tabelaPreco) {
  if (!tabelaPreco.active() || tabelaPreco.isEmpty()) return {};
  return tabelaPreco.fieldByName("TIPO_PRECO").asString();
}

// Text that does not parse counts as 0, so an empty field and a non-number are treated alike.
double numericFieldValue(const std::string& text) { return dataaccess::tryParseFloat(text).value_or(0.0); }

bool isNonZeroInteger(const std::string& text) { return dataaccess::tryParseInteger(text).value_or(0) != 0; }

// The statement is added once here; only its parameters change, in reopenTabelaPreco.
ReferenceSelection::ReferenceSelection(ReferenceSelectionControls& controls, dataaccess::Connection& connection,
                                       SearchDialogOpen search)
    : m_controls(controls),
      m_connection(connection),
      m_search(std::move(search)),
      m_tabelaPreco(std::make_unique<dataaccess::Query>(connection)) {
  m_tabelaPreco->setCachedUpdates(true);
  for (const char* line : kTabelaPrecoLines) m_tabelaPreco->sql().add(line);
}

ReferenceSelection::~ReferenceSelection() = default;

// The quoted aliases name the search dialog's columns; only active warehouses are listed.
std::string ReferenceSelection::warehouseSearchStatement() {
  return "SELECT codigo_almoxarifado \"Código\", nome \"Descrição\", codigo_empresa \"Empresa\" "
         "FROM zepra_mat.almoxarifado WHERE ativo = 1 ORDER BY codigo_almoxarifado";
}

// The company is written into the text as its code, e.g. 1 gives "CODIGO_EMPRESA = 1  AND
// TP.CANCELADO = 0".
std::string ReferenceSelection::priceTableSearchStatement(double company) {
  return "SELECT TP.NUMERO_TABELA \"Número Tabela\", TP.DESCRICAO \"Descrição\" FROM ZEPRA_VEN.TABELA_PRECO TP "
         "WHERE TP.CODIGO_EMPRESA = " +
         codeText(company) + "  AND TP.CANCELADO = 0 ORDER BY 1";
}

// A cancelled search returns nullopt and changes nothing. A chosen code runs the exit handler,
// just as leaving the field would.
void ReferenceSelection::btnAlmoxarifadoClick() {
  const std::optional<double> code = m_search(warehouseSearchStatement());
  if (!code) return;
  m_controls.setAlmoxarifadoValue(*code);
  edtAlmoxarifadoExit();
}

// Zero shows kTextoNenhum. An unknown code is reported, clears the caption, sets the company to 0
// and returns focus. A found code sets name and company.
void ReferenceSelection::edtAlmoxarifadoExit() {
  const double warehouse = numericFieldValue(m_controls.almoxarifadoText());
  if (warehouse == 0) {
    m_controls.setDescAlmoxarifado(kTextoNenhum);
    return;
  }
  const std::optional<std::string> name =
      session::RetornaValorCampo(kWarehouseTable, "nome", kWarehouseKey, "", dataaccess::Value(warehouse));
  if (!name) {
    inform(kTextoAlmoxarifadoNaoEncontrado, session::MessageIcon::Information, kTituloPrecificacao);
    m_controls.setDescAlmoxarifado("");
    m_empresaAlmoxarifado = 0;
    m_controls.focusAlmoxarifado();
    return;
  }
  m_controls.setDescAlmoxarifado(*name);
  const std::optional<std::string> company =
      session::RetornaValorCampo(kWarehouseTable, "codigo_empresa", kWarehouseKey, "", dataaccess::Value(warehouse));
  m_empresaAlmoxarifado = dataaccess::parseFloat(company.value_or(""));
  // A table is dropped only when one was accepted and the new company differs. For example, a
  // table accepted under company 1 followed by a company-2 warehouse calls forgetTable.
  if (m_sequencialTabelaPreco != 0 && m_empresaAlmoxarifado != m_empresaTabela) forgetTable();
}

void ReferenceSelection::forgetTable() {
  // The accepted table belongs to the former warehouse's company: kept, it
  // would load an empty worksheet without a reason. The user is asked for a
  // table again, as when the field is emptied.
  m_sequencialTabelaPreco = 0;
  m_formulaValida = false;
  m_tabelaPreco->close();
  m_controls.setNumeroTabelaText("0");
  m_controls.setTabelaPreco(kTextoNenhum);
}

void ReferenceSelection::btnPesquisaNumeroTabelaClick() {
  // The table search needs a nonzero whole-number warehouse first, since its list depends on the
  // warehouse's company.
  if (!isNonZeroInteger(m_controls.almoxarifadoText())) {
    inform(kTextoInformarAlmoxarifado, session::MessageIcon::Information);
    m_controls.setNumeroTabelaText("");
    m_controls.focusAlmoxarifado();
    return;
  }
  // Focus moves before the search, so after a cancel it rests on the table field.
  m_controls.focusNumeroTabela();
  const std::optional<double> number = m_search(priceTableSearchStatement(m_empresaAlmoxarifado));
  if (!number) return;
  m_controls.setNumeroTabelaText(codeText(*number));
  edtNumeroTabelaExit();
}

void ReferenceSelection::edtNumeroTabelaExit() {
  const std::string numberText = m_controls.numeroTabelaText();
  const double number = numericFieldValue(numberText);
  // A table number without a warehouse is refused; a zero number falls through to the branch
  // below.
  if (numericFieldValue(m_controls.almoxarifadoText()) == 0 && number != 0) {
    inform(kTextoInformarAlmoxarifado, session::MessageIcon::Information);
    m_controls.setNumeroTabelaText("");
    m_controls.focusAlmoxarifado();
    return;
  }
  // Cleared before any lookup, so every early return below leaves no table accepted.
  m_sequencialTabelaPreco = 0;
  if (number == 0) {
    m_controls.setNumeroTabelaText("0");
    m_formulaValida = false;
    m_controls.setTabelaPreco(kTextoNenhum);
    return;
  }

  dataaccess::Query query(m_connection);
  for (const char* line : kPriceTableLines) query.sql().add(line);
  query.paramByName("CODIGO_EMPRESA").setAsFloat(m_empresaAlmoxarifado);
  // Bound as the typed text, not the parsed number.
  query.paramByName("NUMERO_TABELA").setAsString(numberText);
  query.open();
  if (query.isEmpty()) {
    inform(kTextoTabelaNaoLocalizada, session::MessageIcon::Warning, kTituloAtencao);
    m_controls.focusNumeroTabela();
    m_controls.setTabelaPreco("");
    m_formulaValida = false;
    return;
  }

  query.first();
  m_controls.setTabelaPreco(query.fieldByName("DESCRICAO").asString());
  m_sequencialTabelaPreco = query.fieldByName("SEQUENCIAL_TABELA_PRECO").asFloat();
  // Any value other than "N", empty included, counts as a valid formula.
  m_formulaValida = query.fieldByName("FORMULA_VALIDA").asString() != "N";
  if (!m_formulaValida) {
    // setTabelaPreco above has just set the caption, so the message names the description read
    // from this query.
    inform("A tabela selecionada contém erros nas fórmulas.\nVerifique as fórmulas da Tabela \"" + numberText + " - " +
               m_controls.tabelaPrecoCaption() + "\".",
           session::MessageIcon::Warning);
    m_controls.focusNumeroTabela();
    m_sequencialTabelaPreco = 0;
    m_controls.setTabelaPreco("");
    m_formulaValida = false;
    return;
  }
  // Records the company the table was accepted under; edtAlmoxarifadoExit compares it on a
  // warehouse change.
  m_empresaTabela = m_empresaAlmoxarifado;
  reopenTabelaPreco();
}

// Closed first, so the new parameters take effect when it opens again.
void ReferenceSelection::reopenTabelaPreco() {
  m_tabelaPreco->close();
  m_tabelaPreco->paramByName("CODIGO_EMPRESA").setAsFloat(m_empresaAlmoxarifado);
  m_tabelaPreco->paramByName("SEQUENCIAL_TABELA_PRECO").setAsFloat(m_sequencialTabelaPreco);
  m_tabelaPreco->open();
}

}  // namespace pricing
