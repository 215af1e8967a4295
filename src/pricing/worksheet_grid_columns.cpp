// The worksheet grid's bands and columns as the screen was designed.
#include "pricing/worksheet_grid_columns.h"

#include <array>

namespace pricing {

namespace {

// Each display format has a positive section and then a negative section after the ';'.
// displayDecimals reads these two as 3 and 4 decimals.
constexpr std::string_view quantityFormat = ",0.000;-,0.000";
constexpr std::string_view priceFormat = ",0.0000;-,0.0000";

// Fields are index, caption, placement, header style, width (0 means fitted) and hiddenAtStart.
// Only "Última Atualização" sets hiddenAtStart. It is listed after "Preços" but is placed as
// Scrolling.
const std::array<BandDefinition, 6> bands{{
    {0, "Produto", BandPlacement::FixedLeft, GridStyle::None, 530},
    {1, "Estoque", BandPlacement::Scrolling, GridStyle::cxStyle5, 424},
    {2, "Compras", BandPlacement::Scrolling, GridStyle::cxStyle9, 259},
    {3, "Vendas", BandPlacement::Scrolling, GridStyle::cxStyle11, 0},
    {4, "Preços", BandPlacement::FixedRight, GridStyle::None, 0},
    {5, "Última Atualização", BandPlacement::Scrolling, GridStyle::None, 0, true},
}};

using Editor = ColumnEditor;
using Role = ColumnRole;
using Style = GridStyle;

// Fields are name, field, caption, band, position, editor, edit decimals, display format, width,
// minimum width, header style, editable and role. The array index is the model column number: for
// example SELECIONA is 0, MARGEM is 27 and AJUSTADO is 29. Inserting an entry renumbers every
// later column. Only SELECIONA, MARGEM and AJUSTADO are editable, and only SELECIONA uses a check
// box.
const std::array<ColumnDefinition, 37> allColumns{{
    {"viewPlanilhaSELECIONA", "SELECIONA", "", 0, 0, Editor::CheckBox, 0, "", 23, 23, Style::cxStyle1, true, Role::Data},
    {"viewPlanilhaCODIGO_PRODUTO", "CODIGO_PRODUTO", "Código", 0, 1, Editor::Plain, 0, "", 55, 0, Style::None, false, Role::Data},
    {"viewPlanilhaDESCRICAO_PRODUTO", "DESCRICAO_PRODUTO", "Descrição", 0, 2, Editor::Plain, 0, "", 319, 250, Style::None, false, Role::Data},
    {"viewPlanilhaCODIGO_UNIDADE_MEDIDA", "CODIGO_UNIDADE_MEDIDA", "Unid.", 0, 3, Editor::Plain, 0, "", 52, 35, Style::None, false, Role::Data},
    {"viewPlanilhaDESCRICAO_FAMILIA", "DESCRICAO_FAMILIA", "Família", 0, 4, Editor::Plain, 0, "", 0, 0, Style::None, false, Role::Grouping},
    {"viewPlanilhaDESCRICAO_LINHA", "DESCRICAO_LINHA", "Linha", 0, 5, Editor::Plain, 0, "", 38, 0, Style::None, false, Role::Grouping},
    {"viewPlanilhaGRUPO_PRODUTO", "GRUPO_PRODUTO", "Grupo", 0, 6, Editor::Plain, 0, "", 0, 0, Style::None, false, Role::Grouping},
    {"viewPlanilhaSEQUENCIAL_ITEM_PRECO", "SEQUENCIAL_ITEM_PRECO", "SEQUENCIAL_ITEM_PRECO", 0, 7, Editor::Plain, 0, "", 0, 0, Style::None, false, Role::RowKey},
    {"viewPlanilhaSITUACAO", "SITUACAO", "Sit.Bloqueio", 0, 8, Editor::Plain, 0, "", 64, 0, Style::None, false, Role::Situation},
    {"viewPlanilhaESTOQUE", "ESTOQUE", "Atual", 1, 0, Editor::Numeric, 3, quantityFormat, 100, 70, Style::cxStyle5, false, Role::Data},
    {"viewPlanilhaVOLUME", "VOLUME", "Volumes", 1, 1, Editor::Numeric, 3, quantityFormat, 100, 70, Style::cxStyle5, false, Role::Data},
    {"viewPlanilhaTRANSITO", "TRANSITO", "Trânsito", 1, 2, Editor::Numeric, 3, quantityFormat, 100, 70, Style::cxStyle5, false, Role::Data},
    {"viewPlanilhaTOTAL", "TOTAL", "TOTAL", 1, 3, Editor::Numeric, 3, quantityFormat, 100, 70, Style::cxStyle10, false, Role::Data},
    {"viewPlanilhaCUSTO_MEDIO_PONDERADO", "CUSTO_MEDIO_PONDERADO", "CMP", 1, 4, Editor::Numeric, 4, priceFormat, 100, 70, Style::cxStyle10, false, Role::Data},
    {"viewPlanilhaULTIMA_ENTRADA", "ULTIMA_ENTRADA", "Ult. Entr.", 1, 5, Editor::Numeric, 4, priceFormat, 100, 70, Style::cxStyle10, false, Role::Data},
    {"viewPlanilhaQUANTIDADE_SOLICITACAO", "QUANTIDADE_SOLICITACAO", "Solicitado", 2, 0, Editor::Numeric, 3, quantityFormat, 100, 70, Style::cxStyle9, false, Role::Data},
    {"viewPlanilhaCOMPRAS", "COMPRAS", "Comprado", 2, 1, Editor::Numeric, 3, quantityFormat, 100, 70, Style::cxStyle9, false, Role::Data},
    {"viewPlanilhaULTIMA_COMPRA", "ULTIMA_COMPRA", "Ult.Comp", 2, 2, Editor::Numeric, 4, quantityFormat, 111, 70, Style::cxStyle8, false, Role::Data},
    {"viewPlanilhaQTDE_VENDIDA", "QTDE_VENDIDA", "Vendas", 3, 0, Editor::Numeric, 3, quantityFormat, 0, 70, Style::cxStyle11, false, Role::Data},
    {"viewPlanilhaMEDIA_QTDE", "MEDIA_QTDE", "p/ Mês", 3, 1, Editor::Numeric, 3, quantityFormat, 0, 70, Style::cxStyle11, false, Role::Data},
    {"viewPlanilhaMEDIA_VALOR", "MEDIA_VALOR", "R$ / Mês", 3, 2, Editor::Numeric, 4, priceFormat, 0, 70, Style::cxStyle12, false, Role::Data},
    {"viewPlanilhaSEMANA_3", "SEMANA_3", "Sem - 3", 3, 3, Editor::Numeric, 3, quantityFormat, 0, 70, Style::cxStyle11, false, Role::Data},
    {"viewPlanilhaSEMANA_2", "SEMANA_2", "Sem - 2", 3, 4, Editor::Numeric, 3, quantityFormat, 0, 70, Style::cxStyle11, false, Role::Data},
    {"viewPlanilhaSEMANA_1", "SEMANA_1", "Sem - 1", 3, 5, Editor::Numeric, 3, quantityFormat, 0, 70, Style::cxStyle11, false, Role::Data},
    {"viewPlanilhaVALOR_REFERENCIA", "VALOR_REFERENCIA", "R$ Ref.", 4, 0, Editor::Numeric, 4, priceFormat, 74, 70, Style::None, false, Role::Data},
    {"viewPlanilhaBASE_CALCULO", "BASE_CALCULO", "B. Calc.", 4, 1, Editor::Numeric, 4, priceFormat, 0, 70, Style::None, false, Role::Data},
    {"viewPlanilhaColumn1", "MARGEM_ATUAL", "% Atual", 4, 2, Editor::Plain, 0, "", 0, 64, Style::None, false, Role::Data},
    {"viewPlanilhaMARGEM", "MARGEM", "Marg. %", 4, 3, Editor::Numeric, 4, priceFormat, 0, 70, Style::cxStyle1, true, Role::Data},
    {"viewPlanilhaCALCULADO", "CALCULADO", "Calculado", 4, 4, Editor::Numeric, 4, priceFormat, 0, 70, Style::cxStyle13, false, Role::Data},
    {"viewPlanilhaAJUSTADO", "AJUSTADO", "Ajustado", 4, 5, Editor::Numeric, 4, priceFormat, 0, 70, Style::cxStyle1, true, Role::Data},
    {"viewPlanilhaMARGEM_AJUSTADA", "MARGEM_AJUSTADA", "Marg.Aj.", 4, 6, Editor::Numeric, 4, priceFormat, 0, 70, Style::cxStyle13, false, Role::Data},
    {"viewPlanilhaPRECO_ANTERIOR", "PRECO_ANTERIOR", "PRECO_ANTERIOR", 4, 7, Editor::Numeric, 4, priceFormat, 0, 0, Style::None, false, Role::Hidden},
    // The latest application of each item, read after the load; never edited.
    {"viewPlanilhaDATA_ULTIMA_ATUALIZACAO", "DATA_ULTIMA_ATUALIZACAO", "Data", 5, 0, Editor::Plain, 0, "", 0, 70, Style::None, false, Role::Data},
    {"viewPlanilhaBASE_ULTIMA_ATUALIZACAO", "BASE_ULTIMA_ATUALIZACAO", "Base Cálculo", 5, 1, Editor::Numeric, 4, priceFormat, 0, 70, Style::None, false, Role::Data},
    {"viewPlanilhaTIPO_BASE_ULTIMA_ATUALIZACAO", "TIPO_BASE_ULTIMA_ATUALIZACAO", "Tipo Base", 5, 2, Editor::Plain, 0, "", 0, 70, Style::None, false, Role::Data},
    {"viewPlanilhaAJUSTADO_ULTIMA_ATUALIZACAO", "AJUSTADO_ULTIMA_ATUALIZACAO", "Preço Ajustado", 5, 3, Editor::Numeric, 4, priceFormat, 0, 70, Style::None, false, Role::Data},
    {"viewPlanilhaVARIACAO_BASE", "VARIACAO_BASE", "Var. Base %", 5, 4, Editor::Numeric, 4, priceFormat, 0, 70, Style::None, false, Role::Data},
}};


}  // namespace

// Both spans view static arrays, so they stay valid for the whole program.
std::span<const BandDefinition> worksheetBands() { return bands; }

std::span<const ColumnDefinition> worksheetColumns() { return allColumns; }

// This is a linear, exact-match search over all 37 entries. "MARGEM" gives 27 and does not match
// "MARGEM_ATUAL"; an unknown field gives -1.
int columnIndexByField(std::string_view field) {
  for (std::size_t index = 0; index < allColumns.size(); ++index) {
    if (allColumns[index].field == field) {
      return static_cast<int>(index);
    }
  }
  return -1;
}

// This is the same search, but over the component names.
int columnIndexByName(std::string_view name) {
  for (std::size_t index = 0; index < allColumns.size(); ++index) {
    if (allColumns[index].name == name) {
      return static_cast<int>(index);
    }
  }
  return -1;
}

// The pointer points into the static array, so it never dangles; it is null when the field is
// unknown.
const ColumnDefinition* findColumnByField(std::string_view field) {
  const int index = columnIndexByField(field);
  return index < 0 ? nullptr : &allColumns[static_cast<std::size_t>(index)];
}

// Worked example: ",0.000;-,0.000" has the positive section ",0.000", the point is at offset 2,
// and the three zeros after it give 3. A format without a point, such as ",0", gives 0.
int displayDecimals(std::string_view displayFormat) {
  if (displayFormat.empty()) {
    return -1;
  }
  // Without a ';', find returns npos and substr keeps the whole format as the positive section.
  const std::string_view positive = displayFormat.substr(0, displayFormat.find(';'));
  const std::size_t point = positive.find('.');
  if (point == std::string_view::npos) {
    return 0;
  }
  int decimals = 0;
  // Counting stops at the first character that is neither '0' nor '#', so text after the digits is
  // ignored.
  for (std::size_t index = point + 1; index < positive.size() && (positive[index] == '0' || positive[index] == '#'); ++index) {
    ++decimals;
  }
  return decimals;
}

}  // namespace pricing
