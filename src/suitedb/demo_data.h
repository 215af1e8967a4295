// The demo-data generator of the development database: a deterministic,
// plausible copy of a distributor's data (companies, warehouses, products,
// price tables with dependent tables and formulas, stock, purchases, orders
// with reservations, 120 days of billing), scaled by the number of products.
//
// The same options (seed, products, today) always give the same rows.
#pragma once

#include <cstdint>
#include <string>

struct sqlite3;

namespace suitedb {

struct DemoOptions {
  int products = 2000;
  std::uint64_t seed = 1;
  // Day number (base/date_time.h) that the data is relative to: billing runs up to the
  // day before, reservations fall due around it. 0 means the local today.
  int today = 0;
  // Database user that receives rights on families, groups and companies.
  std::string user = "DEMO";
};

struct DemoSummary {
  int products = 0;
  int companies = 0;
  int priceTables = 0;
  std::int64_t priceItems = 0;
  std::int64_t billingLines = 0;
  // First free key of ZEPRA_VEN.ITEM_PRECO: where SQ_ITEM_PRECO must start.
  std::int64_t nextPriceItemKey = 1;
};

// Writes the demo rows into an empty schema (createTables) inside the caller's
// transaction. Throws oracompat::Error on a database failure and
// std::invalid_argument for fewer than 20 products.
DemoSummary generateDemoData(sqlite3* db, const DemoOptions& options);

}  // namespace suitedb
