// Demo generator, fifth part: sales. Customer orders with stock reservations
// (due by today, due by their issue date when they have no delivery date, and
// not yet due) and 120 days of billing up to yesterday: sales notes, return
// notes, transfers (not sales), cancelled and rejected notes.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "suitedb/demo_model.h"
#include "suitedb/sqlite_statement.h"

namespace suitedb {

namespace {

// Sales fall on the days 1 to billingDays before today, so the per-day lists below hold
// billingDays + 1 entries and index 0, today, stays empty.
constexpr int billingDays = 120;
// A day with 30 lines of one kind becomes notes of 12, 12 and 6 lines.
constexpr int linesPerNote = 12;

double roundTo(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

// A note line held in memory until its day is written; weight and units are both filled, whichever
// one the product is billed by.
struct BillingLine {
  int product = 0;  // index into DemoModel::products
  double weight = 0;
  double units = 0;
  double value = 0;
};

// The first price table in model order with this company and baseKey 0; null when there is none,
// which sends every price of the company to the cost fallback.
const DemoPriceTable* referenceTableOf(const DemoModel& model, int companyCode) {
  for (const DemoPriceTable& table : model.priceTables) {
    if (table.company == companyCode && table.baseKey == 0) {
      return &table;
    }
  }
  return nullptr;
}

// A positive reference price wins; otherwise the material cost plus 40%, twelve times that for a
// product that is not principal: cost 10 gives 14 or 168.
double unitPrice(const DemoModel& model, const DemoPriceTable* reference, int productIndex) {
  const std::size_t index = static_cast<std::size_t>(productIndex);
  if (reference != nullptr && reference->prices[index] && *reference->prices[index] > 0) {
    return *reference->prices[index];
  }
  const DemoProduct& product = model.products[index];
  const DemoMaterial& material = model.materials[static_cast<std::size_t>(product.material)];
  return material.cost * 1.4 * (product.principal ? 1 : 12);
}

// Takes one quantity draw and one price-factor draw; scale is 1 for sales and 0.2 for returns. By
// weight, 37.2 kg gives round(7.44) = 7 units; by unit, 40 drawn units at scale 0.2 give 8,
// weighed by unitWeight (× 12 when not principal). Units never fall below 1.
BillingLine makeLine(const DemoModel& model, DemoRandom& random, int productIndex, double price, double scale) {
  const DemoProduct& product = model.products[static_cast<std::size_t>(productIndex)];
  const DemoMaterial& material = model.materials[static_cast<std::size_t>(product.material)];
  BillingLine line;
  line.product = productIndex;
  if (product.soldByWeight) {
    line.weight = roundTo(random.amount(0.5, 120, 3) * scale, 3);
    line.units = std::max(1.0, std::round(line.weight / 5));
  } else {
    line.units = std::max(1.0, std::round(random.between(1, 60) * scale));
    line.weight = roundTo(line.units * material.unitWeight * (product.principal ? 1 : 12), 3);
  }
  // The value follows the measure the product is sold by, priced between 10% under and 5% over the
  // unit price and kept to cents.
  const double billed = product.soldByWeight ? line.weight : line.units;
  line.value = roundTo(billed * price * random.amount(0.9, 1.05, 3), 2);
  return line;
}

// Order and reservation keys run on across companies, while order numbers restart at 1 for each
// company.
void writeReservations(DemoModel& model, DemoRandom& random) {
  SqliteStatement order(model.db,
                        "INSERT INTO zepra_ven__pedido (sequencial_pedido, codigo_empresa, numero_pedido,"
                        " data_emissao, data_entrega) VALUES (?, ?, ?, ?, ?)");
  SqliteStatement reservation(model.db,
                              "INSERT INTO zepra_ven__estoque_reservado (sequencial_estoque_reservado,"
                              " sequencial_pedido, sequencial_produto_principal, codigo_almoxarifado, quantidade, peso)"
                              " VALUES (?, ?, ?, ?, ?, ?)");
  std::int64_t nextOrder = 1;
  std::int64_t nextReservation = 1;
  for (const DemoCompany& company : model.companies) {
    const std::vector<int> warehouses = company.activeWarehouseCodes();
    std::vector<int> principals;
    for (const int productIndex : company.catalog) {
      if (model.products[static_cast<std::size_t>(productIndex)].principal) {
        principals.push_back(productIndex);
      }
    }
    // At least six reservations per company, else one per five principal products: 50 principals
    // give 10, 20 give 6.
    const std::size_t wanted = std::max<std::size_t>(6, principals.size() / 5);
    int orderNumber = 0;
    // written advances in the inner loop, so the last order may get fewer reservations than it
    // drew and the total stops at exactly wanted; each order still gets at least one.
    for (std::size_t written = 0; written < wanted;) {
      const std::int64_t orderKey = nextOrder++;
      const int issued = model.today - random.between(0, 20);
      // One draw splits the orders: below 0.4 a delivery between issue and today, 0.4 to 0.7 no
      // delivery date, from 0.7 a delivery 1 to 15 days after today.
      const double deliveryDraw = random.unit();
      std::optional<double> delivery;
      if (deliveryDraw < 0.4) {
        delivery = std::min(model.today, issued + random.between(0, 5));
      } else if (deliveryDraw >= 0.7) {
        delivery = model.today + random.between(1, 15);
      }
      order.bind(1, orderKey).bind(2, company.code).bind(3, ++orderNumber);
      order.bind(4, static_cast<double>(issued)).bind(5, delivery).run();
      const int reservationCount = random.between(1, 6);
      for (int index = 0; index < reservationCount && written < wanted; ++index, ++written) {
        const int productIndex = random.pick(principals);
        const DemoProduct& product = model.products[static_cast<std::size_t>(productIndex)];
        const DemoMaterial& material = model.materials[static_cast<std::size_t>(product.material)];
        const double quantity = random.amount(1, 80, 0);
        reservation.bind(1, nextReservation++).bind(2, orderKey).bind(3, product.key);
        reservation.bind(4, random.pick(warehouses)).bind(5, quantity);
        reservation.bind(6, roundTo(quantity * material.unitWeight, 3)).run();
      }
    }
  }
}

// One writer serves every company and day of a billing run, so note and line keys keep counting
// across them and each statement is prepared once.
class NoteWriter {
 public:
  explicit NoteWriter(DemoModel& model)
      : m_model(model),
        m_note(model.db,
               "INSERT INTO zepra_ven__nota_fiscal (sequencial_nota, codigo_empresa, codigo_almoxarifado, numero_nota,"
               " data_faturamento, operacao_categoria, situacao_nota) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        m_line(model.db,
               "INSERT INTO zepra_ven__nota_fiscal_item (sequencial_nota_item, sequencial_nota, sequencial_produto,"
               " quantidade_peso, quantidade_unitaria, valor_produto_item) VALUES (?, ?, ?, ?, ?, ?)") {}

  // Writes the lines of one day in notes of at most linesPerNote lines.
  void writeDay(DemoRandom& random, int companyCode, const std::vector<int>& warehouses, int day, char category,
                const std::vector<BillingLine>& lines) {
    for (std::size_t first = 0; first < lines.size(); first += linesPerNote) {
      // One draw per note settles both category and situation: below 0.02 a sale becomes a
      // transfer, 0.02 to 0.06 cancelled, 0.06 to 0.07 rejected, the rest normal. The ranges do
      // not overlap, so a transfer is never cancelled, and a return note below 0.02 stays a normal
      // return.
      const double draw = random.unit();
      char noteCategory = category;
      if (category == 'V' && draw < 0.02) {
        noteCategory = 'T';
      }
      char situation = 'N';
      if (draw >= 0.02 && draw < 0.06) {
        situation = 'C';
      } else if (draw >= 0.06 && draw < 0.07) {
        situation = 'R';
      }
      const std::int64_t noteKey = m_nextNote++;
      // The note number is the key plus 100000, so key 1 becomes note 100001.
      m_note.bind(1, noteKey).bind(2, companyCode).bind(3, random.pick(warehouses)).bind(4, noteKey + 100000);
      m_note.bind(5, static_cast<double>(day)).bind(6, std::string_view(&noteCategory, 1));
      m_note.bind(7, std::string_view(&situation, 1)).run();
      const std::size_t last = std::min(lines.size(), first + linesPerNote);
      for (std::size_t index = first; index < last; ++index) {
        const BillingLine& line = lines[index];
        m_line.bind(1, m_nextLine++).bind(2, noteKey);
        m_line.bind(3, m_model.products[static_cast<std::size_t>(line.product)].key);
        m_line.bind(4, line.weight).bind(5, line.units).bind(6, line.value).run();
        // Counts every line written, including those of cancelled and rejected notes and of
        // transfers.
        ++m_model.summary.billingLines;
      }
    }
  }

 private:
  DemoModel& m_model;
  SqliteStatement m_note;
  SqliteStatement m_line;
  std::int64_t m_nextNote = 1;
  std::int64_t m_nextLine = 1;
};

// Most products of a company sell on a few days of the window; a few sales are
// partly returned some days later.
void writeBilling(DemoModel& model, DemoRandom& random) {
  NoteWriter writer(model);
  for (const DemoCompany& company : model.companies) {
    const std::vector<int> warehouses = company.activeWarehouseCodes();
    const DemoPriceTable* reference = referenceTableOf(model, company.code);
    std::vector<std::vector<BillingLine>> sales(billingDays + 1);
    std::vector<std::vector<BillingLine>> returns(billingDays + 1);
    for (const int productIndex : company.catalog) {
      // About 70% of the catalog sells at all; each seller gets 1 to 10 day draws, which may
      // repeat, so a product can have two lines on one day.
      if (!random.chance(0.7)) {
        continue;
      }
      const double price = unitPrice(model, reference, productIndex);
      const int saleDays = random.between(1, 10);
      for (int sale = 0; sale < saleDays; ++sale) {
        const int daysAgo = random.between(1, billingDays);
        sales[static_cast<std::size_t>(daysAgo)].push_back(makeLine(model, random, productIndex, price, 1));
        // A return needs a later day, so a sale of yesterday is never returned; the return falls 1
        // to daysAgo − 1 days ago with its own quantity draw scaled by 0.2.
        if (daysAgo > 1 && random.chance(0.03)) {
          const int returnDaysAgo = random.between(1, daysAgo - 1);
          returns[static_cast<std::size_t>(returnDaysAgo)].push_back(
              makeLine(model, random, productIndex, price, 0.2));
        }
      }
    }
    // Oldest day first and sales before returns of the same day, so note keys rise with the date;
    // a day with no lines writes no note and takes no draw.
    for (int daysAgo = billingDays; daysAgo >= 1; --daysAgo) {
      const int day = model.today - daysAgo;
      writer.writeDay(random, company.code, warehouses, day, 'V', sales[static_cast<std::size_t>(daysAgo)]);
      writer.writeDay(random, company.code, warehouses, day, 'R', returns[static_cast<std::size_t>(daysAgo)]);
    }
  }
}

}  // namespace

// The stream passed down serves every company in turn, so each company's values depend on the
// draws made before it.
void generateOrders(DemoModel& model) {
  DemoRandom random = model.randomFor(5);
  writeReservations(model, random);
}

void generateBilling(DemoModel& model) {
  DemoRandom random = model.randomFor(6);
  writeBilling(model, random);
}

}  // namespace suitedb
