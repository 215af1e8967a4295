// The demo generator's entry point and the model's look-ups; the parts live in
// demo_catalog.cpp, demo_prices.cpp, demo_stock.cpp, demo_purchases.cpp and
// demo_sales.cpp.
#include "suitedb/demo_data.h"

#include <stdexcept>
#include <string>

#include "base/clock.h"
#include "base/date_time.h"
#include "suitedb/demo_model.h"
#include "suitedb/sqlite_statement.h"

namespace suitedb {

// Each part gets its own stream, forked from a mixer seeded with options.seed and keyed by the
// part number. generatePrices asks for part 2 and generatePurchases for part 4, so their draws
// come from separate streams.
DemoRandom DemoModel::randomFor(std::uint64_t part) const {
  DemoRandom mixer(options.seed);
  return mixer.fork(part);
}

// Searches priceTables by key. Tables are appended in the order they are written, so asking for a
// base that has not been written yet throws instead of returning a table.
const DemoPriceTable& DemoModel::priceTable(int key) const {
  for (const DemoPriceTable& table : priceTables) {
    if (table.key == key) {
      return table;
    }
  }
  throw std::logic_error("demo price table " + std::to_string(key) + " is written after its dependents");
}

const DemoCompany& DemoModel::company(int code) const {
  for (const DemoCompany& candidate : companies) {
    if (candidate.code == code) {
      return candidate;
    }
  }
  throw std::logic_error("demo company " + std::to_string(code) + " does not exist");
}

DemoSummary generateDemoData(sqlite3* db, const DemoOptions& options) {
  // This check runs before any row is written, so a rejected call leaves the database untouched.
  if (options.products < 20) {
    throw std::invalid_argument("the demo data needs at least 20 products, not " + std::to_string(options.products));
  }
  DemoModel model;
  model.options = options;
  // When options.today is 0, today is fixed once from the local clock and stored in the model, so
  // every part uses the same day.
  model.today = options.today != 0 ? options.today : static_cast<int>(base::dateOf(base::localClock()->now()));
  model.db = db;
  // The order matters: each part reads the companies, products and price tables that the earlier
  // parts left in the model.
  generateCatalog(model);
  generatePrices(model);
  generateStock(model);
  generatePurchases(model);
  generateOrders(model);
  generateBilling(model);
  // One statement is reused for the three rows. It records the resolved today rather than 0, so
  // the same rows can be generated again.
  SqliteStatement info(db, "INSERT INTO suitedb__generation (name, value) VALUES (?, ?)");
  info.bind(1, "seed").bind(2, std::to_string(options.seed)).run();
  info.bind(1, "products").bind(2, std::to_string(options.products)).run();
  info.bind(1, "today").bind(2, std::to_string(model.today)).run();
  return model.summary;
}

}  // namespace suitedb
