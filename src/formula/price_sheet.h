// The sheet in which a price formula is evaluated for one product: sixteen
// defined names in column B of rows 2 to 17 of the first sheet, fifteen inputs
// and the result `valor`. The dependent-table pass of the pricing screen and
// the formula checker prepare it and load the formula through these routines,
// so a formula prices the same in both.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "formula/workbook.h"

namespace formula {

struct PriceSheetName {
  std::string_view name;
  int row;  // spreadsheet row, counted from 1
};

inline constexpr std::array<PriceSheetName, 16> kPriceSheetNames{{
    {"percentual_comissao", 2},
    {"percentual_margem", 3},
    {"percentual_investimento", 4},
    {"percentual_taxa_contratual", 5},
    {"percentual_prazo_pagto", 6},
    {"percentual_imposto", 7},
    {"preco_base", 8},
    {"frete_kg", 9},
    {"frete_tonelada", 10},
    {"quilometragem", 11},
    {"valor", 12},
    {"permite_desconto", 13},
    {"venda_liberada", 14},
    {"sob_consulta", 15},
    {"permite_alterar_preco", 16},
    {"forma_apuracao", 17},
}};

inline constexpr std::string_view kPriceResultName = "valor";

// Recalculations per product: a formula is evaluated eleven times in a row.
inline constexpr int kPriceRecalculations = 11;

// Defines one workbook-wide name bound to column$row of the sheet
// ("Planilha1!$B$8"); when labelColumn is not -1, writes "name:" in blue into
// that column of the same row; a formula that is not empty becomes the name's
// formula (its lines joined first), a value that is not 0 its value. Errors
// of the workbook (a name already defined, a formula that does not parse)
// are thrown.
void addPriceSheetName(Workbook& workbook, int sheetIndex, std::string_view name, std::string_view column, int row,
                       int labelColumn, std::string_view formula, double value);

// Clears the first sheet and defines the names it lacks, bound to column B
// of their rows, with their labels in column A the first time.
void preparePriceSheet(Workbook& workbook);

// The text that becomes the formula of `valor` for a stored formula: its
// lines joined into one, or nothing when it is blank (the product is then
// priced at its base price, whose text the caller supplies).
std::optional<std::string> priceFormulaText(std::string_view storedFormula);

}  // namespace formula
