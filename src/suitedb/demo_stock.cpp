// Demo generator, third part: stock. Current balances per warehouse and
// material (with reserved and in-transit figures), open and closed entry lots
// for the companies that count stock by lots, and stock entries (receipts) over
// the last year from which average costs and last entry values are computed.
#include <cmath>
#include <optional>

#include "suitedb/demo_model.h"
#include "suitedb/sqlite_statement.h"

namespace suitedb {

namespace {

double roundTo(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

// One balance row per material of the catalog and active warehouse, except a
// few (their products drop out of the worksheet); the inactive warehouse keeps
// some old balances.
void writeBalances(DemoModel& model, DemoRandom& random) {
  SqliteStatement balance(model.db,
                          "INSERT INTO zepra_mat__saldo_estoque (codigo_almoxarifado, codigo_material, peso,"
                          " quantidade, peso_reservado, quantidade_reservada, peso_transito, quantidade_transito)"
                          " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  for (const DemoCompany& company : model.companies) {
    for (const DemoWarehouse& warehouse : company.warehouses) {
      int lastMaterial = -1;
      for (const int productIndex : company.catalog) {
        const int materialIndex = model.products[static_cast<std::size_t>(productIndex)].material;
        if (materialIndex == lastMaterial) {
          continue;
        }
        lastMaterial = materialIndex;
        if (random.chance(warehouse.active ? 0.04 : 0.8)) {
          continue;
        }
        const DemoMaterial& material = model.materials[static_cast<std::size_t>(materialIndex)];
        const double quantity = material.soldByWeight ? random.amount(0, 400, 0) : random.amount(0, 2500, 0);
        const double weight =
            material.soldByWeight ? random.amount(0, 6000, 3) : roundTo(quantity * material.unitWeight, 3);
        const double reservedShare = random.amount(0, 0.1, 3);
        const bool inTransit = random.chance(0.2);
        const double transitQuantity = inTransit ? random.amount(1, 300, 0) : 0.0;
        const double transitWeight = inTransit ? roundTo(transitQuantity * material.unitWeight *
                                                             (material.soldByWeight ? 12 : 1), 3)
                                               : 0.0;
        balance.bind(1, warehouse.code).bind(2, material.code).bind(3, weight).bind(4, quantity);
        balance.bind(5, roundTo(weight * reservedShare, 3)).bind(6, std::floor(quantity * reservedShare));
        balance.bind(7, transitWeight).bind(8, transitQuantity).run();
      }
    }
  }
}

// Entry lots of the products of companies that count stock by lots ('F' and
// 'C'): some open, some cancelled, some already shipped.
void writeLots(DemoModel& model, DemoRandom& random) {
  SqliteStatement lot(model.db,
                      "INSERT INTO zepra_pcp__lote_entrada (sequencial_lote, sequencial_produto, codigo_almoxarifado,"
                      " data_entrada, peso, cancelado, expedido) VALUES (?, ?, ?, ?, ?, ?, ?)");
  std::int64_t nextLot = 1;
  for (const DemoCompany& company : model.companies) {
    if (company.stockForm != 'F' && company.stockForm != 'C') {
      continue;
    }
    for (const int warehouseCode : company.activeWarehouseCodes()) {
      for (const int productIndex : company.catalog) {
        const DemoProduct& product = model.products[static_cast<std::size_t>(productIndex)];
        if (!product.principal) {
          continue;
        }
        const int lotCount = random.between(0, 4);
        for (int lotIndex = 0; lotIndex < lotCount; ++lotIndex) {
          const double draw = random.unit();
          lot.bind(1, nextLot++).bind(2, product.key).bind(3, warehouseCode);
          lot.bind(4, static_cast<double>(model.today - random.between(0, 90)));
          lot.bind(5, random.amount(5, 900, 3));
          lot.bind(6, draw < 0.1 ? 1 : 0).bind(7, draw >= 0.1 && draw < 0.3 ? 1 : 0).run();
        }
      }
    }
  }
}

// Receipts of each company's materials over the last year: some materials
// have none, a few receipts are cancelled, a few are dated today (the day's
// stock account) and a few are already booked for a later day.
void writeEntries(DemoModel& model, DemoRandom& random) {
  SqliteStatement entry(model.db,
                        "INSERT INTO zepra_mat__entrada_material (sequencial_entrada, codigo_empresa,"
                        " codigo_almoxarifado, codigo_material, data_entrada, quantidade, peso, valor_unitario,"
                        " cancelado) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  std::int64_t nextEntry = 1;
  for (const DemoCompany& company : model.companies) {
    const std::vector<int> warehouses = company.activeWarehouseCodes();
    int lastMaterial = -1;
    for (const int productIndex : company.catalog) {
      const int materialIndex = model.products[static_cast<std::size_t>(productIndex)].material;
      if (materialIndex == lastMaterial) {
        continue;
      }
      lastMaterial = materialIndex;
      const DemoMaterial& material = model.materials[static_cast<std::size_t>(materialIndex)];
      const int entryCount = random.chance(0.15) ? 0 : random.between(1, 5);
      for (int entryIndex = 0; entryIndex < entryCount; ++entryIndex) {
        const double dateDraw = random.unit();
        int day = model.today - random.between(1, 365);
        if (dateDraw < 0.01) {
          day = model.today + random.between(1, 10);
        } else if (dateDraw < 0.03) {
          day = model.today;
        }
        const double quantity = random.amount(10, 800, 0);
        const double weight = material.soldByWeight ? quantity : roundTo(quantity * material.unitWeight, 3);
        entry.bind(1, nextEntry++).bind(2, company.code).bind(3, random.pick(warehouses));
        entry.bind(4, material.code).bind(5, day + random.amount(0.3, 0.75, 4)).bind(6, quantity).bind(7, weight);
        entry.bind(8, roundTo(material.cost * random.amount(0.85, 1.15, 3), 4));
        entry.bind(9, random.chance(0.05) ? 1 : 0).run();
      }
    }
  }
}

}  // namespace

void generateStock(DemoModel& model) {
  DemoRandom random = model.randomFor(3);
  writeBalances(model, random);
  writeLots(model, random);
  writeEntries(model, random);
}

}  // namespace suitedb
