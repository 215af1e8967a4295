// Demo generator, second part: payment conditions, table types, price tables
// and their items. Each company has a reference table; the first company has a
// second one. Dependent tables follow them through stored formulas that use
// several inputs and functions; among them one is marked invalid ('N') with a
// formula that does not parse, one is cancelled, one belongs to another
// company, one has price type "CO" and has a dependent of its own, one has no
// formula (its prices follow the base price) and one is written over several
// lines.
//
// The formulas use neither argument separators nor decimal literals, so they
// read the same whatever decimal separator the user's locale has.
#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include "suitedb/demo_model.h"
#include "suitedb/sqlite_statement.h"

namespace suitedb {

namespace {

struct PriceTableDefinition {
  int key;
  int number;
  const char* description;
  int company;
  int tableType;
  const char* priceType;
  bool cancelled;
  const char* formulaValidity;  // nullptr: null, which counts as valid
  int baseKey;                  // 0: reference table
  int followsBase;              // -1: null
  double share;                 // reference: share of the catalog; dependent: share of the base's items
  const char* formula;          // nullptr: none
};

constexpr std::array<PriceTableDefinition, 15> tableDefinitions = {{
    {1, 1, "Tabela Base Distribuidora", 1, 1, "VE", false, "S", 0, -1, 1.0, nullptr},
    {2, 2, "Atacado", 1, 2, "VE", false, "S", 1, 1, 0.92,
     "INT(preco_base * (100 + percentual_margem) * (100 + percentual_imposto) / 100 + 1/2) / 100"},
    {3, 3, "Varejo Consumidor", 1, 4, "CO", false, "S", 1, 1, 0.9,
     "preco_base * (1 + percentual_margem / 100)\r\n"
     "  / (1 - (percentual_comissao + percentual_prazo_pagto) / 100)\r\n"
     "  + frete_kg + ABS(frete_tonelada) / 1000"},
    {4, 4, "Tabela Com Erro na Fórmula", 1, 1, "VE", false, "N", 1, 1, 0.9,
     "preco_base * (1 + percentual_margem / 100"},
    {5, 5, "Promoção Encerrada", 1, 3, "VE", true, "S", 1, 1, 0.5, "preco_base * 9 / 10"},
    {6, 6, "Varejo Clube", 1, 4, "CO", false, "S", 3, 1, 0.9,
     "TRUNC(preco_base * (100 - percentual_comissao)) / 100"},
    {10, 10, "Tabela Base Food Service", 1, 1, "VE", false, "S", 0, -1, 0.3, nullptr},
    {11, 11, "Food Service Espelho", 1, 2, "VE", false, nullptr, 10, 1, 0.95, nullptr},
    {12, 12, "Food Service Frete", 1, 2, "VE", false, "S", 10, 0, 0.9,
     "preco_base + frete_tonelada * quilometragem / 1000 + INT(percentual_investimento)"},
    {20, 1, "Tabela Base Frios", 2, 1, "VE", false, nullptr, 0, -1, 1.0, nullptr},
    {21, 2, "Frios Atacado", 2, 2, "VE", false, "S", 20, 1, 0.92,
     "preco_base * (1 + percentual_margem / 100) * (1 + percentual_taxa_contratual / 100)"},
    {22, 50, "Frios Exportação", 2, 2, "VE", false, "S", 1, 1, 0.6,
     "preco_base * (1 + percentual_margem / 100) + frete_kg"},
    {30, 1, "Tabela Base Cereais", 3, 1, "VE", false, "S", 0, -1, 1.0, nullptr},
    {31, 2, "Cereais Unitário", 3, 2, "UN", false, "S", 30, 1, 0.9,
     "INT(preco_base * (100 + percentual_margem)) / 100"},
    {40, 1, "Tabela Representantes", 4, 1, "VE", false, "S", 0, -1, 1.0, nullptr},
}};

// Null with the given share, else the drawn value.
template <typename Draw>
auto orNull(DemoRandom& random, double nullShare, Draw draw) -> std::optional<decltype(draw())> {
  if (random.chance(nullShare)) {
    return std::nullopt;
  }
  return draw();
}

void writeReferenceData(sqlite3* db) {
  executeScript(db,
                "INSERT INTO zepra_ven__condicao_pagamento VALUES (1, 'À vista'), (2, '30 dias'),"
                " (3, '30/60/90 dias');"
                "INSERT INTO zepra_ven__tipo_tabela VALUES (1, 'Tabela de Venda'), (2, 'Tabela de Atacado'),"
                " (3, 'Tabela Promocional'), (4, 'Tabela de Consumidor');");
}

void writeTable(DemoModel& model, DemoRandom& random, const PriceTableDefinition& definition) {
  SqliteStatement table(model.db,
                        "INSERT INTO zepra_ven__tabela_preco (sequencial_tabela_preco, numero_tabela, descricao,"
                        " codigo_empresa, id_tipo_tabela, tipo_preco, cancelado, formula_valida,"
                        " sequencial_tabela_base, atualiza_conforme_tabela_base, percentual_comissao,"
                        " percentual_margem, percentual_investimentos, percentual_taxa_contratual,"
                        " percentual_prazo_pagamento, percentual_impostos, frete_kg, frete_tonelada, quantidade_km,"
                        " formula) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  table.bind(1, definition.key).bind(2, definition.number).bind(3, definition.description).bind(4, definition.company);
  table.bind(5, definition.tableType).bind(6, definition.priceType).bind(7, definition.cancelled ? 1 : 0);
  if (definition.formulaValidity != nullptr) {
    table.bind(8, definition.formulaValidity);
  } else {
    table.bindNull(8);
  }
  table.bind(9, definition.baseKey != 0 ? std::optional<std::int64_t>(definition.baseKey) : std::nullopt);
  table.bind(10, definition.followsBase >= 0 ? std::optional<std::int64_t>(definition.followsBase) : std::nullopt);
  const bool dependent = definition.baseKey != 0;
  table.bind(11, dependent ? random.amount(1, 5, 2) : 0.0);
  table.bind(12, dependent ? random.amount(8, 30, 2) : 0.0);
  table.bind(13, dependent ? random.amount(0, 2.5, 2) : 0.0);
  table.bind(14, dependent ? random.amount(0, 3, 2) : 0.0);
  table.bind(15, dependent ? random.amount(0, 4, 2) : 0.0);
  table.bind(16, dependent ? random.amount(4, 18, 2) : 0.0);
  table.bind(17, dependent ? random.amount(0, 0.5, 4) : 0.0);
  table.bind(18, dependent ? random.amount(0, 90, 2) : 0.0);
  table.bind(19, dependent ? random.amount(0, 450, 0) : 0.0);
  if (definition.formula != nullptr) {
    table.bind(20, definition.formula);
  } else {
    table.bindNull(20);
  }
  table.run();
}

// Items of one table. A reference table covers a share of its company's
// catalog (its range) and lists most products of that range, some without a
// price or with price 0. A dependent table has its base's range: it lists most
// of its base's products and half of the few its base lacks; products of the
// base without an item here are the "new products" of a re-pricing.
void writeItems(DemoModel& model, DemoRandom& random, const PriceTableDefinition& definition, SqliteStatement& item,
                std::int64_t& nextItemKey) {
  DemoPriceTable demoTable;
  demoTable.key = definition.key;
  demoTable.company = definition.company;
  demoTable.baseKey = definition.baseKey;
  const std::size_t productCount = model.products.size();
  demoTable.range.assign(productCount, 0);
  demoTable.hasItem.assign(productCount, 0);
  demoTable.prices.assign(productCount, std::nullopt);
  const DemoPriceTable* base = definition.baseKey != 0 ? &model.priceTable(definition.baseKey) : nullptr;
  const DemoCompany& company = model.company(base != nullptr ? base->company : definition.company);
  for (const int productIndex : company.catalog) {
    const std::size_t index = static_cast<std::size_t>(productIndex);
    const DemoProduct& product = model.products[index];
    const DemoMaterial& material = model.materials[static_cast<std::size_t>(product.material)];
    std::optional<double> price;
    if (base == nullptr) {
      if (!random.chance(definition.share)) {
        continue;
      }
      demoTable.range[index] = 1;
      if (random.chance(0.03)) {
        continue;
      }
      const double draw = random.unit();
      if (draw >= 0.02) {
        const double unitCost = material.cost * (product.principal ? 1.0 : 12.0);
        price = std::round(unitCost * random.amount(1.2, 1.7, 3) * 100) / 100;
      } else if (draw >= 0.005) {
        price = 0.0;
      }
    } else {
      if (base->range[index] == 0) {
        continue;
      }
      demoTable.range[index] = 1;
      const bool inBase = base->hasItem[index] != 0;
      if (!random.chance(inBase ? definition.share : 0.5)) {
        continue;
      }
      const double basePrice = inBase && base->prices[index] ? *base->prices[index] : material.cost * 1.4;
      price = std::round(basePrice * random.amount(1.02, 1.35, 3) * 100) / 100;
    }
    demoTable.hasItem[index] = 1;
    demoTable.prices[index] = price;
    const std::int64_t itemKey = nextItemKey++;
    item.bind(1, itemKey).bind(2, product.key).bind(3, definition.key).bind(4, price);
    item.bind(5, orNull(random, 0.3, [&] { return std::int64_t{random.between(1, 3)}; }));
    item.bind(6, random.chance(0.7) ? 1 : 0).bind(7, 1);
    item.bind(8, random.amount(0, 5, 2));
    item.bind(9, random.amount(0, 10, 2));
    item.bind(10, 0);
    item.bind(11, orNull(random, 0.15, [] { return std::int64_t{1}; }));
    item.bind(12, random.chance(0.5) ? 1 : 0).bind(13, 0);
    item.bind(14, std::round(material.cost * (product.principal ? 1.0 : 12.0) * 100) / 100);
    item.bind(15, orNull(random, 0.25, [&] { return static_cast<double>(model.today + random.between(15, 180)); }));
    // The item's own margin: mostly none, sometimes 0 (both mean the table's).
    const double marginDraw = random.unit();
    std::optional<double> margin;
    if (marginDraw >= 0.7) {
      margin = random.amount(5, 25, 2);
    } else if (marginDraw >= 0.6) {
      margin = 0.0;
    }
    item.bind(16, margin);
    item.bind(17, orNull(random, 0.2, [&] { return std::int64_t{random.chance(0.1) ? 1 : 0}; }));
    const bool noVolumeRule = random.unit() < 0.2;
    item.bind(18, noVolumeRule ? std::nullopt : std::optional<std::int64_t>(random.between(0, 2)));
    item.bind(19, noVolumeRule ? std::nullopt : std::optional<double>(random.amount(0.5, 2, 2)));
    item.run();
    ++model.summary.priceItems;
  }
  model.priceTables.push_back(std::move(demoTable));
}

}  // namespace

void generatePrices(DemoModel& model) {
  DemoRandom random = model.randomFor(2);
  writeReferenceData(model.db);
  SqliteStatement item(model.db,
                       "INSERT INTO zepra_ven__item_preco (sequencial_item_preco, sequencial_produto,"
                       " sequencial_tabela_preco, preco, sequencial_condicao_pagamento, permite_desconto,"
                       " calculo_automatico, comissao, desconto, alterado, venda_liberada, permite_alterar_preco,"
                       " alterado2, preco_custo, vencimento_custo, percentual_margem, sob_consulta, forma_apuracao,"
                       " fator_apuracao) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  std::int64_t nextItemKey = 1;
  for (const PriceTableDefinition& definition : tableDefinitions) {
    writeTable(model, random, definition);
    writeItems(model, random, definition, item, nextItemKey);
  }
  model.summary.priceTables = static_cast<int>(tableDefinitions.size());
  model.summary.nextPriceItemKey = nextItemKey;
}

}  // namespace suitedb
