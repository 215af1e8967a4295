// The in-memory model that the parts of the demo generator share while they
// write: what was generated so far (companies, products, price tables), so
// that later parts (stock, purchases, billing) refer to existing rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "suitedb/demo_data.h"
#include "suitedb/demo_random.h"

struct sqlite3;

namespace suitedb {

struct DemoWarehouse {
  int code = 0;
  bool active = true;
};

struct DemoCompany {
  int code = 0;
  char stockForm = 'S';
  std::vector<DemoWarehouse> warehouses;
  // Indexes into DemoModel::products of the products this company sells.
  std::vector<int> catalog;
  std::vector<int> activeWarehouseCodes() const;
};

struct DemoMaterial {
  int code = 0;
  bool soldByWeight = false;
  double unitWeight = 1;  // kilograms per unit
  double cost = 1;        // purchase cost per kilogram or per unit
};

struct DemoProduct {
  int key = 0;       // SEQUENCIAL_PRODUTO
  int material = 0;  // index into DemoModel::materials
  bool principal = true;
  bool soldByWeight = false;
};

struct DemoPriceTable {
  int key = 0;
  int company = 0;
  int baseKey = 0;  // 0: a reference table
  // Per product index: whether the product is in the table's range (the
  // products its items are drawn from), whether the table has an item, and
  // the item's price (null when the item has no price).
  std::vector<char> range;
  std::vector<char> hasItem;
  std::vector<std::optional<double>> prices;
};

struct DemoModel {
  DemoOptions options;
  int today = 0;
  sqlite3* db = nullptr;
  std::vector<DemoCompany> companies;
  std::vector<DemoMaterial> materials;
  std::vector<DemoProduct> products;
  std::vector<DemoPriceTable> priceTables;
  DemoSummary summary;

  // An independent random stream for one part of the generator.
  DemoRandom randomFor(std::uint64_t part) const;
  const DemoPriceTable& priceTable(int key) const;
  const DemoCompany& company(int code) const;
};

// The parts, in the order they run; each writes its tables.
void generateCatalog(DemoModel& model);
void generatePrices(DemoModel& model);
void generateStock(DemoModel& model);
void generatePurchases(DemoModel& model);
void generateOrders(DemoModel& model);
void generateBilling(DemoModel& model);

}  // namespace suitedb
