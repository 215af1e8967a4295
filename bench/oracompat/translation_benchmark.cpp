// Translation of the worksheet statement, the largest the module sends:
// cold (tokenize, parse, generate) and through the connection's cache.
#include <benchmark/benchmark.h>

#include <string>

#include "oracompat/translator.h"
#include "pricing/statements/worksheet_statement.h"
#include "support/pricing_fixture.h"
#include "support/test_database.h"

namespace {

// Appends a newline after every line, so "a" and "b" become "a\nb\n" and tokens at line ends never
// run together.
std::string worksheetText() {
  std::string text;
  for (std::string_view line : pricing::kWorksheetStatementLines) {
    text += line;
    text += '\n';
  }
  return text;
}

// The routines the statement calls; no table is known, as for a statement
// translated before its tables were read.
class RoutineCatalog final : public oracompat::Catalog {
 public:
  // Registers four functions and three table functions, each with its argument count. The table
  // functions also list the columns they return.
  RoutineCatalog() {
    addFunction("ZEPRA_MAT.CUSTO_MEDIO", 3);
    addFunction("ZEPRA_MAT.VALOR_ULTIMA_COMPRA", 2);
    addFunction("ZEPRA_MAT.PKG_SOLICITACAO_COMPRA.QUANTIDADE_SOLICITACAO", 6);
    addFunction("ZEPRA_MAT.PKG_ORDEM_COMPRA.QUANTIDADE_PENDENTE", 2);
    addTable("ZEPRA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_COMERCIAL_DISPONIVEL", 4,
             {"SEQUENCIAL_PRODUTO", "CODIGO_EMPRESA", "PESO_TRANSITO", "QUANTIDADE_TRANSITO"});
    addTable("ZEPRA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_ESTOQUE_ATUAL", 4, {"PESO", "QUANTIDADE"});
    addTable("ZEPRA_MAT.PPL_CONTA_CORRENTE_ESTOQUE.FNC_CONTA_CORRENTE_ESTOQUE", 6, {"CODIGO_MATERIAL"});
  }
  // Exact, case-sensitive lookup: the name must match a registered one character for character.
  const oracompat::RoutineEntry* findRoutine(const std::string& qualifiedName) const override {
    const auto found = m_routines.find(qualifiedName);
    return found == m_routines.end() ? nullptr : &found->second;
  }
  // No synonyms and no table columns are known, so every table the statement names is unknown to
  // the translator.
  std::optional<std::string> synonymTarget(const std::string&) const override { return std::nullopt; }
  std::optional<std::vector<oracompat::CatalogColumn>> tableColumns(const std::string&) const override {
    return std::nullopt;
  }

 private:
  void addFunction(const std::string& name, int arguments) {
    // Both numeric fields of the entry get the same count.
    m_routines[name] = {oracompat::RoutineEntry::Kind::Function, "f", arguments, arguments, {}};
  }
  void addTable(const std::string& name, int arguments, std::vector<std::string> columns) {
    m_routines[name] = {oracompat::RoutineEntry::Kind::TableFunction, "t", arguments, arguments, std::move(columns)};
  }
  std::unordered_map<std::string, oracompat::RoutineEntry> m_routines;
};

// The text and the catalog are built outside the loop, so each iteration is one full translation
// from scratch.
void translateWorksheetCold(benchmark::State& state) {
  const std::string text = worksheetText();
  const RoutineCatalog catalog;
  for (auto _ : state) {
    auto translation = oracompat::translate(text, catalog);
    benchmark::DoNotOptimize(translation);
  }
}
BENCHMARK(translateWorksheetCold);

void prepareWorksheetCached(benchmark::State& state) {
  const std::string text = worksheetText();
  oracompat::testing::TemporaryDatabase database;
  auto connection = database.open();
  oracompat::testing::installPricingFixture(*connection);
  // This first prepare fills the connection's cache, so the timed prepares of the same text all
  // take the cached path.
  connection->prepare(text);
  for (auto _ : state) {
    auto statement = connection->prepare(text);
    benchmark::DoNotOptimize(statement);
  }
}
BENCHMARK(prepareWorksheetCached);

}  // namespace
