// The cascade preview as tables for the analyst: the captions, display
// formats and rows of one dependent table's products and of the reference
// prices below their basis, values in their native types. The preview
// dialog shows them and exports them to .xls with the same columns.
#pragma once

#include <string>
#include <vector>

#include "pricing/cascade_preview.h"
#include "session/export_grid_model.h"

namespace pricing {

// A product code as the spreadsheet should hold it: a number when it is one
// (digits without a leading zero, exact in a double), else the text.
session::ExportValue codeValue(const std::string& code);

// "Atualização", "Inclusão", "Exclusão" or "" for none.
std::string actionText(PreviewAction action);

// What the analyst should know about a table the pass re-prices all the
// same: "cancelada", "outra empresa", "não acompanha a base", "em ciclo" (it
// leads back to itself through its bases), in that order; empty for a table
// with none of them.
std::vector<std::string> tableFlags(const DependentTablePreview& table);

// The tab's title: "Tabela 22 (outra empresa)".
std::string tableTitle(const DependentTablePreview& table);
// With every level priced, the title opens with the table's level:
// "Nível 2: Tabela 805"; otherwise as above.
std::string tableTitle(const DependentTablePreview& table, CascadeScope scope);

// The preview's first line: over every dependent table, the prices that
// change, the items inserted and deleted, and how many of the tables are
// flagged.
std::string previewTotals(const CascadePreview& preview);

// One line of a table's counts (opening with the table's flags): updates, inserts, deletions, adjustment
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
