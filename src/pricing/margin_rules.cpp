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

constexpr std::string_view marginColumnName = "viewPlanilhaMARGEM";

long double fieldValue(const dataaccess::DataSet& worksheet, std::string_view name) {
  return worksheet.fieldByName(name).asFloat();
}

long double baseOf(const dataaccess::DataSet& worksheet, int basisIndex) {
  const std::string_view field = baseCalculoField(basisIndex);
  return field.empty() ? 0.0L : fieldValue(worksheet, field);
}

void storeCalculated(dataaccess::DataSet& worksheet, int basisIndex) {
  worksheet.fieldByName(fields::CALCULADO)
      .setAsFloat(calculatedPrice(baseOf(worksheet, basisIndex), fieldValue(worksheet, fields::MARGEM)));
}

void storeAdjustedMargin(dataaccess::DataSet& worksheet) {
  worksheet.fieldByName(fields::MARGEM_AJUSTADA)
      .setAsFloat(adjustedMargin(fieldValue(worksheet, fields::AJUSTADO), fieldValue(worksheet, fields::BASE_CALCULO)));
}

bool isEditing(const dataaccess::DataSet& worksheet) {
  return worksheet.state() == dataaccess::DataSetState::Edit || worksheet.state() == dataaccess::DataSetState::Insert;
}

}  // namespace

std::string_view baseCalculoField(int basisIndex) {
  static constexpr std::array<std::string_view, 4> basisFields{fields::VALOR_REFERENCIA, fields::ULTIMA_ENTRADA,
                                                                fields::CUSTO_MEDIO_PONDERADO, fields::ULTIMA_COMPRA};
  if (basisIndex < 0 || basisIndex >= static_cast<int>(basisFields.size())) {
    return {};
  }
  return basisFields[static_cast<std::size_t>(basisIndex)];
}

void WorksheetMargins::CalculaLinha(dataaccess::DataSet& worksheet, int basisIndex, bool copyToAdjusted) {
  m_alteracao = true;
  storeCalculated(worksheet, basisIndex);
  if (copyToAdjusted) {
    dataaccess::Field& adjusted = worksheet.fieldByName(fields::AJUSTADO);
    adjusted.setAsFloat(worksheet.fieldByName(fields::CALCULADO).asFloat());
  }
  storeAdjustedMargin(worksheet);
}

void WorksheetMargins::MemPlanilhaBeforePost(dataaccess::DataSet& worksheet, int basisIndex) {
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
  if (margin == 0.0) {
    ui.showMessage("Margem não informada!", session::MessageIcon::Warning);
    return MarginOutcome::MarginNotInformed;
  }
  if (ContaSelecionados(worksheet, filteredRecords) == 0) {
    ui.showMessage("Para aplicar a Margem, é necessário selecionar os produtos!", session::MessageIcon::Warning);
    return MarginOutcome::NothingSelected;
  }
  forEachSelectedRow(worksheet, filteredRecords, [&] {
    worksheet.edit();
    worksheet.fieldByName(fields::MARGEM).setAsFloat(margin);
    storeCalculated(worksheet, basisIndex);
    storeAdjustedMargin(worksheet);
    worksheet.post();
    m_alteracao = true;
  });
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
  forEachSelectedRow(worksheet, filteredRecords, [&] {
    worksheet.edit();
    worksheet.fieldByName(fields::AJUSTADO).setAsFloat(worksheet.fieldByName(fields::CALCULADO).asFloat());
    storeAdjustedMargin(worksheet);
    worksheet.post();
    m_alteracao = true;
  });
  return MarginOutcome::Done;
}

void WorksheetMargins::viewPlanilhaFocusedItemChanged(dataaccess::DataSet& worksheet,
                                                      std::string_view previousColumn, std::string_view column,
                                                      int basisIndex) {
  if (previousColumn != marginColumnName || column == marginColumnName || !isEditing(worksheet)) {
    return;
  }
  CalculaLinha(worksheet, basisIndex, true);
}

}  // namespace pricing
