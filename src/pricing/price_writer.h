// The database half of writing one listed product into a dependent table:
// the company's switches and flags (Q_Parametros), an item's current flags
// (Q_Campos, or those of every item of a table at once), the adjustment record
// (Q_InsertAjuste) and the steps decided by decidePriceWrites, each run by
// its reused statement: Q_InsertItemAjuste, Q_InsertPreco and Q_UpdatePreco
// as blocks with their own COMMIT, Q_ExcluiItemPreco committed by the
// connection. Errors are the data layer's and leave at once.
#pragma once

#include <memory>
#include <stdexcept>
#include <unordered_map>

#include "pricing/price_write_decision.h"

namespace dataaccess {
class Connection;
class Query;
}  // namespace dataaccess

namespace pricing {

// A Failure step: the product's price could not be read.
class PriceReadFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PriceWriter {
 public:
  explicit PriceWriter(dataaccess::Connection& connection);
  ~PriceWriter();
  PriceWriter(const PriceWriter&) = delete;
  PriceWriter& operator=(const PriceWriter&) = delete;

  CompanySwitches readSwitches(double codigoEmpresa);
  // Closes, binds and reopens Q_Parametros.
  CompanyParameters reopenParametros(double codigoEmpresa);
  // Closes, binds and reopens Q_Campos; an item that is gone reads as all 0.
  CurrentItemFields reopenCampos(double sequencialItemPreco);
  // The current flags of every item of a table, by SEQUENCIAL_ITEM_PRECO.
  std::unordered_map<double, CurrentItemFields> readCamposOfTable(double sequencialTabelaPreco);
  void insertAjuste(double idAjustePreco, double sequencialTabelaPreco);
  // Runs one step; a Failure step throws PriceReadFailure with its message.
  void write(const PriceWriteStep& step);

  dataaccess::Query& Q_Parametros() { return *m_parametros; }
  dataaccess::Query& Q_Campos() { return *m_campos; }

 private:
  void write(const AdjustmentLine& line);
  void write(const PriceInsert& insert);
  void write(const PriceUpdate& update);
  void write(const ItemDeletion& deletion);

  std::unique_ptr<dataaccess::Query> m_chaves;
  std::unique_ptr<dataaccess::Query> m_parametros;
  std::unique_ptr<dataaccess::Query> m_campos;
  std::unique_ptr<dataaccess::Query> m_camposTabela;
  std::unique_ptr<dataaccess::Query> m_insertAjuste;
  std::unique_ptr<dataaccess::Query> m_insertItemAjuste;
  std::unique_ptr<dataaccess::Query> m_insertPreco;
  std::unique_ptr<dataaccess::Query> m_updatePreco;
  std::unique_ptr<dataaccess::Query> m_excluiItemPreco;
};

}  // namespace pricing
