// The band "Última Atualização" on a database of its own, its history written
// through a second connection: which application is an item's latest (date,
// then application id; another table's applications never count), what the
// band shows for it, and "Var. Base %" for each basis type, today's basis
// taken from the worksheet row.
#include "pricing/last_application.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dataaccess/mem_table.h"
#include "pricing/worksheet_fields.h"
#include "support/write_database.h"

namespace {

using pricing::testing::kChildOne;
using pricing::testing::kReferenceTable;
using pricing::testing::kWriteToday;
using pricing::testing::WriteDatabase;
namespace fields = pricing::fields;

// Two items of the reference table. The last latest-case checks that kOtherItem's history leaves
// kItem's band empty.
constexpr double kItem = 830001;
constexpr double kOtherItem = 830002;

// One product row of an application. base and ajustado are pasted into the statement as written,
// so "NULL" or "9.6" reach the database as SQL.
struct HistoryRow {
  double item;
  std::string tipoBase;  // empty: NULL
  std::string base;      // SQL literal
  std::string ajustado;  // SQL literal
};

// day is a day number with the time as its fraction; kWriteToday + 0.25, for example, is a quarter
// into the day.
struct Application {
  int id;
  double table;
  double day;
  std::vector<HistoryRow> rows;
};

class LastApplicationTest : public testing::Test {
 protected:
  explicit LastApplicationTest(pricing::testing::WriteDriver driver = pricing::testing::WriteDriver::Embedded)
      : m_database(driver) {
    // Registers the three items the history rows can refer to; item 840001 belongs to kChildOne.
    m_database.item(kItem, 820001, kReferenceTable, "15");
    m_database.item(kOtherItem, 820002, kReferenceTable, "25");
    m_database.item(840001, 820001, kChildOne, "30");
    // The band's fields are added to the same worksheet as the usual ones, so loadLastApplications
    // writes into the rows it finds there.
    pricing::defineWorksheetFields(m_worksheet);
    pricing::defineLastApplicationFields(m_worksheet);
    m_worksheet.open();
  }

  void write(const Application& application) {
    m_database.raw("INSERT INTO zepra_ven__historico_precificacao VALUES (" + std::to_string(application.id) + ", " +
                   number(application.table) + ", 'DEMO', " + number(application.day) + ", 0)");
    // Product rows are numbered from id * 100 + 1, so application 1 writes 101, 102 and
    // application 2 writes 201.
    int row = application.id * 100;
    for (const HistoryRow& history : application.rows) {
      // An empty type is written as SQL NULL rather than as an empty string.
      const std::string tipo = history.tipoBase.empty() ? "NULL" : "'" + history.tipoBase + "'";
      m_database.raw("INSERT INTO zepra_ven__hist_precificacao_prod VALUES (" + std::to_string(++row) + ", " +
                     std::to_string(application.id) + ", " + number(history.item) + ", 10, " + tipo + ", " +
                     history.base + ", 20, 12, " + history.ajustado + ")");
    }
  }

  // A worksheet row of an item with today's four bases.
  void row(double item, double referencia, double entrada, double cmp, double compra) {
    m_worksheet.append();
    m_worksheet.fieldByName(fields::SEQUENCIAL_ITEM_PRECO).setAsFloat(item);
    m_worksheet.fieldByName(fields::VALOR_REFERENCIA).setAsFloat(referencia);
    m_worksheet.fieldByName(fields::ULTIMA_ENTRADA).setAsFloat(entrada);
    m_worksheet.fieldByName(fields::CUSTO_MEDIO_PONDERADO).setAsFloat(cmp);
    m_worksheet.fieldByName(fields::ULTIMA_COMPRA).setAsFloat(compra);
    m_worksheet.post();
  }

  // The band of the row of item, as "date | base | type | adjusted | variation" ("-" for empty).
  std::string band(double item) {
    EXPECT_TRUE(m_worksheet.locate(fields::SEQUENCIAL_ITEM_PRECO, dataaccess::Value(item)));
    std::string text;
    for (std::string_view field : {fields::DATA_ULTIMA_ATUALIZACAO, fields::BASE_ULTIMA_ATUALIZACAO,
                                   fields::TIPO_BASE_ULTIMA_ATUALIZACAO, fields::AJUSTADO_ULTIMA_ATUALIZACAO,
                                   fields::VARIACAO_BASE}) {
      const dataaccess::Field& value = m_worksheet.fieldByName(field);
      if (!text.empty()) text += " | ";
      if (value.isNull()) {
        text += "-";
      } else if (field == fields::TIPO_BASE_ULTIMA_ATUALIZACAO) {
        text += value.asString();
      } else {
        text += number(value.asFloat());
      }
    }
    return text;
  }

  // Gives the shortest text of what std::to_string prints with six decimals. 25.000000 loses its
  // zeros and then the dot to give "25", while 11.111100 gives "11.1111".
  static std::string number(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  }

  WriteDatabase m_database;
  dataaccess::MemTable m_worksheet;
};

struct LatestCase {
  const char* name;
  std::vector<Application> applications;
  std::string expected;  // band(kItem)
};

TEST_F(LastApplicationTest, TheLatestApplicationOfTheReferenceTableFillsTheBand) {
  const double morning = kWriteToday + 0.25;
  const double evening = kWriteToday + 0.75;
  // The variation is today's basis over the recorded one. Today's CMP is 10, so a base of 8 gives
  // (10 / 8 - 1) * 100 = 25 and a base of 9 gives 11.1111.
  const std::vector<LatestCase> cases = {
      {"no history", {}, "- | - | - | - | -"},
      {"one application", {{1, kReferenceTable, morning, {{kItem, "CMP", "8", "10"}}}},
       number(morning) + " | 8 | CMP | 10 | 25"},
      {"a later application replaces an earlier one",
       {{1, kReferenceTable, morning, {{kItem, "CMP", "8", "10"}}},
        {2, kReferenceTable, evening, {{kItem, "CMP", "9", "11"}}}},
       number(evening) + " | 9 | CMP | 11 | 11.1111"},
      {"the later date wins over the higher id",
       {{2, kReferenceTable, evening, {{kItem, "CMP", "9", "11"}}},
        {3, kReferenceTable, morning, {{kItem, "CMP", "8", "10"}}}},
       number(evening) + " | 9 | CMP | 11 | 11.1111"},
      // Both orders of writing: the rows may come either way.
      {"in the same second the higher id wins, written first",
       {{5, kReferenceTable, morning, {{kItem, "CMP", "8", "10"}}},
        {4, kReferenceTable, morning, {{kItem, "CMP", "5", "7"}}}},
       number(morning) + " | 8 | CMP | 10 | 25"},
      {"in the same second the higher id wins, written last",
       {{4, kReferenceTable, morning, {{kItem, "CMP", "5", "7"}}},
        {5, kReferenceTable, morning, {{kItem, "CMP", "8", "10"}}}},
       number(morning) + " | 8 | CMP | 10 | 25"},
      {"an application of another table never counts",
       {{6, kReferenceTable, morning, {{kItem, "CMP", "8", "10"}}},
        {7, kChildOne, evening, {{kItem, "CMP", "2", "3"}}}},
       number(morning) + " | 8 | CMP | 10 | 25"},
      {"another item's application leaves this row empty",
       {{8, kReferenceTable, evening, {{kOtherItem, "CMP", "2", "3"}}}}, "- | - | - | - | -"},
  };
  // Each case starts from empty history tables and a fresh worksheet. Product rows are deleted
  // before the applications they refer to.
  for (const LatestCase& test : cases) {
    SCOPED_TRACE(test.name);
    m_database.raw("DELETE FROM zepra_ven__hist_precificacao_prod");
    m_database.raw("DELETE FROM zepra_ven__historico_precificacao");
    m_worksheet.emptyTable();
    row(kItem, 15, 12, 10, 11);
    row(kOtherItem, 25, 20, 20, 20);
    for (const Application& application : test.applications) write(application);
    // Only applications of kReferenceTable are passed as the table whose history fills the band.
    pricing::loadLastApplications(m_database.connection(), m_worksheet, kReferenceTable);
    EXPECT_EQ(band(kItem), test.expected);
  }
}

struct VariationCase {
  const char* tipoBase;
  std::string base;
  std::string expectedVariation;  // "-": none
};

// Today's bases of the row: reference 21, last entry 11, CMP 6, last purchase 1.
TEST_F(LastApplicationTest, TheVariationComparesTodaysBasisOfTheRecordedType) {
  // Against today's bases, 21 over 20 gives 5, 11 over 10 gives 10, 6 over 8 gives -25 and 1 over
  // 3 gives -66.6667.
  const std::vector<VariationCase> cases = {
      {"Preço Tabela Referencia", "20", "5"},
      {"Última Entrada", "10", "10"},
      {"CMP", "8", "-25"},
      {"Última Compra", "3", "-66.6667"},
      {"Custo Reposição", "10", "-"},  // a type the worksheet has no basis for
      {"", "10", "-"},
      {"CMP", "0", "-"},  // no ratio over a basis of 0
      {"CMP", "-4", "-"},
      {"CMP", "NULL", "-"},
  };
  for (const VariationCase& test : cases) {
    SCOPED_TRACE(std::string(test.tipoBase) + " " + test.base);
    m_database.raw("DELETE FROM zepra_ven__hist_precificacao_prod");
    m_database.raw("DELETE FROM zepra_ven__historico_precificacao");
    m_worksheet.emptyTable();
    row(kItem, 21, 11, 6, 1);
    // Writes one application with the case's type and base and an adjusted price of 10.
    write({1, kReferenceTable, kWriteToday, {{kItem, test.tipoBase, test.base, "10"}}});
    pricing::loadLastApplications(m_database.connection(), m_worksheet, kReferenceTable);
    const std::string shown = band(kItem);
    // The variation is the band's last field, the text after its last space.
    EXPECT_EQ(shown.substr(shown.rfind(' ') + 1), test.expectedVariation) << shown;
  }
}

// A second read over a worksheet that already shows a band clears the rows
// whose history is gone (an undo) and keeps the current record.
TEST_F(LastApplicationTest, ReadingAgainClearsRowsWithoutHistoryAndKeepsTheCurrentRecord) {
  row(kItem, 15, 12, 10, 11);
  row(kOtherItem, 25, 20, 20, 20);
  // The first load fills both rows' bands. The deletion below then removes only kOtherItem's
  // history.
  write({1, kReferenceTable, kWriteToday, {{kItem, "CMP", "8", "10"}, {kOtherItem, "CMP", "16", "22"}}});
  pricing::loadLastApplications(m_database.connection(), m_worksheet, kReferenceTable);
  m_database.raw("DELETE FROM zepra_ven__hist_precificacao_prod WHERE sequencial_item_preco = 830002");
  // Moves to record 1 so that the check after the second load shows the current record was kept.
  m_worksheet.setRecNo(1);
  pricing::loadLastApplications(m_database.connection(), m_worksheet, kReferenceTable);
  EXPECT_EQ(m_worksheet.recNo(), 1);
  EXPECT_EQ(band(kOtherItem), "- | - | - | - | -");
  EXPECT_EQ(band(kItem), number(kWriteToday) + " | 8 | CMP | 10 | 25");
}

TEST_F(LastApplicationTest, ADatabaseErrorReachesTheCallerWithItsMessage) {
  row(kItem, 15, 12, 10, 11);
  // With the product history table gone, the read fails. The exception must carry the database's
  // own error code in its message.
  m_database.raw("DROP TABLE zepra_ven__hist_precificacao_prod");
  try {
    pricing::loadLastApplications(m_database.connection(), m_worksheet, kReferenceTable);
    FAIL() << "no error";
  } catch (const std::exception& error) {
    EXPECT_NE(std::string(error.what()).find("ORA-00942"), std::string::npos) << error.what();
  }
}

// Through the Oracle driver (the stand-in client over the same file) the
// statement's date and numbers read the same.
class LastApplicationOnOracleTest : public LastApplicationTest {
 protected:
  // Same fixture and data, read through WriteDriver::Oracle instead of the embedded driver.
  LastApplicationOnOracleTest() : LastApplicationTest(pricing::testing::WriteDriver::Oracle) {}
};

TEST_F(LastApplicationOnOracleTest, TheLatestApplicationReadsAsOnTheEmbeddedDriver) {
  const double evening = kWriteToday + 0.75;
  row(kItem, 15, 12, 10, 11);
  write({1, kReferenceTable, kWriteToday + 0.25, {{kItem, "CMP", "5", "7"}}});
  // The evening application wins by date. Today's last entry 12 over its base 9.6 gives 25, and
  // 9.6 and 11.5 check that fractions read back unchanged.
  write({2, kReferenceTable, evening, {{kItem, "Última Entrada", "9.6", "11.5"}}});
  pricing::loadLastApplications(m_database.connection(), m_worksheet, kReferenceTable);
  EXPECT_EQ(band(kItem), number(evening) + " | 9.6 | Última Entrada | 11.5 | 25");
}

}  // namespace
