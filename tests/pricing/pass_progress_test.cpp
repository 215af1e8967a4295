// The pass's progress as the window is told it: the steps of a real pass,
// in order, on a database of its own; when the window comes up and how
// often it repaints, on a clock the test turns; and the texts it shows.
#include "pricing/pass_progress.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dataaccess/format_settings.h"
#include "formula/workbook.h"
#include "pricing/price_formula_loading.h"
#include "session/scripted_user_interface.h"
#include "support/write_database.h"

namespace {

using pricing::DependentTablePassStep;
using pricing::testing::kChildOne;
using pricing::testing::kReferenceTable;

TEST(DependentTablePassSteps, EveryTableStartsReadsItsListAndCountsItsProducts) {
  const dataaccess::ScopedFormatSettings format({'.', ',', "dd/mm/yyyy"});
  pricing::testing::WriteDatabase database;
  for (int index = 1; index <= 3; ++index) {
    database.item(830000 + index, 820000 + index, kReferenceTable, "10");
    database.item(840000 + index, 820000 + index, kChildOne, "5");
  }
  session::ScriptedUserInterface userInterface;
  auto workbook = pricing::makeFormulaWorkbook();
  pricing::DependentTablePass pass(database.connection(), *workbook, userInterface,
                                   {[] { return 8.0; }, [] { return std::string(); }});
  std::vector<std::string> told;
  pass.setPassProgress([&](const DependentTablePassStep& step) {
    if (step.finished) {
      told.push_back("finished " + std::to_string(step.tableIndex));
      return;
    }
    told.push_back(std::to_string(static_cast<long long>(step.tables[step.tableIndex])) + " " +
                   std::to_string(step.tableIndex + 1) + "/" + std::to_string(step.tables.size()) + " " +
                   (step.listRead ? std::to_string(step.done) + "/" + std::to_string(step.total) : "reading"));
  });
  pass.AtualizaTabelasFilhas(kReferenceTable);
  // The first child lists its three products; the second lists the base's three as new.
  EXPECT_EQ(told, (std::vector<std::string>{"810002 1/2 reading", "810002 1/2 0/3", "810002 1/2 1/3",
                                            "810002 1/2 2/3", "810002 1/2 3/3", "810003 2/2 reading",
                                            "810003 2/2 0/3", "810003 2/2 1/3", "810003 2/2 2/3",
                                            "810003 2/2 3/3", "finished 2"}));
}

// The window comes up after a second of pass and repaints at most every
// quarter of a second, whatever the pace of the steps.
TEST(PassProgressPacing, ShowsAfterASecondAndRepaintsAFewTimesASecond) {
  struct Case {
    const char* label;
    std::int64_t tick;  // milliseconds between steps
    int steps;
    int expectedPaints;
  };
  const Case cases[] = {
      {"a pass under a second shows nothing", 9, 100, 0},
      {"fast steps: the first paint at 1 s, then every 250 ms", 1, 2000, 5},
      {"slow steps: each one paints once shown", 400, 10, 8},
  };
  for (const Case& testCase : cases) {
    std::int64_t now = 0;
    pricing::PassProgressPacing pacing([&] { return now; });
    int paints = 0;
    for (int step = 0; step < testCase.steps; ++step) {
      now += testCase.tick;
      if (pacing.due()) ++paints;
    }
    EXPECT_EQ(paints, testCase.expectedPaints) << testCase.label;
    EXPECT_EQ(pacing.shown(), testCase.expectedPaints > 0) << testCase.label;
  }
}

TEST(PassProgressTexts, NameTheTableItsProductsAndTheTablesToCome) {
  const dataaccess::ScopedFormatSettings brazil({',', '.', "dd/mm/yyyy"});
  const auto names = [](double key) {
    return pricing::PriceTableName{std::to_string(static_cast<int>(key)), key == 2 ? "TABELA VAREJO" : ""};
  };
  struct Case {
    std::vector<double> tables;
    std::size_t index;
    bool listRead;
    int done;
    int total;
    pricing::PassProgressTexts expected;
  };
  const Case cases[] = {
      {{2, 3, 4, 5}, 0, true, 120, 1350,
       {"Tabela 2 - TABELA VAREJO (1 de 4)", "Produtos: 120 de 1.350", "A seguir: tabelas 3, 4 e 5"}},
      {{2, 3}, 0, false, 0, 0, {"Tabela 2 - TABELA VAREJO (1 de 2)", "Produtos: lendo a lista da tabela",
                                "A seguir: tabela 3"}},
      {{2, 3}, 1, true, 0, 0, {"Tabela 3 (2 de 2)", "Produtos: 0 de 0", "Última tabela"}},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 0, true, 1, 2,
       {"Tabela 1 (1 de 12)", "Produtos: 1 de 2", "A seguir: tabelas 2, 3, 4, 5, 6, 7, 8 e mais 4"}},
  };
  for (const Case& testCase : cases) {
    DependentTablePassStep step;
    step.tables = testCase.tables;
    step.tableIndex = testCase.index;
    step.listRead = testCase.listRead;
    step.done = testCase.done;
    step.total = testCase.total;
    const pricing::PassProgressTexts texts = pricing::passProgressTexts(step, names);
    EXPECT_EQ(texts.table, testCase.expected.table);
    EXPECT_EQ(texts.products, testCase.expected.products);
    EXPECT_EQ(texts.following, testCase.expected.following);
  }
}

}  // namespace
