// The sheet the pricing screen prepares for every product: sixteen defined
// names in column B of rows 2 to 17 of the first sheet, fifteen inputs and
// the result `valor`. The screen defines them itself; the formula checker,
// the tests and the benchmark use this table to prepare the same sheet.
#pragma once

#include <array>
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

// Clears the first sheet and defines the names it lacks, bound to column B
// of their rows, with their labels in column A the first time.
void preparePriceSheet(Workbook& workbook);

}  // namespace formula
