// Two sessions applying prices to the same reference table at the same time,
// each on its own connection and thread, statement by statement as the
// screen does: a history header, then per product a sequence value and the
// product block. Both histories must come out complete and no key may be
// handed out twice; a session that meets the other's write waits for it
// instead of failing.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "oracompat/connection.h"
#include "pricing/statements/price_application_statements.h"
#include "suitedb/suite_database.h"
#include "support/write_database.h"

namespace {

// Each session writes this many product blocks, so the checks below expect 2 × 150 = 300 product
// history rows, all with distinct keys.
constexpr int kProducts = 150;

// Ends every line, the last one included, with a newline so the prepared block keeps its line
// breaks; an empty span gives an empty string.
std::string lines(std::span<const std::string_view> text) {
  std::string joined;
  for (std::string_view line : text) joined += std::string(line) + "\n";
  return joined;
}

// Draws one NEXTVAL per call on this connection and returns it as a double whether the driver
// gives an integer or a double; any other value type makes std::get throw, which the session
// counts as a failure.
double nextValue(oracompat::Connection& connection, const std::string& sequence) {
  auto statement = connection.prepare("SELECT " + sequence + ".NEXTVAL SEQUENCIAL FROM DUAL");
  statement->execute();
  const oracompat::Value value = statement->column(0);
  if (const auto* whole = std::get_if<std::int64_t>(&value)) return static_cast<double>(*whole);
  return std::get<double>(value);
}

TEST(ConcurrentApplication, TwoSessionsOnOneTableKeepEveryKeyAndRow) {
  pricing::testing::WriteDatabase database;
  // Nine reference items, 830001 to 830009, for products 820001 to 820009, all priced 10.
  for (int product = 1; product <= 9; ++product) {
    database.item(830000 + product, 820000 + product, pricing::testing::kReferenceTable, "10");
  }
  // Atomic because both threads may increment it; each thread writes only errors[index], so the
  // two slots never race.
  std::atomic<int> failures{0};
  std::vector<std::string> errors(2);
  const auto session = [&](int index) {
    try {
      // Separate connections per thread are what make the two sessions' writes meet on the same
      // rows.
      auto connection = oracompat::Connection::open(database.path());
      suitedb::prepareConnection(*connection, suitedb::defaultUser, suitedb::defaultPassword);
      const double header = nextValue(*connection, "ZEPRA_VEN.SQ_HISTORICO_PRECIFICACAO");
      auto headerBlock = connection->prepare(lines(pricing::kInsertHistoricoLines));
      headerBlock->bind("ID_HISTORICO_PRECIFICACAO", header);
      headerBlock->bind("SEQUENCIAL_TABELA_PRECO", pricing::testing::kReferenceTable);
      headerBlock->bind("ATUALIZOU_FILHA", std::int64_t{0});
      headerBlock->execute();
      auto productBlock = connection->prepare(lines(pricing::kAplicaPrecoProdutoLines));
      for (int row = 0; row < kProducts; ++row) {
        const double id = nextValue(*connection, "ZEPRA_VEN.SQ_HIST_PRECIFICACAO_PROD");
        productBlock->bind("PRECO", 11.0 + index);
        // row % 9 cycles through the nine items (row 0 → 830001, row 9 → 830001 again), so both
        // sessions keep writing the same rows.
        productBlock->bind("SEQUENCIAL_ITEM_PRECO", 830001.0 + row % 9);
        productBlock->bind("HIST_PRECIFICACAO_PROD", id);
        productBlock->bind("ID_HISTORICO_PRECIFICACAO", header);
        productBlock->bind("PRECO_ANTERIOR", 10.0);
        productBlock->bind("TIPO_BASE", std::string("CMP"));
        productBlock->bind("BASE_CALCULO", 1.0);
        productBlock->bind("MARGEM", 2.0);
        productBlock->bind("PRECO_CALCULADO", 3.0);
        productBlock->bind("PRECO_AJUSTADO", 11.0 + index);
        productBlock->execute();
      }
    } catch (const std::exception& error) {
      ++failures;
      errors[static_cast<std::size_t>(index)] = error.what();
    }
  };
  // Both threads start before either is joined, so their statements interleave.
  std::thread first(session, 0);
  std::thread second(session, 1);
  first.join();
  second.join();

  EXPECT_EQ(failures.load(), 0) << errors[0] << " / " << errors[1];
  EXPECT_EQ(database.text("SELECT count(*) FROM zepra_ven__historico_precificacao"), "2");
  EXPECT_EQ(database.text("SELECT count(*), count(DISTINCT hist_precificacao_prod) FROM "
                          "zepra_ven__hist_precificacao_prod"),
            std::to_string(2 * kProducts) + ", " + std::to_string(2 * kProducts));
  // On this fresh database the history sequence is expected to give 1 and 2, each header owning
  // exactly its session's 150 rows.
  EXPECT_EQ(database.text("SELECT id_historico_precificacao, count(*) FROM zepra_ven__hist_precificacao_prod "
                          "GROUP BY 1 ORDER BY 1"),
            "1, " + std::to_string(kProducts) + "; 2, " + std::to_string(kProducts));
}

}  // namespace
