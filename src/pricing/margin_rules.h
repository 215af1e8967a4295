// The worksheet's margin rules: recalculating a row, "&Aplicar Margem",
// "&Recalcular Ajustado", the before-post recalculation and the grid editing
// events, together with the screen flag Alteracao they maintain. No widgets:
// the screen passes what each rule needs (the worksheet table, the grid's
// filtered records, the item index of cbBaseCalculo, the value of edtMargem,
// the user-interface services) and acts on the returned outcome.
//
//   pricing::WorksheetMargins margens;
//   planilha.setBeforePost([&](dataaccess::DataSet& table) {
//     margens.MemPlanilhaBeforePost(table, cbBaseCalculo->currentIndex());
//   });
//   if (margens.btnAplicarMargemClick(planilha, grid.filteredRecords(), basis, edtMargem.value(), ui)
//       == pricing::MarginOutcome::MarginNotInformed)
//     edtMargem->setFocus();
//   // grid signals:
//   margens.viewPlanilhaMARGEMPropertiesEditValueChanged();
//   margens.viewPlanilhaFocusedItemChanged(planilha, previousColumnName, columnName, basis);
//
// Prices are computed in extended precision and stored as doubles; a null
// field reads as 0. Errors of editing or posting a row (a failing before-post
// handler, a value the field refuses) leave the rule: rows posted before keep
// their values, the failing row's edit is cancelled, the record number is
// restored and the error reaches the caller.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace dataaccess {
class DataSet;
class Field;
}

namespace session {
class UserInterface;
}

namespace pricing {

// Item indexes of cbBaseCalculo and the texts of its entries.
enum class BaseCalculo { PrecoTabelaReferencia = 0, UltimaEntrada = 1, Cmp = 2, UltimaCompra = 3 };
inline constexpr std::string_view baseCalculoTexts[] = {"Preço Tabela Referencia", "Última Entrada", "CMP",
                                                         "Última Compra"};

// The worksheet field a selector index takes the base from; empty for an index
// outside 0..3 (no base, which calculates as 0).
std::string_view baseCalculoField(int basisIndex);

// How a button ended; the screen moves the focus to edtMargem on MarginNotInformed.
enum class MarginOutcome {
  Done,               // the selected rows were recalculated and posted
  WorksheetEmpty,     // nothing loaded: nothing shown, nothing done
  MarginNotInformed,  // "Margem não informada!" was shown
  NothingSelected,    // the selection warning was shown
};

class WorksheetMargins {
 public:
  // The worksheet holds values changed since it was loaded or applied.
  bool Alteracao() const { return m_alteracao; }
  void setAlteracao(bool changed) { m_alteracao = changed; }

  // Recalculates the current row, which must be in edit or insert state:
  // CALCULADO from the selector's base and MARGEM, AJUSTADO := CALCULADO when
  // copyToAdjusted, MARGEM_AJUSTADA from AJUSTADO over BASE_CALCULO. Sets Alteracao.
  void CalculaLinha(dataaccess::DataSet& worksheet, int basisIndex, bool copyToAdjusted);

  // Before-post handler of the worksheet: recalculates (keeping AJUSTADO)
  // only while Alteracao is set.
  void MemPlanilhaBeforePost(dataaccess::DataSet& worksheet, int basisIndex);

  // "&Aplicar Margem": MARGEM := margin on every selected row, CALCULADO
  // recalculated, AJUSTADO untouched.
  MarginOutcome btnAplicarMargemClick(dataaccess::DataSet& worksheet, std::span<const int> filteredRecords,
                                      int basisIndex, double margin, session::UserInterface& ui);

  // "&Recalcular Ajustado": AJUSTADO := CALCULADO on every selected row.
  MarginOutcome btnRecalcularMargemClick(dataaccess::DataSet& worksheet, std::span<const int> filteredRecords,
                                         session::UserInterface& ui);

  // The editors of "Marg. %" and "Ajustado" changed their value.
  void viewPlanilhaMARGEMPropertiesEditValueChanged() { m_alteracao = true; }
  void viewPlanilhaAJUSTADOPropertiesEditValueChanged() { m_alteracao = true; }

  // The grid's focus moved from column previousColumn to column (component
  // names such as "viewPlanilhaMARGEM"): leaving "Marg. %" with the row in
  // edit recalculates it with AJUSTADO following CALCULADO.
  void viewPlanilhaFocusedItemChanged(dataaccess::DataSet& worksheet, std::string_view previousColumn,
                                      std::string_view column, int basisIndex);

 private:
  // The price fields of the worksheet, looked up by name only when the table
  // (or its fields) differ from the last call: every post runs the rules.
  struct PriceFields {
    const dataaccess::DataSet* worksheet = nullptr;
    std::array<dataaccess::Field*, 9> fields{};
    std::array<int, 9> indexes{};
    dataaccess::Field* margem() const { return fields[0]; }
    dataaccess::Field* calculado() const { return fields[1]; }
    dataaccess::Field* ajustado() const { return fields[2]; }
    dataaccess::Field* margemAjustada() const { return fields[3]; }
    dataaccess::Field* baseCalculo() const { return fields[4]; }
    dataaccess::Field* base(int basisIndex) const;  // nullptr for an index outside 0..3
  };

  const PriceFields& priceFields(dataaccess::DataSet& worksheet);
  void storeCalculated(const PriceFields& price, int basisIndex);
  void storeAdjustedMargin(const PriceFields& price);

  bool m_alteracao = false;
  PriceFields m_priceFields;
};

}  // namespace pricing
