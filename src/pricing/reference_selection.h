// Choosing the warehouse and the reference price table in the top panel of the
// worksheet tab: the two searches, the checks made when a field is left and
// the state they leave behind (the warehouse's company, the accepted table's
// key, whether its formulas are valid, the two description labels and
// Q_TabelaPreco). No widgets: the screen hands over its controls through
// ReferenceSelectionControls and the search dialog through a function, so the
// rules run the same against the real screen and against plain test doubles.
//
//   pricing::ReferenceSelection selection(controls, connection, search);
//   selection.edtAlmoxarifadoExit();        // label and company of the warehouse
//   selection.edtNumeroTabelaExit();        // table accepted or refused
//   if (selection.vSequencialTabelaPreco() != 0) ... load the worksheet
//
// Messages go through the user-interface services. Database errors of the
// look-ups are not caught: they leave the handler at once, with the state as
// far as it got, for the caller to report.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace dataaccess {
class Connection;
class Query;
}  // namespace dataaccess

namespace pricing {

inline constexpr const char* kTextoNenhum = "<Nenhum>";
inline constexpr const char* kTextoAlmoxarifadoNaoEncontrado = "O almoxarifado informado não foi encontrado!";
inline constexpr const char* kTextoInformarAlmoxarifado = "É necessário informar um \"Almoxarifado\".";
inline constexpr const char* kTextoTabelaNaoLocalizada =
    "Número de Tabela não localizado!\nVerifique se o número foi digitado corretamente.";

// The controls of the top panel as the rules see them. Texts are what the
// fields hold (the plain number while editing, never the painted form).
class ReferenceSelectionControls {
 public:
  virtual ~ReferenceSelectionControls() = default;

  virtual std::string almoxarifadoText() const = 0;
  virtual void setAlmoxarifadoValue(double value) = 0;
  virtual void setAlmoxarifadoText(const std::string& text) = 0;
  virtual std::string numeroTabelaText() const = 0;
  virtual void setNumeroTabelaText(const std::string& text) = 0;
  virtual void setDescAlmoxarifado(const std::string& caption) = 0;
  virtual std::string tabelaPrecoCaption() const = 0;
  virtual void setTabelaPreco(const std::string& caption) = 0;
  virtual void focusAlmoxarifado() = 0;
  virtual void focusNumeroTabela() = 0;
};

// The default warehouse of a company (ZEPRA_VEN.PARAMETROS), as the screen
// fills it in when shown; nothing when the company has none. Database errors
// leave it.
std::optional<double> defaultWarehouseOf(dataaccess::Connection& connection, double codigoEmpresa);

// TIPO_PRECO of the accepted reference table (Q_TabelaPreco's current row);
// empty when the query was never opened or holds no row.
std::string tipoPrecoReferencia(const dataaccess::Query& tabelaPreco);

// F_PesquisaGlobal7's Open with the fixed arguments of both searches (result
// column 1, search column 2, operator "Contendo", word search): the first
// column of the confirmed row, or nothing when the user cancels.
using SearchDialogOpen = std::function<std::optional<double>(const std::string& statement)>;

// A field's value as the numeric entry field reads it: the text as a number,
// 0 when empty or not a number.
double numericFieldValue(const std::string& text);
// A code in its shortest decimal text with a point ("90", "1.5"): what the
// fields are given and what goes into statement text.
std::string codeText(double value);
// The text read as an integer is not 0 (StrToIntDef-style: non-integers count as 0).
bool isNonZeroInteger(const std::string& text);

class ReferenceSelection {
 public:
  ReferenceSelection(ReferenceSelectionControls& controls, dataaccess::Connection& connection,
                     SearchDialogOpen search);
  ~ReferenceSelection();
  ReferenceSelection(const ReferenceSelection&) = delete;
  ReferenceSelection& operator=(const ReferenceSelection&) = delete;

  double vEmpresaAlmoxarifado() const { return m_empresaAlmoxarifado; }
  double vSequencialTabelaPreco() const { return m_sequencialTabelaPreco; }
  bool vFormulaValida() const { return m_formulaValida; }
  // The screen clears the flag each time it is shown.
  void setFormulaValida(bool valid) { m_formulaValida = valid; }

  // The accepted reference table with its type and base table; open only
  // after a table was accepted (the dependent-table pass reads TIPO_PRECO).
  dataaccess::Query& Q_TabelaPreco() const { return *m_tabelaPreco; }

  // The warehouse search; a confirmed row fills the field and runs the exit check.
  void btnAlmoxarifadoClick();
  // The warehouse field was left (also run by the show steps). A warehouse of
  // another company than the accepted table's clears the table and its
  // description.
  void edtAlmoxarifadoExit();
  // The price-table search of the warehouse's company.
  void btnPesquisaNumeroTabelaClick();
  // The table field was left: accepts the table or says why not.
  void edtNumeroTabelaExit();

  // The search statements, as the dialog receives them.
  static std::string warehouseSearchStatement();
  static std::string priceTableSearchStatement(double company);

 private:
  void reopenTabelaPreco();
  void forgetTable();

  ReferenceSelectionControls& m_controls;
  dataaccess::Connection& m_connection;
  SearchDialogOpen m_search;
  std::unique_ptr<dataaccess::Query> m_tabelaPreco;
  double m_empresaAlmoxarifado = 0;
  double m_sequencialTabelaPreco = 0;
  double m_empresaTabela = 0;  // the company the accepted table was found in
  bool m_formulaValida = false;
};

}  // namespace pricing
