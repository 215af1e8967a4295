// What the screen holds, without the screen: the session on the database the
// host would connect to (installation settings, role, company), the choice
// of warehouse and reference table made through the screen's own rules, the
// in-memory worksheet with its margin rules, and the dependent-table pass
// over the formula workbook. Refusals of the rules are shown through the
// user-interface services given and answered with false.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "dataaccess/mem_table.h"
#include "dataaccess/query.h"
#include "formula/workbook.h"
#include "pricing/dependent_table_pass.h"
#include "pricing/margin_rules.h"
#include "pricing/reference_selection.h"
#include "session/global_library.h"

namespace session {
class UserInterface;
}

namespace precificacao {

struct Options;

class BatchSession : private pricing::ReferenceSelectionControls {
 public:
  // Connects as the host does (the password given, never logged) and sets
  // the session's company when asked. Errors of the database or of the
  // settings leave the constructor.
  BatchSession(const Options& options, const std::string& password, session::UserInterface& userInterface);
  ~BatchSession() override;
  BatchSession(const BatchSession&) = delete;
  BatchSession& operator=(const BatchSession&) = delete;

  dataaccess::Connection& connection() { return m_library.DBXConnection(); }

  // The warehouse field left with the given code, or with the default
  // warehouse of the session's company when none is given. False (a message
  // shown) when it is refused or there is none.
  bool chooseWarehouse(std::optional<double> warehouse);
  // The reference-table field left with the table's number. False when refused.
  bool chooseTable(const std::string& numeroTabela);
  // "&Localiza" on the worksheet tab with the chosen warehouse and table.
  // False when the load's checks refuse.
  bool loadWorksheet(int basis, double months);

  pricing::ReferenceSelection& selection() { return *m_selection; }
  dataaccess::MemTable& worksheet() { return m_worksheet; }
  pricing::WorksheetMargins& margins() { return m_margins; }
  pricing::DependentTablePass& pass() { return *m_pass; }
  int basis() const { return m_basis; }
  std::string almoxarifado() const { return m_almoxarifado; }
  std::string numeroTabela() const { return m_numeroTabela; }
  std::string tabelaPreco() const { return m_tabelaPreco; }

  // Told after each product of the dependent-table pass.
  void setProgress(pricing::DependentTableProgress progress) { m_pass->setProgress(std::move(progress)); }

 private:
  std::string almoxarifadoText() const override { return m_almoxarifado; }
  void setAlmoxarifadoValue(double value) override { m_almoxarifado = pricing::codeText(value); }
  void setAlmoxarifadoText(const std::string& text) override { m_almoxarifado = text; }
  std::string numeroTabelaText() const override { return m_numeroTabela; }
  void setNumeroTabelaText(const std::string& text) override { m_numeroTabela = text; }
  void setDescAlmoxarifado(const std::string& caption) override { m_descAlmoxarifado = caption; }
  std::string tabelaPrecoCaption() const override { return m_tabelaPreco; }
  void setTabelaPreco(const std::string& caption) override { m_tabelaPreco = caption; }
  void focusAlmoxarifado() override {}
  void focusNumeroTabela() override {}

  // Installs the services and the session data module for the session's
  // lifetime, also when connecting fails.
  struct ProcessWide {
    ProcessWide(session::UserInterface& userInterface, session::TGlobal_Library& library);
    ~ProcessWide();
    ProcessWide(const ProcessWide&) = delete;
    ProcessWide& operator=(const ProcessWide&) = delete;
  };

  session::UserInterface& m_userInterface;
  session::TGlobal_Library m_library;
  ProcessWide m_installed;
  std::string m_almoxarifado;
  std::string m_descAlmoxarifado = pricing::kTextoNenhum;
  std::string m_numeroTabela;
  std::string m_tabelaPreco = pricing::kTextoNenhum;
  std::unique_ptr<pricing::ReferenceSelection> m_selection;
  dataaccess::MemTable m_worksheet;
  std::unique_ptr<dataaccess::Query> m_mainTable;
  pricing::WorksheetMargins m_margins;
  int m_basis = 0;
  std::unique_ptr<formula::Workbook> m_workbook;
  std::unique_ptr<pricing::DependentTablePass> m_pass;
};

}  // namespace precificacao
