// What the worksheet's table model tells its proxies after a walk has written
// fields of many rows: only the columns of the written fields, so that the
// grouping sees no grouping column change; the below-basis mark of whole rows
// when an adjusted price or its basis was written; whole rows when the
// situation, which colours every cell, was written.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <set>
#include <string_view>
#include <vector>

#include "dataaccess/data_set.h"
#include "dataaccess/format_settings.h"
#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_grid_columns.h"
#include "pricing/worksheet_grid_grouping.h"
#include "pricing/worksheet_grid_model.h"
#include "support/test_application.h"
#include "support/worksheet_rows.h"

namespace {

using pricing::WorksheetTableModel;

// One walk scenario: the fields in written get "2" on three rows, and the expectations give the
// columns the model reports, whether some report spans every column with no roles, and whether the
// below-basis mark is reported for every column.
struct ChangeCase {
  const char* name;
  std::vector<std::string_view> written;
  // Columns refreshed for every role, and whether the below-basis mark of whole rows is.
  std::vector<std::string_view> refreshedColumns;
  bool wholeRows;
  bool belowBasisOfWholeRows;
};

class WorksheetModelChanges : public testing::TestWithParam<ChangeCase> {};

TEST_P(WorksheetModelChanges, AWalkRefreshesTheColumnsItWrote) {
  pricing::testing::testApplication();
  const dataaccess::ScopedFormatSettings format({',', '.', "dd/mm/yyyy"});
  const ChangeCase& change = GetParam();
  // Four rows with default values; the walk writes rows 1 to 3 and leaves row 0 alone, so each
  // reported range must run from row 1 to row 3, one range for the whole walk rather than one per
  // row.
  auto worksheet = pricing::testing::makeWorksheet({{}, {}, {}, {}});
  WorksheetTableModel model(*worksheet);
  // The spy is attached before the walk and read only after the block below closes, so it holds
  // everything the model emitted for the walk.
  QSignalSpy spy(&model, &QAbstractItemModel::dataChanged);
  {
    const dataaccess::DetachedControls walk(*worksheet);
    for (int record : {1, 2, 3}) {
      // recNo counts from 1: record 1 is recNo 2, which is table row 1.
      worksheet->setRecNo(record + 1);
      worksheet->edit();
      for (std::string_view field : change.written) worksheet->fieldByName(field).setAsString("2");
      worksheet->post();
    }
  }
  std::set<int> refreshed;
  bool wholeRows = false;
  bool belowBasis = false;
  for (const QList<QVariant>& signal : spy) {
    const auto topLeft = signal.at(0).value<QModelIndex>();
    const auto bottomRight = signal.at(1).value<QModelIndex>();
    const auto roles = signal.at(2).value<QList<int>>();
    EXPECT_EQ(topLeft.row(), 1);
    EXPECT_EQ(bottomRight.row(), 3);
    const bool allColumns = topLeft.column() == 0 && bottomRight.column() == model.columnCount() - 1;
    // A signal whose roles are exactly BelowBasisRole stays out of the refreshed columns, and it
    // sets belowBasis only if it spans every column.
    if (roles == QList<int>{WorksheetTableModel::BelowBasisRole}) {
      belowBasis = belowBasis || allColumns;
      continue;
    }
    // Every other signal must leave the roles empty, which refreshes all roles; anything else
    // stops the test here.
    ASSERT_TRUE(roles.isEmpty());
    wholeRows = wholeRows || allColumns;
    for (int column = topLeft.column(); column <= bottomRight.column(); ++column) refreshed.insert(column);
  }
  EXPECT_EQ(wholeRows, change.wholeRows);
  EXPECT_EQ(belowBasis, change.belowBasisOfWholeRows);
  // The column set is compared only when no whole-row range is expected, since such a range fills
  // every column; for Margin it must be exactly the columns of MARGEM and CALCULADO.
  if (!change.wholeRows) {
    std::set<int> expected;
    for (std::string_view field : change.refreshedColumns) expected.insert(pricing::columnIndexByField(field));
    EXPECT_EQ(refreshed, expected);
  }
}

using namespace pricing::fields;

// Adjusted expects its own column plus the below-basis mark over whole rows; Situation expects
// whole rows, so its refreshedColumns stay empty and uncompared. Each case's name becomes its test
// name suffix.
INSTANTIATE_TEST_SUITE_P(
    Walks, WorksheetModelChanges,
    testing::Values(ChangeCase{"Mark", {SELECIONA}, {SELECIONA}, false, false},
                    ChangeCase{"Margin", {MARGEM, CALCULADO}, {MARGEM, CALCULADO}, false, false},
                    ChangeCase{"Adjusted", {AJUSTADO}, {AJUSTADO}, false, true},
                    ChangeCase{"Situation", {SITUACAO}, {}, true, false}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// The grouping regroups only when a walk may have moved rows to other groups:
// not after the adjusted prices (and so the below-basis marks) changed, but
// after a family did.
TEST(WorksheetGroupingAfterAWalk, RegroupsOnlyWhenAGroupingColumnWasWritten) {
  pricing::testing::testApplication();
  const dataaccess::ScopedFormatSettings format({',', '.', "dd/mm/yyyy"});
  auto worksheet = pricing::testing::makeWorksheet({{}, {}, {}});
  WorksheetTableModel table(*worksheet);
  pricing::WorksheetGroupModel groups;
  groups.setSourceModel(&table);
  // Grouping by the family column alone, so only a change in that column can move a row to another
  // group.
  groups.setGroupColumns({pricing::columnIndexByField(DESCRICAO_FAMILIA)});
  QSignalSpy resets(&groups, &QAbstractItemModel::modelReset);
  // Writes the same text to every record, recNo 1 to recordCount, inside one detached scope that
  // ends when the lambda returns.
  const auto walk = [&](std::string_view field, std::string_view text) {
    const dataaccess::DetachedControls detached(*worksheet);
    for (int record = 1; record <= worksheet->recordCount(); ++record) {
      worksheet->setRecNo(record);
      worksheet->edit();
      worksheet->fieldByName(field).setAsString(text);
      worksheet->post();
    }
  };
  walk(AJUSTADO, "0");
  EXPECT_EQ(resets.count(), 0);
  // Every record gets the same family, so the walk regroups once, not once per record, and leaves
  // a single top-level group.
  walk(DESCRICAO_FAMILIA, "OUTRA FAMILIA");
  EXPECT_EQ(resets.count(), 1);
  ASSERT_EQ(groups.rowCount(), 1);
  EXPECT_EQ(groups.index(0, 0).data().toString().contains("OUTRA FAMILIA"), true)
      << groups.index(0, 0).data().toString().toStdString();
}

TEST(WorksheetGroupingAfterAWalk, TellsTheChangeOfEveryWrittenLeafUnderItsGroup) {
  pricing::testing::testApplication();
  const dataaccess::ScopedFormatSettings format({',', '.', "dd/mm/yyyy"});
  std::vector<pricing::testing::RowValues> rows;
  // Families B, A, C, A, B, A put records 1, 3 and 5 under A, 0 and 4 under B and 2 under C.
  for (const char* family : {"B", "A", "C", "A", "B", "A"}) rows.push_back({{DESCRICAO_FAMILIA, std::string(family)}});
  auto worksheet = pricing::testing::makeWorksheet(rows);
  WorksheetTableModel table(*worksheet);
  pricing::WorksheetGroupModel groups;
  groups.setSourceModel(&table);
  groups.setGroupColumns({pricing::columnIndexByField(DESCRICAO_FAMILIA)});
  const int markColumn = pricing::WorksheetGroupModel::toGroupColumn(pricing::columnIndexByField(SELECIONA));
  QSignalSpy changes(&groups, &QAbstractItemModel::dataChanged);
  // Leaves (source row) whose mark column some change covered.
  const auto told = [&] {
    std::set<int> rowsTold;
    for (const QList<QVariant>& change : changes) {
      const auto topLeft = change[0].value<QModelIndex>();
      const auto bottomRight = change[1].value<QModelIndex>();
      EXPECT_EQ(topLeft.parent(), bottomRight.parent());
      if (topLeft.column() > markColumn || bottomRight.column() < markColumn) continue;
      for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        rowsTold.insert(groups.sourceRow(groups.index(row, 0, topLeft.parent())));
      }
    }
    changes.clear();
    return rowsTold;
  };
  struct Case {
    const char* name;
    std::vector<int> written;
  };
  // Records 1 and 5 share family A with record 3 between them in table order.
  for (const Case& example : {Case{"every record", {0, 1, 2, 3, 4, 5}}, Case{"one record", {4}},
                              Case{"two records of one group", {1, 5}}}) {
    {
      const dataaccess::DetachedControls detached(*worksheet);
      for (const int record : example.written) {
        worksheet->setRecNo(record + 1);
        worksheet->edit();
        // After the first case every mark is already 1, so the later cases also require that
        // writing an unchanged value is still reported.
        worksheet->fieldByName(SELECIONA).setAsFloat(1);
        worksheet->post();
      }
    }
    const std::set<int> rowsTold = told();
    // Only requires each written record to be among those told; other rows told do not fail the
    // case.
    for (const int record : example.written) EXPECT_TRUE(rowsTold.count(record)) << example.name << " " << record;
  }
}

}  // namespace
