// Demo generator, fourth part: purchasing. Purchase orders (open, closed and
// cancelled, with partly received and cancelled items) and purchase requests
// (open, attended and cancelled, some partly attended) of each company.
#include <algorithm>
#include <cmath>
#include <map>

#include "base/date_time.h"
#include "suitedb/demo_model.h"
#include "suitedb/sqlite_statement.h"

namespace suitedb {

namespace {

// Turns a unit draw into a situation: below 0.6 gives 'A', from 0.6 to below 0.9 gives 'F', and
// the rest gives 'C'. For example, 0.75 gives 'F'.
char situationFor(double draw) {
  if (draw < 0.6) return 'A';
  if (draw < 0.9) return 'F';
  return 'C';
}

// Materials of a company's catalog, each once.
std::vector<int> catalogMaterials(const DemoModel& model, const DemoCompany& company) {
  // A material is dropped only when it equals the one just before it, so a material appears once
  // only if its products sit next to each other in the catalog.
  std::vector<int> materials;
  for (const int productIndex : company.catalog) {
    const int materialIndex = model.products[static_cast<std::size_t>(productIndex)].material;
    if (materials.empty() || materials.back() != materialIndex) {
      materials.push_back(materialIndex);
    }
  }
  return materials;
}

void writeOrders(DemoModel& model, DemoRandom& random) {
  SqliteStatement order(model.db,
                        "INSERT INTO zepra_mat__ordem_compra (ano_ordem_compra, numero_ordem_compra, codigo_empresa,"
                        " codigo_almoxarifado, data_emissao, situacao) VALUES (?, ?, ?, ?, ?, ?)");
  SqliteStatement item(model.db,
                       "INSERT INTO zepra_mat__item_compra (ano_ordem_compra, numero_ordem_compra, item,"
                       " codigo_material, quantidade, quantidade_recebida, valor_unitario, cancelado)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  // The map is shared by all companies, so order numbers run per year across companies. The first
  // order dated in a year gets 1, the next 2, and so on.
  std::map<int, int> lastNumberOfYear;
  for (const DemoCompany& company : model.companies) {
    const std::vector<int> warehouses = company.activeWarehouseCodes();
    const std::vector<int> materials = catalogMaterials(model, company);
    // The target counts items, not orders: 30% of the catalog's materials, but at least 3. With 25
    // materials, 25*3/10 gives 7 items; with 5 materials, 1 is raised to 3.
    const std::size_t wanted = std::max<std::size_t>(3, materials.size() * 3 / 10);
    std::size_t written = 0;
    while (written < wanted) {
      // Orders fall up to 240 days before today, so their year is taken from each order's own day.
      const int day = model.today - random.between(0, 240);
      const int year = base::decodeDateTime(day).year;
      const int number = ++lastNumberOfYear[year];
      const char situation = situationFor(random.unit());
      order.bind(1, year).bind(2, number).bind(3, company.code).bind(4, random.pick(warehouses));
      order.bind(5, static_cast<double>(day)).bind(6, std::string_view(&situation, 1)).run();
      const int itemCount = random.between(1, 15);
      // Stops in the middle of an order once the target is reached, so the last order can have
      // fewer items than itemCount.
      for (int itemIndex = 1; itemIndex <= itemCount && written < wanted; ++itemIndex, ++written) {
        const DemoMaterial& material = model.materials[static_cast<std::size_t>(random.pick(materials))];
        const double quantity = random.amount(10, 600, 0);
        double received = 0;
        // Closed orders are fully received. Open orders are partly received, rounded down, 30% of
        // the time. Cancelled orders receive nothing.
        if (situation == 'F') {
          received = quantity;
        } else if (situation == 'A' && random.chance(0.3)) {
          received = std::floor(quantity * random.unit());
        }
        item.bind(1, year).bind(2, number).bind(3, itemIndex).bind(4, material.code).bind(5, quantity);
        // The unit price is the material's cost within ±15%, rounded to 4 decimals. With cost 2.5
        // and factor 1.1, it is 2.75.
        item.bind(6, received).bind(7, std::round(material.cost * random.amount(0.85, 1.15, 3) * 10000) / 10000);
        item.bind(8, random.chance(0.05) ? 1 : 0).run();
      }
    }
  }
}

void writeRequests(DemoModel& model, DemoRandom& random) {
  SqliteStatement request(model.db,
                          "INSERT INTO zepra_mat__solicitacao_compra (numero_solicitacao, codigo_empresa,"
                          " codigo_almoxarifado, data_solicitacao, situacao) VALUES (?, ?, ?, ?, ?)");
  SqliteStatement item(model.db,
                       "INSERT INTO zepra_mat__item_solicitacao_compra (numero_solicitacao, item, codigo_material,"
                       " quantidade, quantidade_atendida) VALUES (?, ?, ?, ?, ?)");
  // Unlike orders, request numbers form one sequence across all companies and years.
  std::int64_t nextRequest = 1;
  for (const DemoCompany& company : model.companies) {
    const std::vector<int> warehouses = company.activeWarehouseCodes();
    const std::vector<int> materials = catalogMaterials(model, company);
    // The item target is 15% of the materials, but at least 3. With 40 materials it is 6.
    const std::size_t wanted = std::max<std::size_t>(3, materials.size() * 15 / 100);
    std::size_t written = 0;
    while (written < wanted) {
      const std::int64_t number = nextRequest++;
      const char situation = situationFor(random.unit());
      int day = model.today - random.between(0, 60);
      if (random.chance(0.05)) {
        day = model.today + 5;  // requested ahead: not yet due on the day asked
      }
      request.bind(1, number).bind(2, company.code).bind(3, random.pick(warehouses));
      request.bind(4, static_cast<double>(day)).bind(5, std::string_view(&situation, 1)).run();
      const int itemCount = random.between(1, 8);
      for (int itemIndex = 1; itemIndex <= itemCount && written < wanted; ++itemIndex, ++written) {
        const DemoMaterial& material = model.materials[static_cast<std::size_t>(random.pick(materials))];
        const double quantity = random.amount(5, 300, 0);
        // Only closed requests are fully attended. Open and cancelled requests alike are partly
        // attended 25% of the time.
        const double attended =
            situation == 'F' ? quantity : (random.chance(0.25) ? std::floor(quantity * random.unit()) : 0.0);
        item.bind(1, number).bind(2, itemIndex).bind(3, material.code).bind(4, quantity).bind(5, attended).run();
      }
    }
  }
}

}  // namespace

void generatePurchases(DemoModel& model) {
  // Orders draw from the stream before requests do, so the requests' values depend on how many
  // draws the orders used.
  DemoRandom random = model.randomFor(4);
  writeOrders(model, random);
  writeRequests(model, random);
}

}  // namespace suitedb
