// The dependent-table pass: after the prices of a table changed (applying
// prices, undoing an application), every table based directly on it is
// re-priced product by product; when the analyst asks for every level
// (setCascadeScope), the tables below those follow, level by level, each
// from its base's prices as they stand after its base was priced
// (cascade_levels.h). A table that leads back to itself through its bases
// is priced once and reported in a warning box after it. For each dependent table D, in key order,
// its product list (Q_AtualizaPreco) is read in full, each product's inputs
// and D's formula are evaluated in the formula workbook and the result is
// written by AtualizaPrecosTabela: an adjustment line in D's adjustment
// record, and an update, insertion or deletion of D's item as the company's
// switches allow. Every write commits on its own.
//
// Within one dependent table, the company's switches and flags are read once,
// at its first listed product, and the current flags of its items at its first
// update: they are the company's and the items' values, which the pass itself
// does not change in any way a later product could see. A direct call of
// AtualizaPrecosTabela (outside the pass) reads them for its product.
//
//   DependentTablePass pass(connection, workbook, userInterface, sources);
//   pass.vAtualizouFilha = false;
//   pass.AtualizaTabelasFilhas(vSequencialTabelaPreco);
//   if (pass.vAtualizouFilha) ...
//
// An error while one dependent table is processed is shown in an error box
// naming the product and table, the rest of that table is skipped and the
// pass goes on with the next one. An error reading the list of dependent
// tables leaves the pass.
#pragma once

#include <functional>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>

#include "pricing/cascade_levels.h"
#include "pricing/listed_product.h"
#include "pricing/price_write_decision.h"

namespace dataaccess {
class Connection;
class Query;
}  // namespace dataaccess

namespace formula {
class Workbook;
}

namespace session {
class UserInterface;
}

namespace pricing {

class PriceWriter;

// What the pass reads from its screen at the moment it needs it.
struct DependentTablePassSources {
  // vEmpresaAlmoxarifado: the company whose parameters govern the writes.
  std::function<double()> empresaAlmoxarifado;
  // TIPO_PRECO of Q_TabelaPreco's current row; empty when it holds no row or
  // was never opened.
  std::function<std::string()> tipoPrecoReferencia;
};

// The warning after a table that leads back to itself through its bases
// was priced: "A tabela 801 leva de volta a si mesma pelas tabelas base: ...".
std::string textoTabelaEmCiclo(const std::string& numeroTabela);

// Told after each product of a dependent table is written, with the count
// written so far and the table's product count (front ends showing progress).
using DependentTableProgress = std::function<void(double dependentKey, int done, int total)>;

// Where the whole pass is, for a progress window: told when a dependent table
// starts (total 0 while its list is read), once its list is read, after each
// of its products is written, and once more when the last table is done
// (finished).
struct DependentTablePassStep {
  std::span<const double> tables;  // every dependent table of the pass, in order
  std::size_t tableIndex = 0;      // the one being priced
  bool listRead = false;           // its product list has been read
  int done = 0;                    // its products written so far
  int total = 0;                   // its products listed
  bool finished = false;           // every table is done (tableIndex is tables.size())
};
using DependentTablePassProgress = std::function<void(const DependentTablePassStep& step)>;

class DependentTablePass {
 public:
  DependentTablePass(dataaccess::Connection& connection, formula::Workbook& workbook,
                     session::UserInterface& userInterface, DependentTablePassSources sources);
  ~DependentTablePass();
  DependentTablePass(const DependentTablePass&) = delete;
  DependentTablePass& operator=(const DependentTablePass&) = delete;

  // Re-prices every table whose SEQUENCIAL_TABELA_BASE is baseKey, and
  // with CascadeScope::AllLevels every table below those.
  void AtualizaTabelasFilhas(double baseKey);
  // DirectDependents until told otherwise.
  void setCascadeScope(CascadeScope scope) { m_scope = scope; }
  CascadeScope cascadeScope() const { return m_scope; }
  // Writes one listed product whose formula was evaluated in workbook.
  // Errors leave at once.
  void AtualizaPrecosTabela(formula::Workbook& workbook, const ListedProduct& row);

  void setProgress(DependentTableProgress progress) { m_progress = std::move(progress); }
  void setPassProgress(DependentTablePassProgress progress) { m_passProgress = std::move(progress); }

  dataaccess::Query& Q_AtualizaPreco() { return *m_atualizaPreco; }
  PriceWriter& writer() { return *m_writer; }

  // The dependent table of the current adjustment record and its id; 0 when none.
  double tabela_preco = 0;
  double vid_ajuste_preco = 0;
  // Turns true after each listed product written without error; never cleared here.
  bool vAtualizouFilha = false;

 private:
  // What the pass reads once for the dependent table in progress.
  // (No default member initializer: Clang cannot default-construct a nested
  // class that has one inside std::optional before the enclosing class ends.)
  struct TableReadings {
    double dependentKey;
    std::optional<CompanySwitches> switches;
    std::optional<CompanyParameters> parametros;
    std::optional<std::unordered_map<double, CurrentItemFields>> campos;
  };

  // Returns D's number as its rows give it; D's key when it listed none.
  std::string processTable(double dependentKey, DependentTablePassStep& step);
  void tell(const DependentTablePassStep& step) const {
    if (m_passProgress) m_passProgress(step);
  }
  CurrentItemFields currentFields(const ListedProduct& row);

  dataaccess::Connection& m_connection;
  formula::Workbook& m_workbook;
  session::UserInterface& m_userInterface;
  DependentTablePassSources m_sources;
  CascadeScope m_scope = CascadeScope::DirectDependents;
  DependentTableProgress m_progress;
  DependentTablePassProgress m_passProgress;
  std::unique_ptr<dataaccess::Query> m_atualizaPreco;
  std::unique_ptr<PriceWriter> m_writer;
  // Set while processTable runs; empty for a direct AtualizaPrecosTabela.
  std::optional<TableReadings> m_table;
};

}  // namespace pricing
