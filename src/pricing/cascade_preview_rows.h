// The cascade preview as tables for the analyst: the captions, display
// formats and rows of one dependent table's products and of the reference
// prices below their basis, values in their native types. The preview
// dialog shows them and exports them to .xls with the same columns.
#pragma once

#include <string>

#include "pricing/cascade_preview.h"
#include "session/export_grid_model.h"

namespace pricing {

// "Atualização", "Inclusão", "Exclusão" or "" for none.
std::string actionText(PreviewAction action);

// One line of a table's counts: updates, inserts, deletions, adjustment
// lines by situation and, when the table stops, the failure and the
// products it leaves.
std::string tableSummary(const DependentTablePreview& table);

// Columns: Código, Ação, Preço Anterior, Preço Base, Calculado, Novo Preço,
// Variação %, Situação, Abaixo da Base; one data row per product in the
// preview's order. The sheet is named after the table's number.
session::GridExportModel tableRows(const DependentTablePreview& table);

// Columns: Código, Item, Ajustado, Base de Cálculo.
session::GridExportModel belowBasisRows(const CascadePreview& preview);

// While a minimum margin is set, the first tab lists the prices below their
// basis and those below the minimum margin together. Columns: Código, Item,
// Ajustado, Base de Cálculo, Marg.Aj., Abaixo da Base, Abaixo da Margem
// Mínima ("Sim" or empty); the rows below the basis first, then the others
// below the minimum.
session::GridExportModel belowBasisOrMinimumRows(const CascadePreview& preview);

// The first tab's title and line while a minimum margin is set:
// "Abaixo da Base (2) / da Margem Mínima (3)".
std::string belowBasisOrMinimumTitle(const CascadePreview& preview);
std::string belowBasisOrMinimumSummary(const CascadePreview& preview);

}  // namespace pricing
