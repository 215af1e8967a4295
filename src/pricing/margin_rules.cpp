// Margin and adjusted-price rules of the pricing worksheet.
#include "pricing/margin_rules.h"

#include <array>

#include "dataaccess/data_set.h"
#include "pricing/margin_arithmetic.h"
#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_selection.h"
#include "session/user_interface.h"

namespace pricing {

namespace {

// The grid component name of the "Marg. %" column, compared with the column names the focus event
// passes.
constexpr std::string_view marginColumnName = "viewPlanilhaMARGEM";

bool isEditing(const dataaccess::DataSet& worksheet) {
  return worksheet.state() == dataaccess::DataSetState::Edit || worksheet.state() == dataaccess::DataSetState::Insert;
}

// The order is relied on. margem() to baseCalculo() read positions 0-4, and the four base fields
// at 5-8 follow BaseCalculo's item order, which base(i) reads as fields[5 + i].
constexpr std::array<std::string_view, 9> priceFieldNames{
    fields::MARGEM,           fields::CALCULADO,      fields::AJUSTADO,
    fields::MARGEM_AJUSTADA,  fields::BASE_CALCULO,   fields::VALOR_REFERENCIA,
    fields::ULTIMA_ENTRADA,   fields::CUSTO_MEDIO_PONDERADO, fields::ULTIMA_COMPRA};

// A missing field reads as 0. With an out-of-range basis, CALCULADO becomes 0 + MARGEM x 0 / 100 =
// 0.
long double valueOf(const dataaccess::Field* field) { return field == nullptr ? 0.0L : field->asFloat(); }

}  // namespace

// Index 2 (Cmp), for example, gives fields[7], CUSTO_MEDIO_PONDERADO.
dataaccess::Field* WorksheetMargins::PriceFields::base(int basisIndex) const {
  if (basisIndex < 0 || basisIndex > 3) {
    return nullptr;
  }
  return fields[5 + static_cast<std::size_t>(basisIndex)];
}

const WorksheetMargins::PriceFields& WorksheetMargins::priceFields(dataaccess::DataSet& worksheet) {
  // Only the table is asked: a cached field may belong to a table that is gone.
  bool current = m_priceFields.worksheet == &worksheet;
  // The cache holds only while every stored index is below fieldCount, the field at that index is
  // the cached object and it still has the expected name. On the first call the stored table
  // pointer is null, so all nine are looked up.
  for (std::size_t position = 0; current && position < priceFieldNames.size(); ++position) {
    const int index = m_priceFields.indexes[position];
    current = index < worksheet.fieldCount() && &worksheet.field(index) == m_priceFields.fields[position] &&
              worksheet.field(index).name() == priceFieldNames[position];
  }
  if (!current) {
    m_priceFields.worksheet = &worksheet;
    for (std::size_t position = 0; position < priceFieldNames.size(); ++position) {
      m_priceFields.fields[position] = &worksheet.fieldByName(priceFieldNames[position]);
      m_priceFields.indexes[position] = m_priceFields.fields[position]->index();
    }
  }
  return m_priceFields;
}

void WorksheetMargins::storeCalculated(const PriceFields& price, int basisIndex) {
  // Base 100 with MARGEM 25 stores 125 in CALCULADO.
  price.calculado()->setAsFloat(calculatedPrice(valueOf(price.base(basisIndex)), valueOf(price.margem())));
}

// Reads BASE_CALCULO, not the selector's base. AJUSTADO 130 over BASE_CALCULO 100 stores 30.
void WorksheetMargins::storeAdjustedMargin(const PriceFields& price) {
  price.margemAjustada()->setAsFloat(adjustedMargin(valueOf(price.ajustado()), valueOf(price.baseCalculo())));
}

// Same order as positions 5-8 of priceFieldNames, so the name and the value a basis index selects
// agree.
std::string_view baseCalculoField(int basisIndex) {
  static constexpr std::array<std::string_view, 4> basisFields{fields::VALOR_REFERENCIA, fields::ULTIMA_ENTRADA,
                                                                fields::CUSTO_MEDIO_PONDERADO, fields::ULTIMA_COMPRA};
  if (basisIndex < 0 || basisIndex >= static_cast<int>(basisFields.size())) {
    return {};
  }
  return basisFields[static_cast<std::size_t>(basisIndex)];
}

void WorksheetMargins::CalculaLinha(dataaccess::DataSet& worksheet, int basisIndex, bool copyToAdjusted) {
  // Set before any write, so the flag stays set even when a write throws.
  m_alteracao = true;
  const PriceFields& price = priceFields(worksheet);
  // CALCULADO is stored first so the copy into AJUSTADO takes the new value, and MARGEM_AJUSTADA
  // is computed last from the final AJUSTADO.
  storeCalculated(price, basisIndex);
  if (copyToAdjusted) {
    price.ajustado()->setAsFloat(price.calculado()->asFloat());
  }
  storeAdjustedMargin(price);
}

void WorksheetMargins::MemPlanilhaBeforePost(dataaccess::DataSet& worksheet, int basisIndex) {
  // Passes false so an AJUSTADO edited by hand survives the post. The flag is not cleared here;
  // only setAlteracao clears it.
  if (m_alteracao) {
    CalculaLinha(worksheet, basisIndex, false);
  }
}

MarginOutcome WorksheetMargins::btnAplicarMargemClick(dataaccess::DataSet& worksheet,
                                                      std::span<const int> filteredRecords, int basisIndex,
                                                      double margin, session::UserInterface& ui) {
  if (!worksheet.active() || worksheet.isEmpty()) {
    return MarginOutcome::WorksheetEmpty;
  }
  // A margin of exactly 0 counts as not informed, so 0 % cannot be applied with this button.
  if (margin == 0.0) {
    ui.showMessage("Margem não informada!", session::MessageIcon::Warning);
    return MarginOutcome::MarginNotInformed;
  }
  if (ContaSelecionados(worksheet, filteredRecords) == 0) {
    ui.showMessage("Para aplicar a Margem, é necessário selecionar os produtos!", session::MessageIcon::Warning);
    return MarginOutcome::NothingSelected;
  }
  // A copy, so a field lookup run during the posts cannot change the fields this walk writes.
  const PriceFields price = priceFields(worksheet);
  // Each selected row is edited, written and posted on its own in table order. The flag is set
  // only after a successful post.
  forEachSelectedRow(
      worksheet, filteredRecords,
      [&] {
        worksheet.edit();
        price.margem()->setAsFloat(margin);
        storeCalculated(price, basisIndex);
        storeAdjustedMargin(price);
        worksheet.post();
        m_alteracao = true;
      },
      WalkOrder::Table);
  return MarginOutcome::Done;
}

MarginOutcome WorksheetMargins::btnRecalcularMargemClick(dataaccess::DataSet& worksheet,
                                                         std::span<const int> filteredRecords,
                                                         session::UserInterface& ui) {
  if (!worksheet.active() || worksheet.isEmpty()) {
    return MarginOutcome::WorksheetEmpty;
  }
  if (ContaSelecionados(worksheet, filteredRecords) == 0) {
    ui.showMessage("Para Recalcular Ajustado, é necessário selecionar os produtos!", session::MessageIcon::Warning);
    return MarginOutcome::NothingSelected;
  }
  const PriceFields price = priceFields(worksheet);
  // Copies the stored CALCULADO as it is; MARGEM and CALCULADO are not recalculated.
  forEachSelectedRow(
      worksheet, filteredRecords,
      [&] {
        worksheet.edit();
        price.ajustado()->setAsFloat(price.calculado()->asFloat());
        storeAdjustedMargin(price);
        worksheet.post();
        m_alteracao = true;
      },
      WalkOrder::Table);
  return MarginOutcome::Done;
}

void WorksheetMargins::viewPlanilhaFocusedItemChanged(dataaccess::DataSet& worksheet,
                                                      std::string_view previousColumn, std::string_view column,
                                                      int basisIndex) {
  // Acts only when the focus leaves the margin column for another column with the row in edit or
  // insert. Moves within "Marg. %" or on a browsing row do nothing.
  if (previousColumn != marginColumnName || column == marginColumnName || !isEditing(worksheet)) {
    return;
  }
  CalculaLinha(worksheet, basisIndex, true);
}

}  // namespace pricing
